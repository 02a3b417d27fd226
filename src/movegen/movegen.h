// Pseudo-legal move generation and the validation of stored moves.
#pragma once

#include "board/position.h"

// Captures, en-passant captures and every promotion, in the engine's fixed order.
Move* generate_captures(const Position& pos, Move* list);

// Castling, pawn steps that do not promote, and piece moves to empty squares.
Move* generate_quiet_moves(const Position& pos, Move* list);

// True exactly when one of the two generators would write m in this position.
bool is_move_playable(const Position& pos, Move m);

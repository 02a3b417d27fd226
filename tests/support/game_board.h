// Games on the engine's board: the legal moves of a position, and moves played
// the way the position command plays them, by code or by their text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "board/position.h"
#include "fixtures.h"

std::vector<Move> legal_moves(Position& pos);

// Coordinate text of each legal move ("e2e4", "e7e8q").
std::vector<std::string> legal_move_texts(Position& pos);

// Plays a game move the way the position command keeps the key history: only
// the keys since the last capture or pawn move, and of a long reversible run
// only the newest.
void play_game_move(Position& pos, Move m);

// Plays the legal move named by text as a game move. False, with the position
// unchanged, when no legal move has that text.
bool play_move_text(Position& pos, std::string_view text);

// The position of fen with the listed moves played; false when the FEN is
// refused or one of the moves is not legal.
bool board_after(Position& pos, const char* fen, const std::vector<std::string>& moves);

// Pseudo-legal move generation and the validation of stored moves.
#pragma once

#include "board/position.h"

// Captures, en-passant captures and every promotion, in the engine's fixed order.
Move* generate_captures(const Position& pos, Move* list);

// The same moves in the order the picker hands them out, by capture_score
// descending and ties in the order above, each with its score at the same
// index. Returns how many.
int generate_ordered_captures(const Position& pos, Move* moves, int* scores);

// Castling, pawn steps that do not promote, and piece moves to empty squares.
Move* generate_quiet_moves(const Position& pos, Move* list);

// The moves the picker hands out before the quiet ones that may be quiet too:
// the hash move and the two killers.
constexpr int TRIED_BEFORE_QUIETS = 3;

// The same moves less those in tried (0 for none), split by the history of
// their piece and target: those with some first, each with it at the same index
// in scores, then those without, scored 0; each part in the order above. scores
// holds MAX_MOVES. Returns how many in all, and sets *credited_count to how
// many have history.
int generate_quiets_by_history(const Position& pos, const Move tried[TRIED_BEFORE_QUIETS], Move* moves, int* scores,
                               int* credited_count);

// True exactly when one of the two generators would write m in this position.
bool is_move_playable(const Position& pos, Move m);

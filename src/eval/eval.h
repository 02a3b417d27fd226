// Static evaluation in centipawns from the side to move's point of view.
#pragma once

#include "board/position.h"

constexpr int EVAL_LIMIT = MATE_BOUND;  // no evaluation reads as a mate

int evaluate(const Position& pos);
int mobility(const Position& pos, int colour);
int pawn_score(const Position& pos, int colour);
int king_score(const Position& pos, int colour);

// Static exchange evaluation: whether a capture keeps its material once every
// recapture on the square is played out.
#pragma once

#include "board/position.h"

// True when the capture m loses no material, by the shortcuts first and the
// full exchange only when they cannot tell: the rule whole, as the tests hold
// it. The pickers decide the same from a capture's ordering score and, where
// the score cannot tell, dearer_capture_is_good (picker.cpp).
bool is_good_capture(const Position& pos, Move m);

// is_good_capture of a move that takes a piece worth less than its mover, or
// promotes without taking, and is not en passant: what its first tests leave.
bool dearer_capture_is_good(const Position& pos, Move m);

// Material the side to move wins by taking on `to` with the piece on `from` and
// then recapturing with the cheapest piece each turn; pins and checks are ignored.
int static_exchange(const Position& pos, int from, int to);

// The perft tool's own legal move generator, which finds pins and checks
// before it writes a move, and the bulk-counting perft built on it.
#pragma once

#include <cstdint>

#include "board/position.h"

// Every legal move of pos, in no particular order; returns the end of the list.
// The side not to move must not be in check.
Move* generate_legal_moves(const Position& pos, Move* list);

// How many moves generate_legal_moves would write, found without writing them.
int count_legal_moves(const Position& pos);

// Leaf count of the legal move tree to depth; the last ply is counted, not made.
uint64_t bulk_perft(Position& pos, int depth);

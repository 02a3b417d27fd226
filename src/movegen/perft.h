// Leaf counts of the legal move tree, the standard proof of move generation.
#pragma once

#include <cstdint>

#include "board/position.h"

uint64_t perft(Position& pos, int depth);

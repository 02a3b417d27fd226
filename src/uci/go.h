// The "go" command: the time budget, the search and "bestmove".
#pragma once

#include <cstdint>

#include "board/position.h"

// Milliseconds for this move from the side's clock, increment and moves to go;
// never overflows, whatever the numbers.
int32_t compute_move_time(int32_t time_left, int32_t increment, int32_t moves_to_go);

// Sets pondering and the side to move's budget (move_time, -1 without its clock)
// from the words of a "go" line.
void read_go_parameters(const Position& pos, const char* rest);

void go_command(Position& pos, const char* rest);

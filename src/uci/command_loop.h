// The command loop: one line at a time, dispatched on its first word.
#pragma once

struct Position;

// Acts on one input line; false when the line is "quit".
bool execute_command(Position& pos, const char* line);

[[noreturn]] void command_loop(Position& pos);

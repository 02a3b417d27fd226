// The protocol's side of a search: the "go" state, the poll's words from the
// input, the watch on the clock budget and the info lines, which
// fill_search_hooks gives the search as its hooks.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "search/hooks.h"
#include "uci/output.h"

extern int32_t pondering;  // 1 until "ponderhit"; set by every "go"

// Milliseconds from `since` to now, right across a wrap of the 32-bit clock.
int32_t elapsed_since(int32_t since);

void pv_to_text(const Move* pv, char* text);
// "info depth N" as an iteration begins, and the full info line of a new best line.
void print_iteration();
void print_search_info(int score, const Move* pv);
// The budget spent, and not pondering: the search must unwind.
void watch_clock();
// Acts on "stop" and "ponderhit" if a line waits, then watches the clock.
void poll_input();

// The program's hooks: poll_input, print_iteration and print_search_info.
void fill_search_hooks();

// The search's contract with whoever runs it: what it counts, the flag that
// stops it, its depth limit and clock budget, and its hooks: "poll now", "an
// iteration begins" and "a new best line at the root". The protocol fills the
// hooks in (uci/control.cpp); left empty, as the tools, the fuzz targets and
// the tests leave them, nothing is polled or printed, and a search ends at its
// depth limit.
#pragma once

#include <cstdint>

#include "board/types.h"

// The deepest iteration a search runs: the largest depth a table entry holds.
constexpr int MAX_SEARCH_DEPTH = 255;

extern int64_t node_count;    // 64-bit so long analyses never wrap
extern int32_t abort_search;  // 1 once the search must unwind
extern int32_t root_depth;    // depth of the iteration being searched
extern int32_t depth_limit;   // deepest iteration that think runs (MAX_SEARCH_DEPTH)
extern int64_t node_limit;    // the first poll from this many nodes on stops the search; -1: never
// The clock budget, which the poll watches: milliseconds from start_time (set
// by think) that the search may use, -1 for no limit.
extern int32_t move_time;
extern int32_t start_time;

struct SearchHooks {
    void (*poll)();                                // may set abort_search
    void (*iteration_begins)();                    // root_depth is the new one
    void (*best_line)(int score, const Move* pv);  // a new best line at the root
};
extern SearchHooks search_hooks;

constexpr int POLL_PERIOD_MASK = 4095;

// The first iteration goes unpolled, so that every search has a move, up to
// this many nodes: over 110 times the longest of some 19,000 positions from
// games (2,256); past it lie only crowded composed boards, which must not make
// the engine deaf.
constexpr int64_t FIRST_ITERATION_NODE_BOUND = 1 << 18;

// The poll: the hook's, then the node limit. Speed: out of line and cold, as
// it comes once in 4096 nodes.
[[gnu::noinline, gnu::cold]] void poll_now();

// Counts the node, polls every 4096 nodes after the first iteration (or past
// its bound); true when the search must unwind.
inline bool enter_node() {
    if ((++node_count & POLL_PERIOD_MASK) == 0 && (root_depth != 1 || node_count > FIRST_ITERATION_NODE_BOUND))
        poll_now();
    return abort_search != 0;
}

inline void report_best_line(int score, const Move* pv) {
    if (search_hooks.best_line) search_hooks.best_line(score, pv);
}

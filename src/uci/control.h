// Search control state, input polling and the progress output of a search.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "platform/platform.h"
#include "uci/output.h"

// The deepest iteration a search runs: the largest depth a table entry holds.
constexpr int MAX_SEARCH_DEPTH = 255;

// Set up by every "go"; read and changed by the search and the poll.
extern int32_t move_time;     // milliseconds the search may use, -1 for no limit
extern int32_t pondering;     // 1 until "ponderhit"
extern int32_t abort_search;  // 1 once the search must unwind
extern int32_t start_time;    // time_now_ms at the start of the search
extern int32_t root_depth;    // depth of the iteration being searched
extern int64_t node_count;    // 64-bit so long analyses never wrap

// For the tools and the fuzz targets, which bound a search without the protocol.
extern int32_t depth_limit;   // deepest iteration that think runs (MAX_SEARCH_DEPTH)
extern bool input_polling;    // false: the poll only watches the clock
extern bool progress_output;  // false: no "info" lines
extern int64_t node_limit;    // the poll stops the search from this many nodes on; -1: never

constexpr int POLL_PERIOD_MASK = 4095;
constexpr int MOVE_TEXT_SIZE = 6;

// Milliseconds from `since` to now, right across a wrap of the 32-bit clock.
int32_t elapsed_since(int32_t since);

void move_to_text(Move m, char* text);
void pv_to_text(const Move* pv, char* text);
void print_search_info(int score, const Move* pv);
void poll_input();

// Sets the control up for searches bounded by depth (and nodes, if given), as
// the tools, the tests and the fuzz targets run them: no input polled, no clock,
// no info lines.
void prepare_quiet_search(int32_t max_depth, int64_t max_nodes = -1);

// The first iteration goes unpolled, so that every search has a move, up to
// this many nodes: over 110 times the longest of some 19,000 positions from
// games (2,256); past it lie only crowded composed boards, which must not make
// the engine deaf.
constexpr int64_t FIRST_ITERATION_NODE_BOUND = 1 << 18;

// Counts the node, polls every 4096 nodes after the first iteration (or past
// its bound); true when the search must unwind.
inline bool enter_node() {
    if ((++node_count & POLL_PERIOD_MASK) == 0 && (root_depth != 1 || node_count > FIRST_ITERATION_NODE_BOUND))
        poll_input();
    return abort_search != 0;
}

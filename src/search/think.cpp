#include "search/search.h"

#include "movegen/picker.h"
#include "platform/platform.h"
#include "search/hooks.h"
#include "search/tt.h"

int64_t node_count = 0;
int32_t abort_search = 0;
int32_t root_depth = 0;
int32_t depth_limit = MAX_SEARCH_DEPTH;
int64_t node_limit = -1;
int32_t move_time = -1;
int32_t start_time = 0;
// Speed: externally visible, so that link-time optimisation does not take the
// hooks of a program that never fills them in (the bench) for constants and
// compile its search apart: the bench then measures the engine's own code.
// Clang, which builds the fuzz targets and WebAssembly, knows no such switch.
#if defined(__clang__)
SearchHooks search_hooks = {};
#else
[[gnu::externally_visible]] SearchHooks search_hooks = {};
#endif

[[gnu::noinline, gnu::cold]] void poll_now() {
    if (search_hooks.poll) search_hooks.poll();
    if (node_limit >= 0 && node_count >= node_limit) abort_search = 1;
}

void think(Position& pos, Move* pv) {
    pv[0] = 0;
    clear_move_ordering();
    node_count = 0;
    abort_search = 0;
    hash_new_search();
    start_time = time_now_ms();
    for (root_depth = 1; root_depth <= MAX_SEARCH_DEPTH && root_depth <= depth_limit; root_depth++) {
        if (search_hooks.iteration_begins) search_hooks.iteration_begins();
        search(pos, 0, -INFINITE_SCORE, INFINITE_SCORE, root_depth, pv);
        if (abort_search) break;
    }
}

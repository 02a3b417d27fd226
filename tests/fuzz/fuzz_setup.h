// Shared set-up of the fuzz targets: tables once, output silenced, and every
// search bounded by depth, with no hooks: nothing polled or printed.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "board/make_move.h"
#include "board/position.h"
#include "checked_perft.h"
#include "movegen/movegen.h"
#include "movegen/perft.h"
#include "perft/bulk_perft.h"
#include "search/hooks.h"
#include "search/search.h"
#include "search/tt.h"

constexpr int FUZZ_SEARCH_DEPTH = 3;
// Twice the first iteration's unpolled nodes: a crowded board's search ends in
// well under a second, so that libFuzzer's short timeout flags only real
// slowness.
constexpr int64_t FUZZ_NODE_LIMIT = 2 * FIRST_ITERATION_NODE_BOUND;
constexpr int FUZZ_HASH_LIMIT_MB = 4;

inline void fuzz_setup() {
    static bool done = false;
    if (done) return;
    done = true;
    init_tables();
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    hash_limit_mb = FUZZ_HASH_LIMIT_MB;
    hash_allocate(1);
    depth_limit = FUZZ_SEARCH_DEPTH;
    node_limit = FUZZ_NODE_LIMIT;
}

inline void check_or_abort(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

// The checks every accepted position goes through: consistency, perft 2 by both
// walks, a short search that answers a legal move whenever there is one, cut
// short or not.
inline void exercise_position(Position& pos) {
    check_or_abort(position_is_consistent(pos), "consistent position");
    PerftWalk walk;
    const uint64_t nodes = checked_perft(pos, 2, walk);
    check_or_abort(walk.fault.empty(), "the board is consistent after each make and whole after each unmake");
    check_or_abort(nodes == bulk_perft(pos, 2), "the perft tool counts what perft counts");
    check_or_abort(position_is_consistent(pos), "perft restores the position");
    Move pv[PV_SIZE];
    think(pos, pv);
    check_or_abort(position_is_consistent(pos), "search restores the position");
    check_or_abort(node_count <= FUZZ_NODE_LIMIT, "the search stops at its node bound");
    bool answer_is_legal = false, has_legal_move = false;
    for_each_legal_move(pos, [&](Move m) {
        has_legal_move = true;
        answer_is_legal = answer_is_legal || m == pv[0];
    });
    check_or_abort(has_legal_move ? answer_is_legal : pv[0] == 0, "a legal answer exactly when there is one");
}

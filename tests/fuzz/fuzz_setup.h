// Shared set-up of the fuzz targets: tables once, output silenced, and every
// search bounded through the engine's own limits.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "board/make_move.h"
#include "board/position.h"
#include "movegen/movegen.h"
#include "movegen/perft.h"
#include "perft/bulk_perft.h"
#include "search/search.h"
#include "search/tt.h"
#include "uci/control.h"
#include "uci/go.h"

constexpr int FUZZ_SEARCH_DEPTH = 3;
constexpr int FUZZ_HASH_LIMIT_MB = 4;

inline void fuzz_setup() {
    static bool done = false;
    if (done) return;
    done = true;
    init_tables();
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    hash_limit_mb = FUZZ_HASH_LIMIT_MB;
    hash_allocate(1);
    prepare_quiet_search(FUZZ_SEARCH_DEPTH);
}

inline void check_or_abort(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

// Perft with the from-scratch check after every make and after taking a
// node's moves back.
inline uint64_t checked_perft(Position& pos, int depth) {
    if (depth == 0) return 1;
    uint64_t nodes = 0;
    for_each_legal_move(pos, [&](Move) {
        check_or_abort(position_is_consistent(pos), "consistent after make_move");
        nodes += checked_perft(pos, depth - 1);
    });
    check_or_abort(position_is_consistent(pos), "consistent after unmake_move");
    return nodes;
}

// The checks every accepted position goes through: consistency, perft 2 by both
// walks, a short search.
inline void exercise_position(Position& pos) {
    check_or_abort(position_is_consistent(pos), "consistent position");
    check_or_abort(checked_perft(pos, 2) == bulk_perft(pos, 2), "the perft tool counts what perft counts");
    check_or_abort(position_is_consistent(pos), "perft restores the position");
    // A "go" of the command-loop target may have changed the limits.
    prepare_quiet_search(FUZZ_SEARCH_DEPTH);
    Move pv[PV_SIZE];
    think(pos, pv);
    check_or_abort(position_is_consistent(pos), "search restores the position");
}

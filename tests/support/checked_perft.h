// Perft that checks the board as it walks, without the test framework, so that
// the tests and the fuzz targets walk the same way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/position.h"
#include "movegen/perft.h"
#include "position_difference.h"

struct PerftWalk {
    std::vector<Move> path;  // the moves to where the first fault was met
    std::string fault;       // "" while there is none
};

// Leaf count of the legal move tree on the loop perft itself uses, stopping at
// the first fault: a child inconsistent after its make, or a node that taking
// its moves back (the illegal ones too) did not give back field for field.
inline uint64_t checked_perft(Position& pos, int depth, PerftWalk& walk) {
    if (depth == 0) return 1;
    const Position before = pos;
    uint64_t nodes = 0;
    for_each_legal_move(pos, [&](Move m) {
        if (!walk.fault.empty()) return;
        walk.path.push_back(m);
        if (!position_is_consistent(pos))
            walk.fault = "inconsistent after its make";
        else
            nodes += checked_perft(pos, depth - 1, walk);
        if (walk.fault.empty()) walk.path.pop_back();
    });
    if (walk.fault.empty()) {
        const std::string difference = position_difference(pos, before);
        if (!difference.empty()) walk.fault = "taking back its moves changed " + difference;
    }
    return nodes;
}

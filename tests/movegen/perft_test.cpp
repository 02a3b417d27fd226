// Shallow perft of the six standard positions, walked with a check of every
// incremental field after each legal make and of every field once a node's
// moves are taken back; the deepest published counts are in tests/long.
#include "movegen/perft.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "move_lists.h"

namespace {

struct Walk {
    std::vector<Move> path;
    std::string failure;  // the first fault met, "" while there is none
};

// Leaf count of the legal move tree on the loop perft itself uses, stopping at
// the first fault: a child inconsistent after its make, or a node that taking
// its moves back (the illegal ones too) did not give back field for field.
uint64_t checked_perft(Position& pos, int depth, Walk& walk) {
    if (depth == 0) return 1;
    const Position before = pos;
    uint64_t nodes = 0;
    for_each_legal_move(pos, [&](Move m) {
        if (!walk.failure.empty()) return;
        walk.path.push_back(m);
        if (!position_is_consistent(pos))
            walk.failure = "inconsistent after " + path_text(walk.path);
        else
            nodes += checked_perft(pos, depth - 1, walk);
        if (walk.failure.empty()) walk.path.pop_back();
    });
    const std::string difference = position_difference(pos, before);
    if (walk.failure.empty() && !difference.empty())
        walk.failure = "taking back the moves after " + path_text(walk.path) + " changed " + difference;
    return nodes;
}

struct PerftRow {
    const char* name;
    const char* fen;
    std::vector<uint64_t> counts;  // depth 1, 2, ...
};

TEST(PerftTest, ShallowCountsWithEveryFieldChecked) {
    const PerftRow rows[] = {
        {"initial", START_FEN, {20, 400, 8902, 197281}},
        {"kiwipete", KIWIPETE, {48, 2039, 97862}},
        {"rook endgame", ROOK_ENDGAME, {14, 191, 2812, 43238}},
        {"promotions", PROMOTIONS, {6, 264, 9467}},
        {"knight on f2", KNIGHT_ON_F2, {44, 1486, 62379}},
        {"symmetric middlegame", SYMMETRIC_MIDDLEGAME, {46, 2079, 89890}},
    };
    for (const PerftRow& row : rows) {
        for (int depth = 1; depth <= int(row.counts.size()); depth++) {
            Position pos = position_of(row.fen);
            const Position root = pos;
            Walk walk;
            EXPECT_EQ(checked_perft(pos, depth, walk), row.counts[depth - 1]) << row.name << " depth " << depth;
            ASSERT_EQ(walk.failure, "") << row.name << " depth " << depth;
            EXPECT_EQ(perft(pos, depth), row.counts[depth - 1]) << row.name << " depth " << depth << " by perft";
            EXPECT_EQ(position_difference(pos, root), "") << row.name << ": perft gives the position back";
        }
    }
}

TEST(PerftTest, DepthZeroCountsTheRootAndMateCountsNothing) {
    Position pos = position_of(START_FEN);
    EXPECT_EQ(perft(pos, 0), 1u) << "depth 0";
    Position mate = position_of(FOOLS_MATE);
    EXPECT_EQ(perft(mate, 1), 0u) << "fool's mate leaves white no legal move";
    Position stalemate = position_of(STALEMATE);
    EXPECT_EQ(perft(stalemate, 1), 0u) << "stalemate leaves black no legal move";
}

}  // namespace

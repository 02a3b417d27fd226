// Shallow perft of the six standard positions, walked with a check of every
// incremental field after each legal make and of every field once a node's
// moves are taken back; the deepest published counts are in tests/long.
#include "movegen/perft.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "checked_perft.h"
#include "move_lists.h"

namespace {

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
            PerftWalk walk;
            EXPECT_EQ(checked_perft(pos, depth, walk), row.counts[depth - 1]) << row.name << " depth " << depth;
            ASSERT_EQ(walk.fault, "") << row.name << " depth " << depth << " at " << path_text(walk.path);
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

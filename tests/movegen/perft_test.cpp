// Shallow perft of the six standard positions, walked with a check of every
// incremental field after each legal make and of every field once a node's
// moves are taken back; the deepest published counts are in tests/long.
#include "movegen/perft.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../board/board_helpers.h"

namespace {

using board_test::path_text;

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
        {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", {48, 2039, 97862}},
        {"rook endgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", {14, 191, 2812, 43238}},
        {"promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", {6, 264, 9467}},
        {"knight on f2", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", {44, 1486, 62379}},
        {"symmetric middlegame",
         "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
         {46, 2079, 89890}},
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
    Position mate = position_of("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3");
    EXPECT_EQ(perft(mate, 1), 0u) << "fool's mate leaves white no legal move";
    Position stalemate = position_of("7k/5Q2/6K1/8/8/8/8/8 b - -");
    EXPECT_EQ(perft(stalemate, 1), 0u) << "stalemate leaves black no legal move";
}

}  // namespace

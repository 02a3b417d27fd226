// The go command's time budget, and think's per-search resets and iterations.
#include <gtest/gtest.h>

#include <cstdint>

#include "search/search.h"
#include "search_setup.h"
#include "uci/go.h"

namespace {

TEST(Budget, MoveTimeFromClockIncrementAndMovesToGo) {
    struct Row {
        const char* name;
        int32_t time, increment, moves_to_go;
        int32_t expected;
    } rows[] = {
        {"1000 ms, no increment: share 25", 1000, 0, 40, 15},
        {"1000 ms, increment 500: share 512", 1000, 500, 40, 502},
        {"last move before the control, 900 ms: reserve 90", 900, 0, 1, 800},
        {"last move before the control, 20 s: reserve capped at 1000", 20000, 0, 1, 18990},
        {"time left caps a share grown by the increment", 100, 200, 40, 90},
        {"300 ms: share 7 is below the 10 ms margin", 300, 0, 40, 0},
        {"no time at all", 0, 0, 40, 0},
        {"movestogo 0 is read as 40", 1000, 0, 0, 15},
        {"negative movestogo is read as 40", 1000, 0, -3, 15},
        {"movestogo INT32_MIN is read as 40", 1000, 500, INT32_MIN, 502},
        {"negative increment shrinks the share", 1000, -100, 40, 0},
        {"huge clock and increment: the share never wraps", INT32_MAX, INT32_MAX, 40, INT32_MAX - 10},
        {"huge clock, huge movestogo", INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX - 10},
        {"huge clock, one move to go", INT32_MAX, INT32_MAX, 1, INT32_MAX - 1000 - 10},
        {"huge clock, most negative increment", INT32_MAX, INT32_MIN, 40, 0},
    };
    for (const Row& r : rows) EXPECT_EQ(compute_move_time(r.time, r.increment, r.moves_to_go), r.expected) << r.name;
}

class SearchThink : public ::testing::Test {
  protected:
    void SetUp() override { reset_search_state(); }
    void TearDown() override { restore_search_state(); }
};

TEST_F(SearchThink, RootWithoutLegalMovesLeavesAnEmptyLine) {
    struct Row {
        const char* name;
        const char* fen;
    } rows[] = {
        {"checkmated", FOOLS_MATE},
        {"stalemated", STALEMATE},
    };
    for (const Row& r : rows) {
        Position pos = position_of(r.fen);
        Move pv[PV_SIZE] = {mv("a2a3"), mv("a7a6"), 0};
        depth_limit = 3;
        think(pos, pv);
        EXPECT_EQ(pv[0], 0) << r.name << ": no stale move for bestmove";
    }
}

TEST_F(SearchThink, ResetsMoveOrderingAndAdvancesTheDateButKeepsTheTable) {
    Position pos = position_of("4k3/8/8/8/8/8/4P3/4K3 w - -");
    const uint64_t other_key = 0xFEDCBA9876543210ULL;
    hash_date = 255;
    hash_store(other_key, mv("e2e4", DOUBLE_STEP), 55, BOUND_EXACT, 9, 0);
    history[0][20] = 12345;
    killers[10][0] = mv("e2e3");
    depth_limit = 1;
    Move pv[PV_SIZE] = {};
    think(pos, pv);
    EXPECT_EQ(hash_date, 0) << "255 is followed by 0";
    EXPECT_EQ(history[0][20], 0);
    EXPECT_EQ(killers[10][0], 0);
    EXPECT_NE(table_entry(other_key), nullptr) << "a new search keeps the table";
    EXPECT_NE(pv[0], 0);
}

TEST_F(SearchThink, SpentBudgetStopsAtTheFirstPollAfterDepthOne) {
    Position pos = position_of(KIWIPETE);
    const Position before = pos;
    move_time = 0;
    Move pv[PV_SIZE] = {};
    think(pos, pv);
    EXPECT_EQ(abort_search, 1);
    EXPECT_GT(root_depth, 1) << "depth 1 always completes";
    EXPECT_EQ(node_count, 4096) << "the first poll comes at node 4096";
    EXPECT_NE(pv[0], 0);
    EXPECT_EQ(position_difference(pos, before), "");
}

}  // namespace

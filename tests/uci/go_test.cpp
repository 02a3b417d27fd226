// The go command's time budget, and think's per-search resets and iterations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game_board.h"
#include "move_lists.h"
#include "search/search.h"
#include "search_setup.h"
#include "uci/control.h"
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
        {"two moves to go: no reserve, share 500", 1000, 0, 2, 490},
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

// The clock, increment and moves to go of the side to move, read from the go line.
TEST(Budget, GoLineGivesTheSideToMoveItsOwnClock) {
    constexpr const char* WHITE_TO_MOVE = "4k3/8/8/8/8/8/8/4K3 w - -";
    constexpr const char* BLACK_TO_MOVE = "4k3/8/8/8/8/8/8/4K3 b - -";
    struct Row {
        const char* name;
        const char* fen;
        const char* go;
        int32_t expected;
    } rows[] = {
        {"white, no movestogo: 40 moves, share 100", WHITE_TO_MOVE, "wtime 4000 btime 100000", 90},
        {"black, no movestogo: its own clock", BLACK_TO_MOVE, "wtime 100000 btime 4000", 90},
        {"white with its increment", WHITE_TO_MOVE, "wtime 5000 btime 5000 winc 1000 binc 0", 1090},
        {"black with its increment", BLACK_TO_MOVE, "wtime 5000 btime 5000 winc 0 binc 1000", 1090},
        {"black never gets white's increment", BLACK_TO_MOVE, "wtime 100000 btime 100 winc 100000", 0},
        {"movestogo 2 of the side to move's clock", BLACK_TO_MOVE, "wtime 100000 btime 1000 movestogo 2", 490},
        {"a keyword given twice keeps its last value", WHITE_TO_MOVE, "wtime 100 wtime 4000", 90},
        {"movetime and depth are not read", WHITE_TO_MOVE, "movetime 1000 depth 6 wtime 4000", 90},
        {"black to move and only wtime: no limit", BLACK_TO_MOVE, "wtime 4000", -1},
        {"a negative clock: no limit", WHITE_TO_MOVE, "wtime -1 btime 4000", -1},
        {"no clock at all: no limit", WHITE_TO_MOVE, "infinite", -1},
    };
    for (const Row& r : rows) {
        const Position pos = position_of(r.fen);
        move_time = 12345;
        read_go_parameters(pos, r.go);
        EXPECT_EQ(move_time, r.expected) << r.name << ": go " << r.go;
    }
    move_time = -1;
}

// Searches whose poll watches the clock budget, as the program's does, but
// reads no input.
class SearchThink : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_search_state();
        search_hooks.poll = watch_clock;
    }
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

// Depth 1 here takes some 44,000 nodes, ten poll periods and more: with the
// budget spent it still completes, and only depth 2 is cut.
TEST_F(SearchThink, FirstIterationCompletesWhateverItsLength) {
    Position pos = position_of("qqqqkqqq/8/8/8/8/8/8/QQQQKQQQ w - - 0 1");
    move_time = 0;
    Move pv[PV_SIZE] = {};
    think(pos, pv);
    EXPECT_EQ(root_depth, 2);
    EXPECT_GT(node_count, 10 * 4096);
    EXPECT_EQ(pv[0], mv("c1e3")) << "the best move of the whole first iteration";
}

// Past its bound the first iteration hears the clock as later ones do: with the
// budget spent it ends at the first poll beyond the bound, the position whole.
// The answer is the best line so far, else the move the root was searching,
// with no ponder move.
TEST_F(SearchThink, FirstIterationPastItsBoundHearsTheClock) {
    for (const CrowdedBoard& board : CROWDED_BOARDS) {
        SCOPED_TRACE(board.fen);
        Position pos = position_of(board.fen);
        const Position before = pos;
        hash_clear();
        clear_move_ordering();
        const std::vector<Move> legal = legal_moves(pos);
        MovePicker mp;
        init_move_picker(mp, pos, 0, 0);
        Move first_legal = 0;
        for (Move m; first_legal == 0 && (m = next_move(mp)) != 0;)
            if (std::find(legal.begin(), legal.end(), m) != legal.end()) first_legal = m;

        move_time = 0;
        Move pv[PV_SIZE] = {};
        think(pos, pv);
        EXPECT_EQ(root_depth, 1);
        EXPECT_EQ(node_count, FIRST_ITERATION_NODE_BOUND + POLL_PERIOD_MASK + 1);
        EXPECT_EQ(position_difference(pos, before), "");
        if (board.root_move_finishes) {
            EXPECT_NE(std::find(legal.begin(), legal.end(), pv[0]), legal.end()) << move_text(pv[0]);
            ASSERT_NE(pv[1], 0) << "a finished root move knows its reply";
            UndoInfo undo;
            make_move(pos, pv[0], undo);
            const std::vector<Move> replies = legal_moves(pos);
            EXPECT_NE(std::find(replies.begin(), replies.end(), pv[1]), replies.end()) << move_text(pv[1]);
            unmake_move(pos, pv[0], undo);
        } else {
            EXPECT_EQ(pv[0], first_legal) << move_text(pv[0]) << " for " << move_text(first_legal);
            EXPECT_EQ(pv[1], 0);
        }
    }
}

// The tools' node bound acts at the first poll from it on.
TEST_F(SearchThink, NodeLimitStopsTheSearchAtThePollThatReachesIt) {
    Position pos = position_of(KIWIPETE);
    node_limit = 10000;
    Move pv[PV_SIZE] = {};
    think(pos, pv);
    EXPECT_EQ(abort_search, 1);
    EXPECT_EQ(node_count, 3 * 4096);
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

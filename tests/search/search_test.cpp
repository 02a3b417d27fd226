// Principal-variation search: horizon, mate and draw scores, null move, move
// ordering updates, zero windows, abort and the restored position.
#include "search/search.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "board/make_move.h"
#include "eval/eval.h"
#include "game_board.h"
#include "search_setup.h"

namespace {

// Drives the main search directly on chosen positions and checks the score together with the
// traces it leaves: node_count, the line in pv, history, killers and the root's table entry.
// Several tests steer the search through the table: a shallow entry for the node supplies its
// first move, and a deep entry for the child position gives that move a known score. These globals
// live on between calls within a test, so a test clears what the next call must not see. The
// fixture starts each test from a clean state and restores the program's settings afterwards.
constexpr int INF = INFINITE_SCORE;

class Search : public ::testing::Test {
  protected:
    void SetUp() override { reset_search_state(); }
};

// Plays m on a copy, so the caller's position stays as it is, and returns the key under which the
// search will look up the child. Storing an entry under this key decides the child's score in
// advance.
uint64_t key_after(const Position& pos, Move m) {
    Position copy = pos;
    UndoInfo undo;
    make_move(copy, m, undo);
    return copy.key;
}

// Adds up the whole history table. Comparing the sum with one known entry shows that nothing else
// was credited; the 64-bit total leaves room for entries near INT32_MAX.
int64_t history_total() {
    int64_t total = 0;
    for (auto& row : history)
        for (int32_t v : row) total += v;
    return total;
}

TEST_F(Search, DepthZeroOrLessIsTheQuiescenceSearch) {
    struct Row {
        const char* name;
        const char* fen;
        int ply, depth, alpha, beta;
    } rows[] = {
        {"quiet position at the root, depth 0", AFTER_E4, 0, 0, -INF, INF},
        {"captures available, depth 0 at ply 5", KIWIPETE, 5, 0, -INF, INF},
        {"negative depth, narrow window", KIWIPETE, 2, -3, -50, 50},
    };
    for (const Row& r : rows) {
        Position pos = position_of(r.fen);
        Move qpv[PV_SIZE] = {}, spv[PV_SIZE] = {};
        node_count = 0;
        const int q = quiescence(pos, r.ply, r.alpha, r.beta, qpv);
        const int64_t q_nodes = node_count;
        node_count = 0;
        const int s = search(pos, r.ply, r.alpha, r.beta, r.depth, spv);
        EXPECT_EQ(s, q) << r.name;
        EXPECT_EQ(node_count, q_nodes) << r.name << ": the horizon node is counted once, by quiescence";
        // Runs until both lines have ended, so a line that is longer than the other fails instead
        // of being cut at the shorter one.
        for (int i = 0; i < PV_SIZE && (qpv[i] || spv[i]); i++) EXPECT_EQ(spv[i], qpv[i]) << r.name << " pv " << i;
    }
    Position quiet = position_of(AFTER_E4);
    Move pv[PV_SIZE];
    node_count = 0;
    search(quiet, 0, -INF, INF, 0, pv);
    EXPECT_EQ(node_count, 1) << "no captures: one node";
}

TEST_F(Search, MateAndStalemateScoreByPly) {
    struct Row {
        const char* name;
        const char* fen;
        int ply;
        // A mated side scores ply - MATE_SCORE, so at ply 3 the loss is 3 points smaller than at
        // the root and the loser prefers the later mate.
        int expected;
    } rows[] = {
        {"mated at the root", FOOLS_MATE, 0, -MATE_SCORE},
        {"mated at ply 3", FOOLS_MATE, 3, 3 - MATE_SCORE},
        {"stalemate at the root", STALEMATE, 0, 0},
        {"stalemate at ply 2", STALEMATE, 2, 0},
    };
    // Placed in pv beforehand to tell apart a line that was emptied from one that was never
    // written.
    const Move sentinel = mv("a2a3");
    for (const Row& r : rows) {
        Position pos = position_of(r.fen);
        Move pv[PV_SIZE] = {sentinel, 0};
        EXPECT_EQ(search(pos, r.ply, -INF, INF, 2, pv), r.expected) << r.name;
        EXPECT_EQ(pv[0], r.ply == 0 ? sentinel : 0) << r.name << ": the root line is left untouched";
        EXPECT_EQ(table_entry(pos.key), nullptr) << r.name << ": a node without moves stores nothing";
    }
}

TEST_F(Search, MateInOneIsFoundWithItsDistance) {
    Position pos = position_of("6k1/5ppp/8/8/8/8/8/R5K1 w - -");
    for (int depth : {1, 2, 3}) {
        Move pv[PV_SIZE] = {};
        // Without this the deeper searches could take their answer from the entries of the depth
        // before.
        hash_clear();
        // Black is mated at ply 1 and scores 1 - MATE_SCORE, which the root negates to MATE_SCORE
        // - 1, whatever the depth.
        EXPECT_EQ(search(pos, 0, -INF, INF, depth, pv), MATE_SCORE - 1) << "depth " << depth;
        EXPECT_EQ(pv[0], mv("a1a8")) << "depth " << depth;
        EXPECT_EQ(pv[1], 0) << "the mated side has no reply";
    }
}

TEST_F(Search, RepetitionIsADrawBelowTheRootOnly) {
    // Knights out and back: the start position again, four reversible plies on.
    Position shuffle = position_of(START_FEN);
    for (const char* m : {"g1f3", "g8f6", "f3g1", "f6g8"}) play_game_move(shuffle, mv(m));
    ASSERT_EQ(shuffle.reversible_count, 4);
    ASSERT_EQ(shuffle.key_history[shuffle.key_count - 4], shuffle.key);

    // Same key history, but the count of reversible plies is 3, so the look-back must stop one
    // short of the matching key.
    Position short_run = shuffle;
    short_run.reversible_count = 3;

    struct Row {
        const char* name;
        const Position* pos;
        int ply;
        bool draw;
    } rows[] = {
        {"key of 4 plies back at ply 1", &shuffle, 1, true},
        {"same at ply 7", &shuffle, 7, true},
        {"at the root the repetition is ignored", &shuffle, 0, false},
        {"reversible_count 3 does not reach 4 plies back", &short_run, 1, false},
    };
    for (const Row& r : rows) {
        Position pos = *r.pos;
        Move pv[PV_SIZE] = {};
        node_count = 0;
        const int score = search(pos, r.ply, -INF, INF, 2, pv);
        if (r.draw) {
            EXPECT_EQ(score, 0) << r.name;
            EXPECT_EQ(pv[0], 0) << r.name;
            EXPECT_EQ(node_count, 1) << r.name << ": no move is searched";
        } else {
            EXPECT_NE(pv[0], 0) << r.name << ": the moves are searched";
            EXPECT_GT(node_count, 1) << r.name;
        }
    }
}

// A null-move cut-off is the only store of a lower bound without a move on an
// empty table, so the root entry shows whether the null move was tried.
TEST_F(Search, NullMoveIsTriedOnlyWhereAllowed) {
    struct Row {
        const char* name;
        const char* fen;
        int depth;
        bool null_cut;
    } rows[] = {
        {"two queens up at depth 2: tried, cuts", "4k3/8/8/8/8/8/8/QQ2K3 w - -", 2, true},
        {"two queens up at depth 3: tried, cuts", "4k3/8/8/8/8/8/8/QQ2K3 w - -", 3, true},
        {"depth 1: not tried", "4k3/8/8/8/8/8/8/QQ2K3 w - -", 1, false},
        {"in check: not tried", "4k3/8/8/8/8/8/4r3/QQ2K3 w - -", 3, false},
        {"king and pawns only: not tried", "4k3/8/8/8/8/8/PPPPPPPP/4K3 w - -", 3, false},
    };
    for (const Row& r : rows) {
        hash_clear();
        Position pos = position_of(r.fen);
        // Beta is 0 in the call below, and the null move is tried only when the static score
        // reaches beta. This makes sure that a row without a null cut is refused for its own
        // reason, not for a low score.
        ASSERT_GE(evaluate(pos), 0) << r.name << ": the static score must reach beta";
        Move pv[PV_SIZE] = {};
        node_count = 0;
        const int score = search(pos, 0, -1, 0, r.depth, pv);
        EXPECT_GE(score, 0) << r.name;
        const HashEntry* e = table_entry(pos.key);
        ASSERT_NE(e, nullptr) << r.name;
        const bool null_cut = e->flags == BOUND_LOWER && e->move == 0;
        EXPECT_EQ(null_cut, r.null_cut) << r.name << ": flags " << int(e->flags) << " move " << e->move;
        if (r.null_cut) {
            EXPECT_EQ(e->depth, r.depth) << r.name << ": stored at the node's depth";
        }
    }
    // Three plies shallower: at depths 2 and 3 the null child goes straight to quiescence.
    Position pos = position_of("4k3/8/8/8/8/8/8/QQ2K3 w - -");
    Move pv[PV_SIZE] = {};
    // The null child gets depth 2 - 3 = -1 or 3 - 3 = 0, both at the horizon; Black's lone king
    // has nothing to capture, so that child is a single node.
    for (int depth : {2, 3}) {
        hash_clear();
        node_count = 0;
        search(pos, 0, -1, 0, depth, pv);
        EXPECT_EQ(node_count, 2) << "depth " << depth << ": the root and one quiescence node";
    }

    // A static score exactly at beta is enough, and so is a null-move score exactly at beta.
    const int at_beta = evaluate(pos);
    hash_clear();
    node_count = 0;
    EXPECT_EQ(search(pos, 0, at_beta - 1, at_beta, 2, pv), at_beta);
    EXPECT_EQ(node_count, 2) << "the null move cuts at once";
}

TEST_F(Search, NullMoveCutOffKeepsTheStoredMove) {
    Position pos = position_of("4k3/8/8/8/8/8/8/QQ2K3 w - -");
    const Move known = mv("a1a7");
    // Depth 0 is too shallow to answer a search at depth 2, so the entry only supplies its move.
    hash_store(pos.key, known, 0, BOUND_EXACT, 0, 0);
    Move pv[PV_SIZE] = {};
    search(pos, 0, -1, 0, 2, pv);
    const HashEntry* e = table_entry(pos.key);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->flags, BOUND_LOWER);
    // The cut-off has no move of its own and stores 0; a store of 0 leaves a known move in place.
    EXPECT_EQ(e->move, known);
    EXPECT_EQ(e->depth, 2);
}

// The node's first move is the table's move and its child answers from the
// table, so exactly one cut-off happens, at depth 5 and ply 3.
TEST_F(Search, QuietCutOffsCreditHistoryAndKillersCapturesDoNot) {
    struct Row {
        const char* name;
        const char* fen;
        Move move;
        bool quiet;
    } rows[] = {
        {"knight move", START_FEN, mv("g1f3"), true},
        {"double step", START_FEN, mv("e2e4", DOUBLE_STEP), true},
        {"castling", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", mv("e1g1", CASTLE), true},
        {"capture", "4k3/8/8/3p4/4P3/8/8/4K3 w - -", mv("e4d5"), false},
        {"promotion to an empty square", "4k3/P7/8/8/8/8/8/4K3 w - -", mv("a7a8", PROMOTE_QUEEN), false},
        {"en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6", mv("e5d6", EN_PASSANT), false},
    };
    constexpr int PLY = 3, DEPTH = 5, ALPHA = 1000, BETA = 1001;
    const Move old_killer = mv("h2h3");
    for (const Row& r : rows) {
        Position pos = position_of(r.fen);
        ASSERT_LT(evaluate(pos), BETA) << r.name << ": no null move";
        const int piece = pos.board[move_from(r.move)];
        // Cleared once per row, not per run: the second run must find the credit and killers of
        // the first.
        clear_move_ordering();
        killers[PLY][0] = old_killer;
        for (int run = 1; run <= 2; run++) {
            hash_clear();
            hash_store(pos.key, r.move, 0, BOUND_EXACT, 0, PLY);
            // The child is worth at most -1101 to its own side. Its window is (-1001, -1000), so
            // the entry fails low there, and the parent gets 1101, at least beta 1001, after this
            // one move.
            hash_store(key_after(pos, r.move), 0, -BETA - 100, BOUND_UPPER, 10, PLY + 1);
            Move pv[PV_SIZE];
            ASSERT_EQ(search(pos, PLY, ALPHA, BETA, DEPTH, pv), BETA + 100) << r.name << " run " << run;
            if (r.quiet) {
                // Each cut-off adds the depth: 5 after the first run, 10 after the second.
                EXPECT_EQ(history[piece][move_to(r.move)], DEPTH * run) << r.name << " run " << run;
                EXPECT_EQ(history_total(), DEPTH * run) << r.name << ": no other entry";
                EXPECT_EQ(killers[PLY][0], r.move) << r.name << " run " << run;
                // In the second run the move is already the first killer; shifting again would
                // fill both places with it and lose old_killer.
                EXPECT_EQ(killers[PLY][1], old_killer) << r.name << ": the old first killer moves down, once";
            } else {
                EXPECT_EQ(history_total(), 0) << r.name;
                EXPECT_EQ(killers[PLY][0], old_killer) << r.name;
                EXPECT_EQ(killers[PLY][1], 0) << r.name;
            }
            const HashEntry* e = table_entry(pos.key);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->flags, BOUND_LOWER) << r.name;
            EXPECT_EQ(e->move, r.move) << r.name;
        }
    }
}

TEST_F(Search, BestRootMoveIsCreditedAtItsDepth) {
    Position pos = position_of(START_FEN);
    Move pv[PV_SIZE] = {};
    root_depth = 1;
    search(pos, 0, -INF, INF, 1, pv);
    ASSERT_NE(pv[0], 0);
    EXPECT_EQ(history[pos.board[move_from(pv[0])]][move_to(pv[0])], 1);
    EXPECT_EQ(history_total(), 1) << "the depth-0 children are quiescence nodes";
    EXPECT_EQ(killers[0][0], pv[0]);
    const HashEntry* e = table_entry(pos.key);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->flags, BOUND_EXACT);
    EXPECT_EQ(e->move, pv[0]);
}

TEST_F(Search, NodeWithoutARiseOfAlphaStoresAnUpperBound) {
    Position pos = position_of(START_FEN);
    const Move known = mv("b1c3");
    hash_store(pos.key, known, 0, BOUND_EXACT, 0, 1);
    Move pv[PV_SIZE] = {};
    // The opening position is far from 500 up, so no move raises alpha and there is no best move
    // to store.
    const int score = search(pos, 1, 500, 501, 2, pv);
    EXPECT_LE(score, 500) << "fail-soft, at most alpha";
    EXPECT_EQ(pv[0], 0);
    const HashEntry* e = table_entry(pos.key);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->flags, BOUND_UPPER);
    EXPECT_EQ(e->score, score);
    EXPECT_EQ(e->depth, 2);
    EXPECT_EQ(e->move, known) << "the move already stored stays";
}

TEST_F(Search, HistorySaturatesInsteadOfOverflowing) {
    Position pos = position_of(START_FEN);
    const Move m = mv("g1f3");
    // Two below the maximum, while a cut-off at depth 5 adds 5: plain addition would overflow, so
    // the entry must stop at INT32_MAX.
    history[pos.board[move_from(m)]][move_to(m)] = INT32_MAX - 2;
    hash_store(pos.key, m, 0, BOUND_EXACT, 0, 0);
    hash_store(key_after(pos, m), 0, -2000, BOUND_UPPER, 10, 1);
    Move pv[PV_SIZE];
    ASSERT_EQ(search(pos, 0, 1000, 1001, 5, pv), 2000);
    EXPECT_EQ(history[pos.board[move_from(m)]][move_to(m)], INT32_MAX);
}

// Black to move: the king move e8d7 comes first (table move) and fails low
// through its child's table entry; pawn takes queen comes second (the only
// capture), and its child's table entry decides what the zero window sees.
TEST_F(Search, LaterMovesGetAZeroWindowAndAReSearchOnlyInsideTheWindow) {
    struct Row {
        const char* name;
        int alpha, beta;
        // Seen from White, who is to move in the child; the root negates it, so -400 means 400 for
        // Black.
        int second_child_score;
        bool re_searched;
    } rows[] = {
        {"zero-window node: the second move cuts off at once", 500, 501, -600, false},
        {"second move reaches beta: cut-off without a re-search", 0, 300, -400, false},
        {"second move inside the window: re-searched with the full window", 0, 300, -30, true},
    };
    const Position pos = position_of("4k3/8/8/q2p4/2Q5/8/8/7K b - -");
    const Move first = mv("e8d7"), second = mv("d5c4");
    for (const Row& r : rows) {
        ASSERT_LT(evaluate(pos), r.beta) << r.name << ": no null move";
        // Sets the same table and empty move ordering each time. It runs twice in the re-search
        // row, since the first search overwrites entries the comparison needs.
        auto prepare = [&] {
            hash_clear();
            clear_move_ordering();
            hash_store(pos.key, first, 0, BOUND_EXACT, 0, 0);
            // White has at least 20 here, so Black gets at most -20: below alpha 0 and 500 alike,
            // and the move fails low from one table answer.
            hash_store(key_after(pos, first), 0, 20, BOUND_LOWER, 10, 1);
            // For alpha 0 the zero window seen by this child is (-1, 0). Both -400 and -30 fail
            // low in it; negated, 400 reaches beta 300 and cuts off, while 30 falls inside (0,
            // 300) and calls for the full window, in which the exact -30 gives no cut-off and the
            // child is really searched.
            hash_store(key_after(pos, second), 0, r.second_child_score, BOUND_EXACT, 10, 1);
        };
        prepare();
        Position root = pos;
        Move pv[PV_SIZE] = {};
        node_count = 0;
        const int score = search(root, 0, r.alpha, r.beta, 2, pv);
        if (!r.re_searched) {
            EXPECT_EQ(score, -r.second_child_score) << r.name;
            EXPECT_EQ(node_count, 3) << r.name << ": the root and one table answer per move";
            continue;
        }
        // The zero-window probe answers from the table (one node); the re-search
        // wins the queen, cuts off, and costs a full-window search of that child.
        EXPECT_GE(score, r.beta) << r.name;
        const int64_t root_nodes = node_count;
        prepare();
        Position child = pos;
        UndoInfo undo;
        make_move(child, second, undo);
        node_count = 0;
        // Repeats the re-search by itself: ply 1, one ply less depth and the window (-300, 0). Its
        // count plus the root, the first child and the zero-window probe must give the total.
        search(child, 1, -r.beta, -r.alpha, 1, pv);
        EXPECT_EQ(root_nodes, 3 + node_count) << r.name;
    }
}

TEST_F(Search, AbortDuringTheFirstRootMoveKeepsThePreviousLine) {
    Position pos = position_of(KIWIPETE);
    const Position before = pos;
    Move pv[PV_SIZE] = {};
    root_depth = 1;
    search(pos, 0, -INF, INF, 1, pv);
    ASSERT_NE(pv[0], 0);
    Move previous[PV_SIZE];
    std::memcpy(previous, pv, sizeof pv);

    // A poll that always stops: the one at the 4096th node aborts, a few nodes
    // into the first root move of the depth-4 iteration.
    root_depth = 4;
    search_hooks.poll = [] { abort_search = 1; };
    node_count = 4096 - 20;
    search(pos, 0, -INF, INF, 4, pv);
    EXPECT_EQ(abort_search, 1);
    EXPECT_EQ(node_count, 4096) << "no node is entered after the abort";
    for (int i = 0; i < PV_SIZE; i++) {
        EXPECT_EQ(pv[i], previous[i]) << "pv " << i;
        if (!previous[i]) break;
    }
    EXPECT_EQ(position_difference(pos, before), "");
}

TEST_F(Search, PlyLimitReturnsTheEvaluationAfterTheProbe) {
    Position pos = position_of(KIWIPETE);
    Move pv[PV_SIZE] = {};
    node_count = 0;
    EXPECT_EQ(search(pos, PLY_LIMIT, -INF, INF, 3, pv), evaluate(pos));
    EXPECT_EQ(node_count, 1);
    EXPECT_EQ(pv[0], 0);
    hash_store(pos.key, 0, 777, BOUND_LOWER, 3, PLY_LIMIT);
    EXPECT_EQ(search(pos, PLY_LIMIT, -INF, 500, 3, pv), 777) << "the table cuts off before the ply limit";
}

TEST_F(Search, NodeCountPassesThe32BitRange) {
    Position pos = position_of(START_FEN);
    Move pv[PV_SIZE] = {};
    // A depth-2 search enters more than five nodes, so the count must cross INT32_MAX; a 32-bit
    // counter would overflow here.
    node_count = INT32_MAX - 5;
    search(pos, 0, -INF, INF, 2, pv);
    EXPECT_GT(node_count, int64_t(INT32_MAX));
    EXPECT_NE(pv[0], 0);
}

TEST_F(Search, EverySearchLeavesThePositionAsItFoundIt) {
    Position shuffle = position_of(START_FEN);
    for (const char* m : {"g1f3", "g8f6", "f3g1", "f6g8"}) play_game_move(shuffle, mv(m));
    struct Row {
        const char* name;
        Position pos;
        int depth;
    } rows[] = {
        {"start position", position_of(START_FEN), 4},
        {"castling, captures, promotions nearby", position_of(KIWIPETE), 3},
        {"en passant available", position_of("4k3/8/8/3pP3/8/8/8/4K3 w - d6"), 5},
        {"promotions", position_of("r6k/1P2P2p/8/8/8/8/6p1/4K2R w K -"), 4},
        {"in check", position_of("4k3/8/8/8/8/8/4r3/QQ2K3 w - -"), 4},
        {"repeated position with key history", shuffle, 4},
        {"mated", position_of(FOOLS_MATE), 3},
    };
    for (Row& r : rows) {
        // The start must be consistent and legal; without these checks a failure found after the
        // search could come from the position itself.
        ASSERT_TRUE(position_is_consistent(r.pos)) << r.name;
        ASSERT_FALSE(mover_left_in_check(r.pos)) << r.name << ": a position the engine refuses";
        const Position before = r.pos;
        Move pv[PV_SIZE] = {};
        hash_clear();
        search(r.pos, 0, -INF, INF, r.depth, pv);
        EXPECT_EQ(position_difference(r.pos, before), "") << r.name << ", search";
        quiescence(r.pos, 0, -INF, INF, pv);
        EXPECT_EQ(position_difference(r.pos, before), "") << r.name << ", quiescence";
        EXPECT_TRUE(position_is_consistent(r.pos)) << r.name;
    }
}

}  // namespace

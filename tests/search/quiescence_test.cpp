// Quiescence: stand pat, the captures it searches and the ones it drops, the ply
// limit and repetitions.
#include <gtest/gtest.h>

#include "eval/eval.h"
#include "game_board.h"
#include "search/search.h"
#include "search_setup.h"

namespace {

// Runs the quiescence search in-process on small positions and compares its score, node count and
// line with the static evaluation. Each test sets up a position, calls quiescence directly with a
// chosen window and then reads node_count and the first entry of pv. The fixture resets the search
// globals before each test; within a test node_count keeps adding up, so loops over several
// positions zero it before each call.
constexpr int INF = INFINITE_SCORE;

class Quiescence : public ::testing::Test {
  protected:
    void SetUp() override { reset_search_state(); }
};

TEST_F(Quiescence, ReturnsTheEvaluationWhenNothingIsSearched) {
    struct Row {
        const char* name;
        const char* fen;
        int beta;
    } rows[] = {
        {"no captures or promotions", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -", INF},
        {"in check without captures: no mate test here", "4k3/8/8/8/8/8/8/r6K w - -", INF},
        {"stand pat reaches beta although a pawn hangs", "4k3/8/8/3p4/8/8/8/3QK3 w - -", 0},
        {"stand pat exactly at beta: 900, pst -15, black pawn -15", "4k3/8/8/3p4/8/8/8/3QK3 w - -", 870},
        {"queen takes a pawn defended by a pawn: dropped", "4k3/8/2p5/3p4/8/8/8/3QK3 w - -", INF},
        {"promotion onto a square a rook guards: dropped", "r6k/4P3/8/8/8/8/8/4K3 w - -", INF},
        {"the only capture exposes the king: skipped", "6k1/8/8/8/7b/8/1n3R2/4K3 w - -", INF},
    };
    for (const Row& r : rows) {
        Position pos = position_of(r.fen);
        const Position before = pos;
        // The line starts with a move in it, so a pv[0] of 0 afterwards shows that quiescence
        // emptied it.
        Move pv[PV_SIZE] = {mv("a2a3"), 0};
        node_count = 0;
        // The score is the evaluation itself, not the bound: with beta 0 and an evaluation of 870
        // the result is still 870.
        EXPECT_EQ(quiescence(pos, 0, -INF, r.beta, pv), evaluate(pos)) << r.name;
        EXPECT_EQ(node_count, 1) << r.name << ": no child node";
        EXPECT_EQ(pv[0], 0) << r.name << ": the line is emptied even at the root";
        EXPECT_EQ(position_difference(pos, before), "") << r.name;
    }
}

TEST_F(Quiescence, SearchesGoodCapturesAndPromotions) {
    struct Row {
        const char* name;
        const char* fen;
        Move best;  // 0 when the exchange gains nothing over standing pat
    } rows[] = {
        {"queen takes an undefended pawn", "4k3/8/8/3p4/8/8/8/3QK3 w - -", mv("d1d5")},
        {"promotion onto a free square", "7k/4P3/8/8/8/8/8/4K3 w - -", mv("e7e8", PROMOTE_QUEEN)},
        {"bishop takes a defended knight: equal values, no exchange test", "4k3/8/2p5/3n4/8/8/6B1/4K3 w - -", 0},
        {"en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6", mv("e5d6", EN_PASSANT)},
    };
    for (const Row& r : rows) {
        Position pos = position_of(r.fen);
        Move pv[PV_SIZE] = {};
        node_count = 0;
        const int score = quiescence(pos, 0, -INF, INF, pv);
        EXPECT_GT(node_count, 1) << r.name << ": the capture is searched";
        // Where best is 0 the node count is the whole check: the capture is tried, but score and
        // line are not compared with standing pat.
        if (!r.best) continue;
        EXPECT_GT(score, evaluate(pos)) << r.name;
        EXPECT_EQ(pv[0], r.best) << r.name;
    }
}

// Queen takes a4 comes before queen takes d5 (same victim, same attacker). A
// capture whose score is exactly beta ends the node: the second is not searched.
TEST_F(Quiescence, CaptureScoringExactlyBetaCutsOff) {
    Position pos = position_of("4k3/8/8/3p4/p7/8/8/3QK3 w - -");
    Position after = pos;
    play_game_move(after, mv("d1a4"));
    // After the capture Black has nothing to take and stands pat, so the child returns
    // evaluate(after) and White's score is its negation, exactly this beta.
    const int beta = -evaluate(after);
    ASSERT_LT(evaluate(pos), beta) << "standing pat must not reach beta";
    Move pv[PV_SIZE] = {};
    EXPECT_EQ(quiescence(pos, 0, -INF, beta, pv), beta);
    EXPECT_EQ(node_count, 2) << "the node and its first capture's";
}

TEST_F(Quiescence, PlyLimitReturnsTheEvaluationWithoutCaptures) {
    Position pos = position_of("4k3/8/8/3p4/8/8/8/3QK3 w - -");
    Move pv[PV_SIZE] = {};
    node_count = 0;
    // The queen could take the undefended pawn here, and below the limit that capture is searched;
    // at PLY_LIMIT the node must stop before it.
    EXPECT_EQ(quiescence(pos, PLY_LIMIT, -INF, INF, pv), evaluate(pos));
    EXPECT_EQ(node_count, 1);
    EXPECT_EQ(pv[0], 0);
}

TEST_F(Quiescence, RepetitionIsADrawAtEveryPlyTheRootIncluded) {
    // 1. e4, then knights out and back: black to move in the same position again.
    Position pos = position_of("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -");
    // An evaluation of 0 would look the same as the draw score, and the test would prove nothing.
    ASSERT_NE(evaluate(pos), 0);
    for (const char* m : {"g8f6", "g1f3", "f6g8", "f3g1"}) play_game_move(pos, mv(m));
    for (int ply : {0, 1, 6}) {
        Move pv[PV_SIZE] = {};
        node_count = 0;
        EXPECT_EQ(quiescence(pos, ply, -INF, INF, pv), 0) << "ply " << ply;
        EXPECT_EQ(node_count, 1) << "ply " << ply;
    }
}

}  // namespace

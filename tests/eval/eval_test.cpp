// Static evaluation: the worked examples, the mobility band, the king term and the clamp.
#include "eval/eval.h"

#include <gtest/gtest.h>

#include "fixtures.h"

namespace {

// Checks the evaluation term by term and then as the sum that evaluate returns. Material, pst,
// pawn and king terms are taken as white minus black, mobility joins them only while material is
// nearly level, and the total is clamped and then negated if black is to move. Each test builds
// its positions from FEN text, and some recompute the expected score from the separate term
// functions, so a change to one term can show up in several tests.
TEST(Eval, InitialPositionBalancesEveryTerm) {
    Position pos = position_of(START_FEN);
    for (int c = WHITE; c <= BLACK; c++) {
        SCOPED_TRACE(c == WHITE ? "white" : "black");
        // 8 * 100 + 4 * 325 + 2 * 500 + 1000; the king adds nothing.
        EXPECT_EQ(pos.material[c], 4100);
        EXPECT_EQ(pos.pst_sum[c], 143);
        // A bishop square counts 4, a rook square 2 and a queen square 1: 4 * 4 + 2 * 4 + 5 = 29.
        // Squares held by the side's own pieces count too, or the total here would be 0.
        EXPECT_EQ(mobility(pos, c), 29) << "bishops 2 squares each, rooks 2 each, queen 5";
        EXPECT_EQ(pawn_score(pos, c), 0) << "no passed and no isolated pawn";
        EXPECT_EQ(king_score(pos, c), -60) << "the enemy queen pushes the king off e1/e8";
    }
    EXPECT_EQ(evaluate(pos), 0) << "white to move";
    // The same placement must also give 0 for black, so having the move earns no bonus.
    Position black = position_of("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -");
    EXPECT_EQ(evaluate(black), 0) << "black to move";
}

TEST(Eval, WorkedExamplesFromTheSideToMove) {
    struct Row {
        const char* name;
        const char* fen;
        // Expected scores are from the mover's view. In the first row white gains 48 - 29 = 19 in
        // mobility and 20 - 14 = 6 in pst for the e-pawn, 25 in all, which black to move sees as
        // -25.
        int expected;
    } rows[] = {
        {"1. e4, black to move: white mobility 48, e-pawn pst 20", AFTER_E4, -25},
        {"K+P against K, white to move: 100 + 14 + (25 - 20)", "4k3/8/8/8/8/8/4P3/4K3 w - -", 119},
        {"K+P against K, black to move: sign of the side to move", "4k3/8/8/8/8/8/4P3/4K3 b - -", -119},
        {"two queens against K: 2000 + 2 (b1 queen) + 60 (black's king term)", "4k3/8/8/8/8/8/8/QQ2K3 w - -", 2062},
    };
    for (const Row& r : rows) {
        Position pos = position_of(r.fen);
        EXPECT_EQ(evaluate(pos), r.expected) << r.name;
    }
    Position pos = position_of(AFTER_E4);
    // Bishops 4 * (6 + 2), rooks 2 * (2 + 2) and the queen 8 add up to 48.
    EXPECT_EQ(mobility(pos, WHITE), 48) << "f1 bishop sees 6 squares, queen 8";
}

// The rows put the edge of the band above 175 and at or below 200, on both sides of zero. A rook
// against a knight is 500 - 325 = 175, and two extra pawns make 200.
TEST(Eval, MobilityCountsOnlyInsideTheMaterialBand) {
    struct Row {
        const char* name;
        const char* fen;
        int material_difference;
        bool counted;
    } rows[] = {
        {"rook against knight, +175, is inside the band", "1n2k3/8/8/8/3R4/8/8/4K3 w - -", 175, true},
        {"knight against rook, -175, is inside the band", "4k3/8/8/3r4/8/8/8/1N2K3 w - -", -175, true},
        {"rook and two pawns against rook, +200, is outside", "r3k3/8/8/8/3R4/8/PP6/4K3 w - -", 200, false},
        {"rook against rook and two pawns, -200, is outside", "4k3/pp6/8/3r4/8/8/8/R3K3 w - -", -200, false},
        {"same rook and pawns with black to move, +200, still outside", "r3k3/8/8/8/3R4/8/PP6/4K3 b - -", 200, false},
    };
    for (const Row& r : rows) {
        Position pos = position_of(r.fen);
        const int d = pos.material[WHITE] - pos.material[BLACK];
        ASSERT_EQ(d, r.material_difference) << r.name;
        const int mob = mobility(pos, WHITE) - mobility(pos, BLACK);
        // With equal mobility the score would be the same whether or not the term was counted, and
        // the row would prove nothing.
        ASSERT_NE(mob, 0) << r.name << ": the fixture must make mobility matter";
        const int rest = pos.pst_sum[WHITE] - pos.pst_sum[BLACK] + pawn_score(pos, WHITE) - pawn_score(pos, BLACK) +
                         king_score(pos, WHITE) - king_score(pos, BLACK);
        // The sum is built from white's side first because the band looks at the material
        // difference and not at who is to move.
        const int white_view = d + (r.counted ? mob : 0) + rest;
        EXPECT_EQ(evaluate(pos), pos.side == WHITE ? white_view : -white_view) << r.name;
    }
}

// White has a bare king in these rows, so the material that counts is black's. The limit is
// strict: 1000 + 500 + 100 = 1600 gives no term, while 1000 + 325 + 300 = 1625 does. The term is
// twice the king's pst value, so -30 on e1 becomes -60.
TEST(Eval, KingTermNeedsAnEnemyQueenAndMaterialAbove1600) {
    struct Row {
        const char* name;
        const char* fen;
        int white_king_term;
    } rows[] = {
        {"queen, rook and pawn make exactly 1600: no term", "q3k3/r7/p7/8/8/8/8/4K3 w - -", 0},
        {"queen, knight and three pawns make 1625: penalty on e1", "q3k3/n7/ppp5/8/8/8/8/4K3 w - -", -60},
        {"same material, king on d4: twice its pst value", "q3k3/n7/ppp5/8/3K4/8/8/8 w - -", -120},
        {"four rooks, 2000 material but no queen: no term", "rrrrk3/8/8/8/8/8/8/4K3 w - -", 0},
    };
    for (const Row& r : rows) {
        Position pos = position_of(r.fen);
        EXPECT_EQ(king_score(pos, WHITE), r.white_king_term) << r.name;
    }
}

TEST(Eval, TheSideFacingTwoQueensPaysTheKingTerm) {
    Position pos = position_of("4k3/8/8/8/8/8/8/QQ2K3 w - -");
    EXPECT_EQ(king_score(pos, BLACK), -60) << "black king on e8 faces two queens and 2000 material";
    EXPECT_EQ(king_score(pos, WHITE), 0) << "the side holding the queens faces none";
}

// Only enemy pawns can stop a passer, so both doubled pawns earn their bonus. Isolation looks at
// the adjacent files alone, so a pawn on the same file is no support: 25 + 30 - 2 * 20 = 15.
TEST(Eval, PawnScoreAddsPassedBonusesAndIsolationPenalties) {
    struct Row {
        const char* name;
        const char* fen;
        int colour;
        int expected;
    } rows[] = {
        {"white passer on e7, isolated: 50 - 20", "k7/4P3/8/8/8/8/8/K7 w - -", WHITE, 30},
        {"black passer on e2, isolated: black ranks count down, 50 - 20", "k7/8/8/8/8/8/4p3/K7 w - -", BLACK, 30},
        {"connected passers d4 e4: 35 + 35, neither isolated", "k7/8/8/8/3PP3/8/8/K7 w - -", WHITE, 70},
        {"doubled isolated passers e2 e3: 25 + 30 - 20 - 20", "k7/8/8/8/8/4P3/4P3/K7 w - -", WHITE, 15},
        {"white e4 blocked by black e5: not passed, isolated", "k7/8/8/4p3/4P3/8/8/K7 w - -", WHITE, -20},
        {"black d5 on the adjacent file stops the e4 passer", "k7/8/8/3p4/4P3/8/8/K7 w - -", WHITE, -20},
    };
    for (const Row& r : rows) {
        Position pos = position_of(r.fen);
        EXPECT_EQ(pawn_score(pos, r.colour), r.expected) << r.name;
    }
}

TEST(Eval, ScoreIsClampedBeforeTheSignOfTheSideToMove) {
    struct Row {
        const char* name;
        const char* fen;
        int colour_with_excess;
        int expected;
    } rows[] = {
        {"white excess, white to move", "4k3/8/8/8/8/8/8/4K3 w - -", WHITE, MATE_BOUND},
        {"white excess, black to move", "4k3/8/8/8/8/8/8/4K3 b - -", WHITE, -MATE_BOUND},
        {"black excess, white to move", "4k3/8/8/8/8/8/8/4K3 w - -", BLACK, -MATE_BOUND},
    };
    // The bare kings mirror each other and no queen is on the board, so the added material is the
    // whole score. Each row builds a new position, so the altered total does not carry over.
    for (const Row& r : rows) {
        Position pos = position_of(r.fen);
        // No legal position holds enough material to reach the limit.
        pos.material[r.colour_with_excess] += 40000;
        EXPECT_EQ(evaluate(pos), r.expected) << r.name;
    }
}

}  // namespace

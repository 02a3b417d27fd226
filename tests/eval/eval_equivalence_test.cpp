// The fast evaluation terms must give the numbers the plain computations give:
// the whole-board pawn terms those of a loop over the pawns (passed bonus by
// colour and rank, 20 off per isolated pawn), and the table-counted mobility the
// bit counts of the attack sets.
#include <gtest/gtest.h>

#include "eval/eval.h"
#include "move_lists.h"

namespace {

int pawn_score_by_loop(const Position& pos, int colour) {
    static const int bonus[2][8] = {{0, 25, 30, 35, 40, 45, 50, 0}, {0, 50, 45, 40, 35, 30, 25, 0}};
    const Bitboard own = pieces(pos, colour, PAWN), enemy = pieces(pos, colour ^ 1, PAWN);
    int score = 0;
    for (Bitboard b = own; b; b = clear_lowest_bit(b)) {
        const int s = first_bit(b);
        if (!(passed_mask[colour][s] & enemy)) score += bonus[colour][square_rank(s)];
        if (!(adjacent_files[square_file(s)] & own)) score -= 20;
    }
    return score;
}

int mobility_by_bit_count(const Position& pos, int colour) {
    const Bitboard occ = occupancy(pos);
    int score = 0;
    for (Bitboard b = pieces(pos, colour, BISHOP); b; b = clear_lowest_bit(b))
        score += 4 * popcount_portable(bishop_attacks(first_bit(b), occ));
    for (Bitboard b = pieces(pos, colour, ROOK); b; b = clear_lowest_bit(b))
        score += 2 * popcount_portable(rook_attacks(first_bit(b), occ));
    for (Bitboard b = pieces(pos, colour, QUEEN); b; b = clear_lowest_bit(b))
        score += popcount_portable(queen_attacks(first_bit(b), occ));
    return score;
}

TEST(EvalEquivalence, PawnTermsAndMobilityAgreeWithThePlainComputations) {
    const char* extra[] = {
        "4k3/p1p1p1p1/1p1p1p1p/8/8/P1P1P1P1/1P1P1P1P/4K3 w - -",
        "4k3/pp4pp/8/3pP3/3Pp3/8/PP4PP/4K3 w - -",
        "4k3/P6p/1P4p1/8/8/1p4P1/p6P/4K3 b - -",
        "4k3/8/8/p6p/P6P/8/8/4K3 w - -",
    };
    int positions = 0;
    auto check = [&positions](const Position& pos, const std::vector<Move>& path) {
        positions++;
        for (int c = WHITE; c <= BLACK; c++) {
            ASSERT_EQ(pawn_score(pos, c), pawn_score_by_loop(pos, c)) << path_text(path) << " colour " << c;
            ASSERT_EQ(mobility(pos, c), mobility_by_bit_count(pos, c)) << path_text(path) << " colour " << c;
        }
    };
    for (const NamedFen& f : PERFT_POSITIONS) {
        Position pos = position_of(f.fen);
        walk_legal_tree(pos, 3, check);
    }
    for (const char* fen : extra) {
        Position pos = position_of(fen);
        walk_legal_tree(pos, 3, check);
    }
    EXPECT_GT(positions, 100000) << positions;
}

}  // namespace

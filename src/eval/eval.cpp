#include "eval/eval.h"

namespace {

constexpr int MOBILITY_BAND = 199;
constexpr int ISOLATED_PAWN_PENALTY = 20;
constexpr int QUEEN_MATERIAL_THRESHOLD = 1600;
constexpr int passed_bonus[2][8] = {{0, 25, 30, 35, 40, 45, 50, 0}, {0, 50, 45, 40, 35, 30, 25, 0}};

}  // namespace

int mobility(const Position& pos, int colour) {
    const Bitboard occ = occupancy(pos);
    int score = 0;
    for (Bitboard b = pieces(pos, colour, BISHOP); b; b = clear_lowest_bit(b))
        score += 4 * popcount(bishop_attacks(first_bit(b), occ));
    for (Bitboard b = pieces(pos, colour, ROOK); b; b = clear_lowest_bit(b))
        score += 2 * popcount(rook_attacks(first_bit(b), occ));
    for (Bitboard b = pieces(pos, colour, QUEEN); b; b = clear_lowest_bit(b))
        score += popcount(queen_attacks(first_bit(b), occ));
    return score;
}

int pawn_score(const Position& pos, int colour) {
    const Bitboard own = pieces(pos, colour, PAWN);
    const Bitboard enemy = pieces(pos, colour ^ 1, PAWN);
    int score = 0;
    for (Bitboard b = own; b; b = clear_lowest_bit(b)) {
        int s = first_bit(b);
        if (!(passed_mask[colour][s] & enemy)) score += passed_bonus[colour][square_rank(s)];
        if (!(adjacent_files[square_file(s)] & own)) score -= ISOLATED_PAWN_PENALTY;
    }
    return score;
}

int king_score(const Position& pos, int colour) {
    const int them = colour ^ 1;
    if (pieces(pos, them, QUEEN) && pos.material[them] > QUEEN_MATERIAL_THRESHOLD)
        return -2 * pst[KING][pos.king_square[colour]];
    return 0;
}

int evaluate(const Position& pos) {
    int d = pos.material[WHITE] - pos.material[BLACK];
    if (d >= -MOBILITY_BAND && d <= MOBILITY_BAND) d += mobility(pos, WHITE) - mobility(pos, BLACK);
    int score = d + pos.pst_sum[WHITE] - pos.pst_sum[BLACK];
    score += pawn_score(pos, WHITE) - pawn_score(pos, BLACK);
    score += king_score(pos, WHITE) - king_score(pos, BLACK);
    if (score > EVAL_LIMIT) score = EVAL_LIMIT;
    if (score < -EVAL_LIMIT) score = -EVAL_LIMIT;
    return pos.side == WHITE ? score : -score;
}

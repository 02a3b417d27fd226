#include "eval/eval.h"

namespace {

constexpr int MOBILITY_BAND = 199;
constexpr int ISOLATED_PAWN_PENALTY = 20;
constexpr int QUEEN_MATERIAL_THRESHOLD = 1600;
constexpr int passed_bonus[2][8] = {{0, 25, 30, 35, 40, 45, 50, 0}, {0, 50, 45, 40, 35, 30, 25, 0}};

inline int bishop_mobility(SquareIndex s, Bitboard occ) {
    return diag_count[s][diag_index(s, occ)] + antidiag_count[s][antidiag_index(s, occ)];
}

inline int rook_mobility(SquareIndex s, Bitboard occ) {
    return rank_count[s][rank_index(s, occ)] + file_count[s][file_index(s, occ)];
}

// Square counts from tables: the same numbers as counting each attack set's bits.
[[gnu::always_inline]] inline int side_mobility(const Position& pos, int colour, Bitboard occ) {
    int score = 0;
    for_each_square(pieces(pos, colour, BISHOP), [&](SquareIndex s) { score += 4 * bishop_mobility(s, occ); });
    for_each_square(pieces(pos, colour, ROOK), [&](SquareIndex s) { score += 2 * rook_mobility(s, occ); });
    for_each_square(pieces(pos, colour, QUEEN),
                    [&](SquareIndex s) { score += bishop_mobility(s, occ) + rook_mobility(s, occ); });
    return score;
}

}  // namespace

int mobility(const Position& pos, int colour) { return side_mobility(pos, colour, occupancy(pos)); }

namespace {

// Each step doubles the ranks filled: one, two, four.
inline Bitboard fill_up(Bitboard b) {
    b |= b << PAWN_STEP;
    b |= b << (2 * PAWN_STEP);
    return b | (b << (4 * PAWN_STEP));
}

inline Bitboard fill_down(Bitboard b) {
    b |= b >> PAWN_STEP;
    b |= b >> (2 * PAWN_STEP);
    return b | (b >> (4 * PAWN_STEP));
}

// The squares a file over from those of b, on either side.
inline Bitboard neighbour_files(Bitboard b) { return ((b << 1) & NOT_FILE_A_BB) | ((b >> 1) & NOT_FILE_H_BB); }

}  // namespace

// All pawns at once: a pawn is passed when no enemy pawn stands ahead of it on
// its own or a neighbouring file, isolated when no own pawn stands on a
// neighbouring file; the same terms a loop over the pawns would add.
int pawn_score(const Position& pos, int colour) {
    const Bitboard own = pieces(pos, colour, PAWN);
    const Bitboard enemy = pieces(pos, colour ^ 1, PAWN);
    const Bitboard enemy_span = enemy | neighbour_files(enemy);
    // Squares from which an enemy pawn lies ahead on the same or a neighbouring file.
    const Bitboard blocked = colour == WHITE ? fill_down(enemy_span >> PAWN_STEP) : fill_up(enemy_span << PAWN_STEP);
    int score = 0;
    for_each_square(own & ~blocked, [&](SquareIndex s) { score += passed_bonus[colour][square_rank(s)]; });

    const Bitboard own_files = fill_up(fill_down(own));
    score -= ISOLATED_PAWN_PENALTY * popcount(own & ~neighbour_files(own_files));
    return score;
}

namespace {

// The pawn terms depend on the pawns alone and pawn structures recur all through
// a search, so they are kept by structure. A zeroed entry is right for the one
// structure that maps to it with no pawns at all. The size is measured: 4096
// entries recompute 30% fewer structures than 1024 at the same speed in
// the 64-bit program and a little faster in the 32-bit one; 16384 are slower.
struct PawnEntry {
    Bitboard white;
    Bitboard black;
    int32_t score;
};
constexpr int PAWN_TABLE_BITS = 12;
constexpr int PAWN_TABLE_SIZE = 1 << PAWN_TABLE_BITS;
// 2^64 divided by the golden ratio: its products spread well into the top bits.
constexpr uint64_t PAWN_HASH_MULTIPLIER = 0x9E3779B97F4A7C15ULL;
PawnEntry pawn_table[PAWN_TABLE_SIZE];

// Speed: out of line, so that the common hit saves no registers for its calls.
[[gnu::noinline]] int refresh_pawn_entry(PawnEntry& e, const Position& pos, Bitboard white, Bitboard black) {
    e.white = white;
    e.black = black;
    e.score = pawn_score(pos, WHITE) - pawn_score(pos, BLACK);
    return e.score;
}

inline int pawn_terms(const Position& pos) {
    // Every pawn not white is black.
    const Bitboard white = pieces(pos, WHITE, PAWN), black = pos.type_bb[PAWN] ^ white;
    // Only picks the entry, which holds both sets: one multiplication is enough.
    const uint64_t hash = (white ^ (black >> 3) ^ (black << 61)) * PAWN_HASH_MULTIPLIER;
    PawnEntry& e = pawn_table[hash >> (64 - PAWN_TABLE_BITS)];
    if (((e.white ^ white) | (e.black ^ black)) != 0) return refresh_pawn_entry(e, pos, white, black);
    return e.score;
}

}  // namespace

int king_score(const Position& pos, int colour) {
    const int them = colour ^ 1;
    if (pos.material[them] > QUEEN_MATERIAL_THRESHOLD && pieces(pos, them, QUEEN))
        return -2 * pst[KING][pos.king_square[colour]];
    return 0;
}

namespace {

inline int from_side_to_move(const Position& pos, int score) {
    if (uint32_t(score + EVAL_LIMIT) > uint32_t(2 * EVAL_LIMIT)) [[unlikely]]
        score = score > 0 ? EVAL_LIMIT : -EVAL_LIMIT;
    return pos.side == WHITE ? score : -score;
}

// Speed: out of line and reached by a tail call, so that the evaluations
// without mobility, most of them, save no registers for these calls.
[[gnu::noinline]] int with_mobility(const Position& pos, int score) {
    const Bitboard occ = occupancy(pos);
    return from_side_to_move(pos, score + side_mobility(pos, WHITE, occ) - side_mobility(pos, BLACK, occ));
}

}  // namespace

int evaluate(const Position& pos) {
    // Every term but mobility, which the sum takes last: the same total in any
    // order. The pawn terms come first, so that nothing waits across their refresh.
    int score = pawn_terms(pos);
    const int d = pos.material[WHITE] - pos.material[BLACK];
    score += d + pos.pst_sum[WHITE] - pos.pst_sum[BLACK] + king_score(pos, WHITE) - king_score(pos, BLACK);
    // One unsigned comparison tests both ends of the band.
    if (uint32_t(d + MOBILITY_BAND) <= uint32_t(2 * MOBILITY_BAND)) return with_mobility(pos, score);
    return from_side_to_move(pos, score);
}

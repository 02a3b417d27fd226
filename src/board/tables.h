// Precomputed tables, filled once by init_tables and read-only afterwards.
#pragma once

#include "board/types.h"

extern Bitboard diag_mask[64];
extern Bitboard antidiag_mask[64];
// Slider attacks by square and the 6-bit occupancy of the line's inner squares.
extern Bitboard rank_attacks[64][64];
extern Bitboard file_attacks[64][64];
extern Bitboard diag_attacks[64][64];
extern Bitboard antidiag_attacks[64][64];
// Squares in each of those sets; the four lines through a square never share a
// square, so a slider's attacked-square count is the sum over its lines.
extern uint8_t rank_count[64][64];
extern uint8_t file_count[64][64];
extern uint8_t diag_count[64][64];
extern uint8_t antidiag_count[64][64];
// Every square a queen on s reaches on an empty board.
extern Bitboard queen_rays[64];
extern Bitboard pawn_attacks[2][64];
extern Bitboard knight_attacks[64];
extern Bitboard king_attacks[64];
// The pawn rules as they are named; the evaluation computes the same terms from
// whole-board fills, and the test that holds the fills to these is their use.
extern Bitboard passed_mask[2][64];
extern Bitboard adjacent_files[8];
extern int32_t pst[6][64];
extern int32_t castle_mask[64];
extern uint64_t zobrist_piece[12][64];
extern uint64_t zobrist_castle[16];
extern uint64_t zobrist_ep[8];

constexpr int centre_bonus[8] = {0, 2, 4, 5, 5, 4, 2, 0};

void init_tables();

// The 6-bit occupancy index of each line through s. A diagonal's squares lie in
// distinct files, so one multiplication stacks files b to g in the top six bits;
// a file's squares are gathered the same way after turning it into a rank.
constexpr uint64_t DIAGONAL_GATHER = 0x0202020202020202ULL;
constexpr uint64_t FILE_GATHER = 0x0204081020408000ULL;
constexpr int INDEX_SHIFT = 64 - 6;
constexpr int INNER_SQUARES = 63;

inline int diag_index(int s, Bitboard occ) { return int(((occ & diag_mask[s]) * DIAGONAL_GATHER) >> INDEX_SHIFT); }
inline int antidiag_index(int s, Bitboard occ) {
    return int(((occ & antidiag_mask[s]) * DIAGONAL_GATHER) >> INDEX_SHIFT);
}
inline int rank_index(int s, Bitboard occ) { return int((occ >> (8 * square_rank(s) + 1)) & INNER_SQUARES); }
inline int file_index(int s, Bitboard occ) {
    return int((((occ >> square_file(s)) & FILE_A_BB) * FILE_GATHER) >> INDEX_SHIFT);
}

inline Bitboard bishop_attacks(int s, Bitboard occ) {
    return diag_attacks[s][diag_index(s, occ)] | antidiag_attacks[s][antidiag_index(s, occ)];
}

inline Bitboard rook_attacks(int s, Bitboard occ) {
    return rank_attacks[s][rank_index(s, occ)] | file_attacks[s][file_index(s, occ)];
}

inline Bitboard queen_attacks(int s, Bitboard occ) { return bishop_attacks(s, occ) | rook_attacks(s, occ); }

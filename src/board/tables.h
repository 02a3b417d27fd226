// Precomputed tables, filled once by init_tables and read-only afterwards.
#pragma once

#include "board/types.h"

extern Bitboard diag_mask[64];
extern Bitboard antidiag_mask[64];
extern Bitboard file_mask[64];
// Multipliers that lift a rank's or a file's inner squares into the top six bits.
extern uint64_t rank_gather[64];
extern uint64_t file_gather[64];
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
// The pawn rules square by square, as they are named. The evaluation computes
// the same terms for the whole board at once from shifted fills;
// tests/eval/eval_equivalence_test.cpp holds the fills to these masks.
extern Bitboard passed_mask[2][64];
extern Bitboard adjacent_files[FILE_COUNT];
extern int32_t pst[6][64];
extern int32_t castle_mask[64];
extern uint64_t zobrist_piece[PIECE_CODE_COUNT][SQUARE_COUNT];
extern uint64_t zobrist_castle[CASTLE_RIGHTS_SETS];
extern uint64_t zobrist_ep[FILE_COUNT];

constexpr int centre_bonus[8] = {0, 2, 4, 5, 5, 4, 2, 0};

void init_tables();

// The 6-bit occupancy index of each line through s. A diagonal's squares lie in
// distinct files, so one multiplication stacks files b to g in the top six bits;
// a file's squares are gathered the same way after turning it into a rank.
constexpr uint64_t DIAGONAL_GATHER = 0x0202020202020202ULL;
constexpr uint64_t FILE_GATHER = 0x0204081020408000ULL;
constexpr int INDEX_SHIFT = 64 - 6;
constexpr int INNER_SQUARES = 63;

// Speed: the same indices from the two 32-bit halves, for processors with
// 32-bit registers: a diagonal's halves fold onto each other without overlap, and a
// file's ranks 1-3 (low half) and 4-6 (high half) each multiply onto bits 26-31
// with no two partial products on the same bit.
constexpr uint32_t DIAGONAL_GATHER_32 = 0x02020202u;
constexpr uint32_t FILE_A_HALF = 0x01010101u;
constexpr uint32_t FILE_GATHER_LOW = 0x00040810u;
constexpr uint32_t FILE_GATHER_HIGH = 0x20408000u;
constexpr int INDEX_SHIFT_32 = 32 - 6;

inline int diagonal_index_64(Bitboard line) { return int((line * DIAGONAL_GATHER) >> INDEX_SHIFT); }
inline int diagonal_index_32(Bitboard line) {
    return int(((uint32_t(line) | uint32_t(line >> 32)) * DIAGONAL_GATHER_32) >> INDEX_SHIFT_32);
}

// A power of two moves the whole board, so the rank needs no mask: lower ranks
// fall below the index and higher ones off the top. Speed: a multiplication by
// a table entry is cheaper than a shift by a computed count.
inline int rank_index_64(SquareIndex s, Bitboard occ) { return int((occ * rank_gather[s]) >> INDEX_SHIFT); }
inline int rank_index_32(SquareIndex s, Bitboard occ) {
    const uint32_t half = s >= 32 ? uint32_t(occ >> 32) : uint32_t(occ);
    return int((half >> (8 * (square_rank(s) & 3) + 1)) & INNER_SQUARES);
}

// The file gathered in place: the same partial products as moving it to file a first.
inline int file_index_64(SquareIndex s, Bitboard occ) {
    return int(((occ & file_mask[s]) * file_gather[s]) >> INDEX_SHIFT);
}
inline int file_index_32(SquareIndex s, Bitboard occ) {
    const int f = square_file(s);
    const uint32_t low = (uint32_t(occ) >> f) & FILE_A_HALF, high = (uint32_t(occ >> 32) >> f) & FILE_A_HALF;
    return int((low * FILE_GATHER_LOW + high * FILE_GATHER_HIGH) >> INDEX_SHIFT_32);
}

// Speed: whichever of the two the processor does in fewer instructions.
inline int diag_index(SquareIndex s, Bitboard occ) {
    const Bitboard line = occ & diag_mask[s];
    return WIDE_REGISTERS ? diagonal_index_64(line) : diagonal_index_32(line);
}
inline int antidiag_index(SquareIndex s, Bitboard occ) {
    const Bitboard line = occ & antidiag_mask[s];
    return WIDE_REGISTERS ? diagonal_index_64(line) : diagonal_index_32(line);
}
inline int rank_index(SquareIndex s, Bitboard occ) {
    return WIDE_REGISTERS ? rank_index_64(s, occ) : rank_index_32(s, occ);
}
inline int file_index(SquareIndex s, Bitboard occ) {
    return WIDE_REGISTERS ? file_index_64(s, occ) : file_index_32(s, occ);
}

inline Bitboard bishop_attacks(SquareIndex s, Bitboard occ) {
    return diag_attacks[s][diag_index(s, occ)] | antidiag_attacks[s][antidiag_index(s, occ)];
}

inline Bitboard rook_attacks(SquareIndex s, Bitboard occ) {
    return rank_attacks[s][rank_index(s, occ)] | file_attacks[s][file_index(s, occ)];
}

inline Bitboard queen_attacks(SquareIndex s, Bitboard occ) { return bishop_attacks(s, occ) | rook_attacks(s, occ); }

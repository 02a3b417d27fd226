#include "board/tables.h"

#include "board/castling.h"

Bitboard diag_mask[64];
Bitboard antidiag_mask[64];
Bitboard rank_attacks[64][64];
Bitboard file_attacks[64][64];
Bitboard diag_attacks[64][64];
Bitboard antidiag_attacks[64][64];
uint8_t rank_count[64][64];
uint8_t file_count[64][64];
uint8_t diag_count[64][64];
uint8_t antidiag_count[64][64];
Bitboard queen_rays[64];
Bitboard pawn_attacks[2][64];
Bitboard knight_attacks[64];
Bitboard king_attacks[64];
Bitboard passed_mask[2][64];
Bitboard adjacent_files[8];
int32_t pst[6][64];
int32_t castle_mask[64];
uint64_t zobrist_piece[12][64];
uint64_t zobrist_castle[16];
uint64_t zobrist_ep[8];

namespace {

constexpr Bitboard A1_H8_DIAGONAL = 0x8040201008040201ULL;
constexpr Bitboard H1_A8_DIAGONAL = 0x0102040810204080ULL;

// On the 0x88 board a rank is 16 wide, so a step off the board sets a bit of 0x88.
constexpr int STEP_0X88_EAST = 1;
constexpr int STEP_0X88_NORTH = 16;

int to_0x88(int s) { return square_rank(s) * 16 + square_file(s); }
int from_0x88(int i) { return (i & 7) | ((i & 0x78) >> 1); }

// The on-board squares at the given 0x88 offsets from s.
Bitboard leaper_set(int s, const int* offsets, int count) {
    Bitboard set = 0;
    for (int i = 0; i < count; i++) {
        int target = to_0x88(s) + offsets[i];
        if ((target & 0x88) == 0) set |= square_bb(from_0x88(target));
    }
    return set;
}

// A square with line coordinate k blocks the ray when bit k - 1 of the index is set.
void fill_slider_table(Bitboard table[64][64], int direction, bool coordinate_is_rank) {
    for (int s = 0; s < 64; s++) {
        for (int o = 0; o < 64; o++) {
            Bitboard set = 0;
            for (int sign = -1; sign <= 1; sign += 2) {
                int index = to_0x88(s) + sign * direction;
                while ((index & 0x88) == 0) {
                    int square = from_0x88(index);
                    set |= square_bb(square);
                    int k = coordinate_is_rank ? square_rank(square) : square_file(square);
                    if (((o << 1) >> k) & 1) break;
                    index += sign * direction;
                }
            }
            table[s][o] = set;
        }
    }
}

// The keys are the successive states of one linear congruential generator.
constexpr uint64_t ZOBRIST_SEED = 1;
constexpr uint64_t ZOBRIST_MULTIPLIER = 1103515245ULL;
constexpr uint64_t ZOBRIST_INCREMENT = 12345ULL;

uint64_t next_zobrist(uint64_t& state) {
    state = state * ZOBRIST_MULTIPLIER + ZOBRIST_INCREMENT;
    return state;
}

}  // namespace

void init_tables() {
    for (int s = 0; s < 64; s++) {
        int f = square_file(s), r = square_rank(s);
        diag_mask[s] = f > r ? A1_H8_DIAGONAL >> (8 * (f - r)) : A1_H8_DIAGONAL << (8 * (r - f));
        antidiag_mask[s] = f + r > 7 ? H1_A8_DIAGONAL << (8 * (f + r - 7)) : H1_A8_DIAGONAL >> (8 * (7 - f - r));
    }

    fill_slider_table(rank_attacks, STEP_0X88_EAST, false);
    fill_slider_table(file_attacks, STEP_0X88_NORTH, true);
    fill_slider_table(diag_attacks, STEP_0X88_NORTH + STEP_0X88_EAST, false);
    fill_slider_table(antidiag_attacks, STEP_0X88_NORTH - STEP_0X88_EAST, false);
    for (int s = 0; s < 64; s++) {
        for (int o = 0; o < 64; o++) {
            rank_count[s][o] = uint8_t(popcount(rank_attacks[s][o]));
            file_count[s][o] = uint8_t(popcount(file_attacks[s][o]));
            diag_count[s][o] = uint8_t(popcount(diag_attacks[s][o]));
            antidiag_count[s][o] = uint8_t(popcount(antidiag_attacks[s][o]));
        }
        queen_rays[s] = rank_attacks[s][0] | file_attacks[s][0] | diag_attacks[s][0] | antidiag_attacks[s][0];
    }

    static const int white_pawn[] = {15, 17};
    static const int black_pawn[] = {-17, -15};
    static const int knight[] = {-33, -31, -18, -14, 14, 18, 31, 33};
    static const int king[] = {-17, -16, -15, -1, 1, 15, 16, 17};
    for (int s = 0; s < 64; s++) {
        pawn_attacks[WHITE][s] = leaper_set(s, white_pawn, 2);
        pawn_attacks[BLACK][s] = leaper_set(s, black_pawn, 2);
        knight_attacks[s] = leaper_set(s, knight, 8);
        king_attacks[s] = leaper_set(s, king, 8);
    }

    for (int s = 0; s < 64; s++) {
        int f = square_file(s), r = square_rank(s);
        Bitboard files = 0;
        for (int g = f - 1; g <= f + 1; g++)
            if (g >= 0 && g <= 7) files |= FILE_A_BB << g;
        Bitboard ahead_white = 0, ahead_black = 0;
        for (int rank = r + 1; rank <= 7; rank++) ahead_white |= Bitboard(0xFF) << (8 * rank);
        for (int rank = 0; rank < r; rank++) ahead_black |= Bitboard(0xFF) << (8 * rank);
        passed_mask[WHITE][s] = files & ahead_white;
        passed_mask[BLACK][s] = files & ahead_black;
    }

    for (int f = 0; f < 8; f++) {
        adjacent_files[f] = 0;
        if (f > 0) adjacent_files[f] |= FILE_A_BB << (f - 1);
        if (f < 7) adjacent_files[f] |= FILE_A_BB << (f + 1);
    }

    for (int s = 0; s < 64; s++) {
        int c = centre_bonus[square_file(s)] + centre_bonus[square_rank(s)];
        pst[PAWN][s] = 2 * c;
        pst[KNIGHT][s] = 4 * c;
        pst[BISHOP][s] = 2 * c;
        pst[ROOK][s] = centre_bonus[square_file(s)];
        pst[QUEEN][s] = c;
        pst[KING][s] = 6 * c;
    }

    // A move from or onto a castle's king or rook square ends that right.
    for (int s = 0; s < 64; s++) castle_mask[s] = ALL_CASTLE_RIGHTS;
    for (const Castle& c : CASTLES) {
        castle_mask[c.king_from] &= ~c.right;
        castle_mask[c.rook_from] &= ~c.right;
    }

    uint64_t state = ZOBRIST_SEED;
    for (int p = 0; p < 12; p++)
        for (int s = 0; s < 64; s++) zobrist_piece[p][s] = next_zobrist(state);
    for (int i = 0; i < 16; i++) zobrist_castle[i] = next_zobrist(state);
    for (int i = 0; i < 8; i++) zobrist_ep[i] = next_zobrist(state);
}

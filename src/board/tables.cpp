#include "board/tables.h"

#include "board/castling.h"

Bitboard diag_mask[64];
Bitboard antidiag_mask[64];
Bitboard file_mask[64];
uint64_t rank_gather[64];
uint64_t file_gather[64];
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
Bitboard adjacent_files[FILE_COUNT];
int32_t pst[6][64];
int32_t castle_mask[64];
uint64_t zobrist_piece[PIECE_CODE_COUNT][SQUARE_COUNT];
uint64_t zobrist_castle[CASTLE_RIGHTS_SETS];
uint64_t zobrist_ep[FILE_COUNT];

namespace {

// On the 0x88 board a rank is 16 wide, so a step off the board sets a bit of 0x88.
constexpr int STEP_0X88_EAST = 1;
constexpr int STEP_0X88_NORTH = 16;
constexpr int OFF_BOARD_0X88 = 0x88;

int to_0x88(int s) { return square_rank(s) * STEP_0X88_NORTH + square_file(s); }
int from_0x88(int i) { return make_square(i % STEP_0X88_NORTH, i / STEP_0X88_NORTH); }

// The on-board squares at the given 0x88 offsets from s.
template <int COUNT>
Bitboard leaper_set(int s, const int (&offsets)[COUNT]) {
    Bitboard set = 0;
    for (int offset : offsets) {
        int target = to_0x88(s) + offset;
        // Stepping west from file a borrows from the rank and leaves bit 8 set; a negative target
        // has bit 0x80 set, so this one test also catches steps below rank 1.
        if ((target & OFF_BOARD_0X88) == 0) set |= square_bb(from_0x88(target));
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
                while ((index & OFF_BOARD_0X88) == 0) {
                    int square = from_0x88(index);
                    set |= square_bb(square);
                    int k = coordinate_is_rank ? square_rank(square) : square_file(square);
                    // The blocker itself is already in the set, so captures are included. From a1
                    // along the rank with o = 4, k = 3 stops the walk: b1, c1 and d1. Coordinates
                    // 0 and 7 never match, as the ray ends there anyway.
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

// The lines through each square, and where the index of each line's occupancy
// is gathered from.
void fill_line_masks() {
    // A diagonal keeps file - rank, an antidiagonal file + rank.
    for (int s = 0; s < 64; s++) {
        diag_mask[s] = antidiag_mask[s] = 0;
        for (int t = 0; t < 64; t++) {
            if (square_file(t) - square_rank(t) == square_file(s) - square_rank(s)) diag_mask[s] |= square_bb(t);
            if (square_file(t) + square_rank(t) == square_file(s) + square_rank(s)) antidiag_mask[s] |= square_bb(t);
        }
        // File b of the square's rank onto the index's lowest bit.
        rank_gather[s] = uint64_t(1) << (INDEX_SHIFT - 1 - FILE_COUNT * square_rank(s));
        file_mask[s] = file_bb(square_file(s));
        file_gather[s] = FILE_GATHER >> square_file(s);
    }
}

// The sliders' attacks by square and line occupancy, their counts, and the
// queen's rays on an empty board.
void fill_slider_attacks() {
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
}

void fill_leaper_attacks() {
    constexpr int N = STEP_0X88_NORTH, E = STEP_0X88_EAST;
    static const int white_pawn[] = {N - E, N + E};
    static const int black_pawn[] = {-N - E, -N + E};
    static const int knight[] = {-2 * N - E, -2 * N + E, -N - 2 * E, -N + 2 * E,
                                 N - 2 * E,  N + 2 * E,  2 * N - E,  2 * N + E};
    static const int king[] = {-N - E, -N, -N + E, -E, E, N - E, N, N + E};
    for (int s = 0; s < 64; s++) {
        pawn_attacks[WHITE][s] = leaper_set(s, white_pawn);
        pawn_attacks[BLACK][s] = leaper_set(s, black_pawn);
        knight_attacks[s] = leaper_set(s, knight);
        king_attacks[s] = leaper_set(s, king);
    }
}

// The evaluation's pawn masks: the files beside each file, and the squares
// ahead of a pawn on its own and the neighbouring files.
void fill_pawn_masks() {
    for (int f = FILE_A; f <= FILE_H; f++) {
        adjacent_files[f] = 0;
        if (f > FILE_A) adjacent_files[f] |= file_bb(f - 1);
        if (f < FILE_H) adjacent_files[f] |= file_bb(f + 1);
    }
    for (int s = 0; s < 64; s++) {
        const int r = square_rank(s);
        const Bitboard files = file_bb(square_file(s)) | adjacent_files[square_file(s)];
        Bitboard ahead_white = 0, ahead_black = 0;
        for (int rank = r + 1; rank <= RANK_8; rank++) ahead_white |= rank_bb(rank);
        for (int rank = RANK_1; rank < r; rank++) ahead_black |= rank_bb(rank);
        passed_mask[WHITE][s] = files & ahead_white;
        passed_mask[BLACK][s] = files & ahead_black;
    }
}

void fill_piece_square_tables() {
    for (int s = 0; s < 64; s++) {
        int c = centre_bonus[square_file(s)] + centre_bonus[square_rank(s)];
        pst[PAWN][s] = 2 * c;
        pst[KNIGHT][s] = 4 * c;
        pst[BISHOP][s] = 2 * c;
        pst[ROOK][s] = centre_bonus[square_file(s)];
        pst[QUEEN][s] = c;
        pst[KING][s] = 6 * c;
    }
}

// A move from or onto a castle's king or rook square ends that right.
void fill_castle_mask() {
    for (int s = 0; s < 64; s++) castle_mask[s] = ALL_CASTLE_RIGHTS;
    for (const Castle& c : CASTLES) {
        castle_mask[c.king_from] &= ~c.right;
        castle_mask[c.rook_from] &= ~c.right;
    }
}

void fill_zobrist_keys() {
    uint64_t state = ZOBRIST_SEED;
    for (auto& keys : zobrist_piece)
        for (uint64_t& key : keys) key = next_zobrist(state);
    for (uint64_t& key : zobrist_castle) key = next_zobrist(state);
    for (uint64_t& key : zobrist_ep) key = next_zobrist(state);
}

}  // namespace

void init_tables() {
    fill_line_masks();
    fill_slider_attacks();
    fill_leaper_attacks();
    fill_pawn_masks();
    fill_piece_square_tables();
    fill_castle_mask();
    fill_zobrist_keys();
}

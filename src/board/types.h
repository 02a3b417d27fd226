// The engine's vocabulary: squares, colours, pieces, moves and bit helpers.
#pragma once

#include <cstdint>

using Bitboard = uint64_t;

// square = rank * 8 + file: a1 = 0, h1 = 7, a8 = 56, h8 = 63
// clang-format off
enum Square : int {
    A1, B1, C1, D1, E1, F1, G1, H1,
    A2, B2, C2, D2, E2, F2, G2, H2,
    A3, B3, C3, D3, E3, F3, G3, H3,
    A4, B4, C4, D4, E4, F4, G4, H4,
    A5, B5, C5, D5, E5, F5, G5, H5,
    A6, B6, C6, D6, E6, F6, G6, H6,
    A7, B7, C7, D7, E7, F7, G7, H7,
    A8, B8, C8, D8, E8, F8, G8, H8,
    NO_SQUARE,
};
// clang-format on
enum File : int { FILE_A = 0, FILE_H = 7 };
constexpr int FILE_COUNT = FILE_H + 1;
enum Rank : int { RANK_1 = 0, RANK_2 = 1, RANK_3 = 2, RANK_6 = 5, RANK_7 = 6, RANK_8 = 7 };

constexpr Bitboard FILE_A_BB = 0x0101010101010101ULL;
constexpr Bitboard FILE_H_BB = FILE_A_BB << FILE_H;
constexpr Bitboard NOT_FILE_A_BB = ~FILE_A_BB;
constexpr Bitboard NOT_FILE_H_BB = ~FILE_H_BB;
constexpr Bitboard RANK_1_BB = 0xFF;
constexpr Bitboard rank_bb(int rank) { return RANK_1_BB << (8 * rank); }
constexpr Bitboard file_bb(int file) { return FILE_A_BB << file; }

// A pawn step forward for white; black's steps are the negatives.
constexpr int PAWN_STEP = 8;

enum Colour : int { WHITE = 0, BLACK = 1 };

// castle_rights bits
enum CastleRight : int {
    WHITE_KING_SIDE = 1,
    WHITE_QUEEN_SIDE = 2,
    BLACK_KING_SIDE = 4,
    BLACK_QUEEN_SIDE = 8,
    ALL_CASTLE_RIGHTS = 15,
};
// Every set of rights, for tables indexed by castle_rights.
constexpr int CASTLE_RIGHTS_SETS = ALL_CASTLE_RIGHTS + 1;

enum PieceType : int { PAWN = 0, KNIGHT = 1, BISHOP = 2, ROOK = 3, QUEEN = 4, KING = 5, NO_TYPE = 6 };

// piece code = type * 2 + colour; the FEN letters in code order
enum Piece : int { EMPTY = 12 };
constexpr const char PIECE_LETTERS[] = "PpNnBbRrQqKk";

enum MoveKind : int {
    NORMAL = 0,
    CASTLE = 1,
    EN_PASSANT = 2,
    DOUBLE_STEP = 3,
    PROMOTE_KNIGHT = 4,
    PROMOTE_BISHOP = 5,
    PROMOTE_ROOK = 6,
    PROMOTE_QUEEN = 7,
};

// move: bits 0-5 from, 6-11 to, 12-14 kind; 0 is "no move"; bit 14 marks a promotion
using Move = int;
constexpr int PROMOTION_BIT = 1 << 14;

constexpr int32_t piece_value[7] = {100, 325, 325, 500, 1000, 0, 0};

// Scores are centipawns for the side to move. Every evaluation lies within
// MATE_BOUND of zero; beyond it a score is a mate, MATE_SCORE - p for mating
// p plies from the root and p - MATE_SCORE for being mated.
constexpr int INFINITE_SCORE = 32767;  // above every score, the largest a table entry holds
constexpr int MATE_SCORE = 32000;
constexpr int MATE_BOUND = 29999;

// A square as a table index, as the bit walks hand it on; 0 to 63 in any build.
// Speed: a register wide, so that indexing with it takes no sign extension as an
// int would.
using SquareIndex = uintptr_t;

constexpr int square_file(int s) { return s & 7; }
constexpr int square_rank(int s) { return s >> 3; }
constexpr int make_square(int file, int rank) { return rank * FILE_COUNT + file; }

// The square that coordinate text such as "e3" begins with, NO_SQUARE if none.
constexpr int square_of_text(const char* text) {
    if (text[0] < 'a' || text[0] > 'a' + FILE_H || text[1] < '1' || text[1] > '1' + RANK_8) return NO_SQUARE;
    return make_square(text[0] - 'a', text[1] - '1');
}

// Speed: with 32-bit registers a 64-bit multiply, shift or bit scan takes several
// instructions or a library call, so some bit tricks work on the two halves
// there instead; both ways give the same numbers. WebAssembly has 32-bit
// pointers but 64-bit integer instructions.
#if defined(__wasm__)
constexpr bool WIDE_REGISTERS = true;
#else
constexpr bool WIDE_REGISTERS = UINTPTR_MAX > 0xFFFFFFFFu;
#endif

// Speed: a variable 64-bit shift is several instructions with 32-bit registers;
// a table lookup there is two loads.
struct SquareBitTable {
    Bitboard bit[64];
};

constexpr SquareBitTable make_square_bit_table() {
    SquareBitTable t{};
    for (int s = 0; s < 64; s++) t.bit[s] = Bitboard(1) << s;
    return t;
}

inline constexpr SquareBitTable square_bits = make_square_bit_table();

constexpr Bitboard square_bb(int s) {
    if constexpr (WIDE_REGISTERS) {
        return Bitboard(1) << s;
    } else {
        return square_bits.bit[s];
    }
}

constexpr int piece_type_of(int piece) { return piece >> 1; }
constexpr int colour_of(int piece) { return piece & 1; }
constexpr int make_piece(int type, int colour) { return type * 2 + colour; }

// Tables by piece code and square.
constexpr int PIECE_CODE_COUNT = make_piece(KING, BLACK) + 1;
constexpr int SQUARE_COUNT = H8 + 1;

constexpr int move_from(Move m) { return m & 63; }
constexpr int move_to(Move m) { return (m >> 6) & 63; }
constexpr int move_kind(Move m) { return m >> 12; }
constexpr bool is_promotion(Move m) { return (m & PROMOTION_BIT) != 0; }
constexpr Move make_move_code(int from, int to, int kind) { return from | (to << 6) | (kind << 12); }

// The piece type a promotion makes, and the promotion kind that makes a type.
constexpr int promotion_type(Move m) { return move_kind(m) - PROMOTE_KNIGHT + KNIGHT; }
constexpr int promotion_kind(int type) { return type - KNIGHT + PROMOTE_KNIGHT; }

// The en-passant square of a pawn that has just stepped two ranks to s, or, given
// an en-passant square, where that pawn stands: each is the other one rank over.
constexpr int en_passant_pair(int s) { return s ^ PAWN_STEP; }

// Index of the lowest set bit, by the De Bruijn multiplication; b must not be 0.
constexpr uint64_t DEBRUIJN = 0x0218A392CD3D5DBFULL;

struct DebruijnTable {
    int index[64];
};

constexpr DebruijnTable make_debruijn_table() {
    DebruijnTable t{};
    for (int i = 0; i < 64; i++) t.index[(DEBRUIJN << i) >> 58] = i;
    return t;
}

inline constexpr DebruijnTable debruijn_index = make_debruijn_table();

// The portable bit scan and bit count: what a build without the processor's
// instructions runs, and what tests/board/types_test.cpp holds the instructions
// to where a build has them.
constexpr int first_bit_portable(Bitboard b) { return debruijn_index.index[((b & (0 - b)) * DEBRUIJN) >> 58]; }

inline SquareIndex first_bit(Bitboard b) {
#if defined(__GNUC__) && defined(__x86_64__)
    // The builtin's int would take a sign extension before every table lookup.
    // A processor without tzcnt runs it as bsf, which gives the same for b != 0.
    SquareIndex s;
    asm("tzcnt %1, %0" : "=r"(s) : "rm"(b) : "cc");
    return s;
#elif defined(__GNUC__)
    if constexpr (WIDE_REGISTERS) {
        return SquareIndex(__builtin_ctzll(b));
    } else {
        const uint32_t low = uint32_t(b);
        return low ? __builtin_ctz(low) : 32 + __builtin_ctz(uint32_t(b >> 32));
    }
#else
    return first_bit_portable(b);
#endif
}

constexpr Bitboard clear_lowest_bit(Bitboard b) { return b & (b - 1); }

inline SquareIndex first_bit_32(uint32_t b) {
#if defined(__GNUC__)
    return __builtin_ctz(b);
#else
    return first_bit_portable(b);
#endif
}

// Calls visit(s) for every square s of b, in ascending order. Speed: with
// 32-bit registers each half is walked apart, in 32-bit steps.
template <class Visit>
[[gnu::always_inline]] inline void for_each_square(Bitboard b, Visit&& visit) {
    if constexpr (WIDE_REGISTERS) {
        for (; b; b = clear_lowest_bit(b)) visit(first_bit(b));
    } else {
        for (uint32_t low = uint32_t(b); low; low &= low - 1) visit(first_bit_32(low));
        for (uint32_t high = uint32_t(b >> 32); high; high &= high - 1) visit(32 + first_bit_32(high));
    }
}

constexpr int popcount_portable(Bitboard b) {
    b = b - ((b >> 1) & 0x5555555555555555ULL);
    b = (b & 0x3333333333333333ULL) + ((b >> 2) & 0x3333333333333333ULL);
    b = (b + (b >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return int((b * 0x0101010101010101ULL) >> 56);
}

// Speed: without the processor's instruction the compiler's builtin is a library call,
// slower than the bit count above. Every 64-bit ARM processor has one (cnt),
// and WebAssembly has i64.popcnt.
inline int popcount(Bitboard b) {
#if defined(__POPCNT__) || defined(__aarch64__) || defined(__wasm__)
    return __builtin_popcountll(b);
#elif UINTPTR_MAX > 0xFFFFFFFFu
    return popcount_portable(b);
#else
    // Speed: with 32-bit registers each 64-bit step costs two or three; the halves are
    // counted apart and their byte sums (at most 16 each) added before one multiply.
    uint32_t low = uint32_t(b), high = uint32_t(b >> 32);
    low -= (low >> 1) & 0x55555555u;
    high -= (high >> 1) & 0x55555555u;
    low = (low & 0x33333333u) + ((low >> 2) & 0x33333333u);
    high = (high & 0x33333333u) + ((high >> 2) & 0x33333333u);
    const uint32_t bytes = ((low + (low >> 4)) & 0x0F0F0F0Fu) + ((high + (high >> 4)) & 0x0F0F0F0Fu);
    return int((bytes * 0x01010101u) >> 24);
#endif
}

// A colour never holds more pieces than this, which bounds every move list.
constexpr int MAX_PIECES_PER_COLOUR = 16;
// No piece has more moves than a queen's 27 (a pawn has 12 at most).
constexpr int MOST_MOVES_OF_A_PIECE = 27;
// Room for every move of any accepted position in one list.
constexpr int MAX_MOVES = MAX_PIECES_PER_COLOUR * MOST_MOVES_OF_A_PIECE;

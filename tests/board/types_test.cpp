// The shared vocabulary: piece codes, the move encoding and the bit helpers.
#include "board/types.h"

#include <gtest/gtest.h>

#include <cstring>

#include "fixtures.h"

namespace {

// Pins the integer layouts of moves and pieces and the results of the bit helpers, first on worked
// values and then in sweeps over whole ranges. Moves are packed and unpacked again, piece codes
// are held against their letters and values, and the bit helpers against known answers and their
// portable twins. The tests share no state and need no position.
TEST(BoardTypesTest, MoveCodesMatchWorkedExamples) {
    struct Row {
        const char* name;
        Move actual;
        int expected;
    };
    // A code is from + 64 * to + 4096 * kind, with a1 as square 0. The first row is 52 + 64 * 60 +
    // 4096 * 7 = 32564, and castling has kind 1, so e1g1 gives 4 + 384 + 4096 = 4484.
    const Row rows[] = {
        {"e7e8 promoting to a queen", mv("e7e8", PROMOTE_QUEEN), 32564},
        {"e2e4 double step", mv("e2e4", DOUBLE_STEP), 14092},
        {"white king side castling", mv("e1g1", CASTLE), 4484},
        {"white queen side castling", mv("e1c1", CASTLE), 4228},
        {"black king side castling", mv("e8g8", CASTLE), 8124},
        {"black queen side castling", mv("e8c8", CASTLE), 7868},
    };
    for (const Row& row : rows) EXPECT_EQ(row.actual, row.expected) << row.name;
    EXPECT_TRUE(is_promotion(mv("e7e8", PROMOTE_QUEEN))) << "bit 14 marks a promotion";
}

TEST(BoardTypesTest, MoveAccessorsInvertTheEncodingProperty) {
    for (int from = 0; from < 64; from++)
        for (int to = 0; to < 64; to++)
            for (int kind = NORMAL; kind <= PROMOTE_QUEEN; kind++) {
                const Move m = make_move_code(from, to, kind);
                ASSERT_EQ(move_from(m), from);
                ASSERT_EQ(move_to(m), to);
                ASSERT_EQ(move_kind(m), kind);
                ASSERT_EQ(is_promotion(m), kind >= PROMOTE_KNIGHT) << "kind " << kind;
                // The largest code is 63 + 64 * 63 + 4096 * 7 = 32767.
                ASSERT_LT(m, 1 << 15) << "a move fits in 15 bits";
            }
}

TEST(BoardTypesTest, PieceCodesFollowTheLetterString) {
    EXPECT_STREQ(PIECE_LETTERS, "PpNnBbRrQqKk");
    for (int piece = 0; piece < 12; piece++) {
        EXPECT_EQ(make_piece(piece_type_of(piece), colour_of(piece)), piece) << PIECE_LETTERS[piece];
        // White letters sit at even codes and black ones at odd codes: code 3 is 'n', a black
        // knight.
        EXPECT_EQ(colour_of(piece), std::strchr("pnbrqk", PIECE_LETTERS[piece]) ? BLACK : WHITE)
            << PIECE_LETTERS[piece];
    }
    EXPECT_EQ(piece_type_of(EMPTY), NO_TYPE) << "an empty square has no type";
    const int values[7] = {100, 325, 325, 500, 1000, 0, 0};
    for (int t = PAWN; t <= NO_TYPE; t++) EXPECT_EQ(piece_value[t], values[t]) << "piece_value of type " << t;
}

TEST(BoardTypesTest, BitHelpersMatchWorkedExamples) {
    EXPECT_EQ(first_bit(square_bb(63)), 63) << "only bit 63";
    EXPECT_EQ(first_bit(square_bb(0) | square_bb(63)), 0) << "bits 0 and 63";
    const int first_entries[8] = {0, 1, 2, 7, 3, 13, 8, 19};
    for (int i = 0; i < 8; i++) EXPECT_EQ(debruijn_index.index[i], first_entries[i]) << "debruijn_index[" << i << "]";
    // 0x50 has bits 4 and 6 set, so only bit 6 remains.
    EXPECT_EQ(clear_lowest_bit(0x50ULL), 0x40ULL);
    EXPECT_EQ(popcount(0), 0);
    EXPECT_EQ(popcount(~0ULL), 64);
}

// The builtin and the table-driven versions must agree wherever the builtins exist.
TEST(BoardTypesTest, PortableBitHelpersAgreeWithBuiltinsProperty) {
    for (int s = 0; s < 64; s++) {
        ASSERT_EQ(first_bit_portable(square_bb(s)), s) << "single bit " << s;
        ASSERT_EQ(first_bit(square_bb(s)), s) << "single bit " << s;
    }
    uint64_t b = 0x243F6A8885A308D3ULL;
    for (int i = 0; i < 2000; i++) {
        b = b * 6364136223846793005ULL + 1442695040888963407ULL;
        // Even rounds keep a bit only where three shifted copies agree, which gives sparse samples
        // whose five lowest bits are clear.
        const uint64_t sample = i % 2 ? b : b & (b >> 7) & (b << 5);
        // Zero has no first bit to compare.
        if (sample == 0) continue;
        ASSERT_EQ(first_bit_portable(sample), first_bit(sample)) << std::hex << sample;
        ASSERT_EQ(popcount_portable(sample), popcount(sample)) << std::hex << sample;
    }
}

}  // namespace

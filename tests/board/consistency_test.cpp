// position_is_consistent is the oracle of the make/unmake and perft checks, so
// it must notice a fault in any one incremental field.
#include <gtest/gtest.h>

#include <functional>

#include "fixtures.h"

namespace {

TEST(BoardConsistencyTest, NoticesAFaultInAnyOneField) {
    struct Row {
        const char* name;
        // Damages one field of a sound position and leaves the rest alone, so the check has to
        // find the mismatch by comparison.
        std::function<void(Position&)> spoil;
    };
    // In the initial position e2 holds a white pawn and e4 is empty, so ^= on the e2 bit takes the
    // pawn out of a set it belongs to, and |= adds it to one it does not.
    const int e2 = square_of("e2"), e4 = square_of("e4");
    // The earlier rows set two records of the same fact against each other, such as board against
    // the bitboards or side against the key; the last four hold values outside the permitted
    // range, such as side 2.
    const Row rows[] = {
        {"a white pawn missing from colour_bb", [=](Position& p) { p.colour_bb[WHITE] ^= square_bb(e2); }},
        {"a square in both colours", [=](Position& p) { p.colour_bb[BLACK] |= square_bb(e2); }},
        {"a pawn missing from type_bb", [=](Position& p) { p.type_bb[PAWN] ^= square_bb(e2); }},
        {"a square in two types", [=](Position& p) { p.type_bb[KNIGHT] |= square_bb(e2); }},
        {"a piece on the board but in no bitboard", [=](Position& p) { p.board[e4] = make_piece(PAWN, WHITE); }},
        {"a piece of the wrong colour on the board", [=](Position& p) { p.board[e2] = make_piece(PAWN, BLACK); }},
        {"an empty board square under a bitboard bit", [=](Position& p) { p.board[e2] = EMPTY; }},
        {"king_square off the king", [](Position& p) { p.king_square[BLACK] = D8; }},
        {"material off by a pawn", [](Position& p) { p.material[WHITE] -= piece_value[PAWN]; }},
        {"pst_sum off by one", [](Position& p) { p.pst_sum[BLACK] += 1; }},
        {"a stale key", [](Position& p) { p.key ^= 1; }},
        {"the side flipped without the key", [](Position& p) { p.side ^= 1; }},
        {"castling rights changed without the key",
         [](Position& p) { p.castle_rights = ALL_CASTLE_RIGHTS & ~BLACK_QUEEN_SIDE; }},
        {"an en-passant square without its key", [](Position& p) { p.ep_square = E3; }},
        {"no such side", [](Position& p) { p.side = 2; }},
        {"no such rights", [](Position& p) { p.castle_rights = ALL_CASTLE_RIGHTS + 1; }},
        {"no such square", [](Position& p) { p.ep_square = NO_SQUARE + 1; }},
        {"a negative history count", [](Position& p) { p.key_count = -1; }},
    };
    const Position start = position_of(START_FEN);
    // Without this a check that refused everything would pass the loop below.
    ASSERT_TRUE(position_is_consistent(start));
    for (const Row& row : rows) {
        // A fresh copy for each row keeps the faults from adding up, so a failure points to one
        // field.
        Position pos = start;
        row.spoil(pos);
        EXPECT_FALSE(position_is_consistent(pos)) << row.name;
    }
}

}  // namespace

// The static exchange evaluation and the capture test built on it.
#include <gtest/gtest.h>

#include "../board/board_helpers.h"
#include "movegen/picker.h"

namespace {

using board_test::find_move;
using board_test::position_of;

TEST(ExchangeTest, GainListsAndCaptureVerdicts) {
    struct Row {
        const char* name;
        const char* fen;
        const char* move;
        int exchange;
        bool good;
    };
    const Row rows[] = {
        {"queen takes a pawn defended by a pawn: 100, 900", "4k3/8/2p5/3p4/8/8/8/3QK3 w - -", "d1d5", -900, false},
        {"rook takes a bishop defended by a pawn: 325, 175", "4k3/8/2p5/3b4/8/8/8/3RK3 w - -", "d1d5", -175, false},
        {"promotion onto a square a rook covers: 0, 100", "r6k/4P3/8/8/8/8/8/7K w - -", "e7e8q", -100, false},
        {"a rook behind joins through the vacated square: 0, 100, 400", "r6k/4P3/8/8/8/8/8/4R2K w - -", "e7e8q", 0,
         true},
        {"queen takes a pawn only the king defends, a bishop behind: 100, 900, 32767",
         "4k3/5p2/8/8/2B5/5Q2/8/4K3 w - -", "f3f7", 100, true},
        {"an undefended pawn", "4k3/8/8/3p4/8/8/8/3QK3 w - -", "d1d5", 100, true},
        {"a rook battery wins the defended pawn", "3rk3/8/8/3p4/8/8/3R4/3RK3 w - -", "d2d5", 100, true},
        {"a lone rook loses itself for the pawn", "3rk3/8/8/3p4/8/8/3R4/4K3 w - -", "d2d5", -400, false},
        {"a queen behind the recapturing bishop joins the exchange", "7k/8/1n3n2/3p4/8/1B6/Q7/3R3K w - -", "d1d5", -75,
         false},
        {"the cheapest defender recaptures first", "3qk3/8/2p5/3n4/8/1B6/8/3RK3 w - -", "d1d5", -175, false},
        {"knight takes a defended rook is good", "4k3/8/2p5/3r4/8/4N3/8/4K3 w - -", "e3d5", 175, true},
        {"bishop takes a defended knight is an even trade", "4k3/8/2p5/3n4/8/8/6B1/4K3 w - -", "g2d5", 0, true},
        {"king takes a defended pawn: good by value alone", "4k3/8/8/8/5p2/4p3/3K4/8 w - -", "d2e3", -32767, true},
        {"en passant onto a defended square is good", "4k3/2p5/8/3pP3/8/8/8/4K3 w - d6", "e5d6", -100, true},
        {"black queen takes a pawn defended by a pawn", "3qk3/8/8/8/8/3P4/2P5/4K3 b - -", "d8d3", -900, false},
    };
    for (const Row& row : rows) {
        const Position pos = position_of(row.fen);
        const Move m = find_move(pos, row.move);
        ASSERT_NE(m, 0) << row.name << ": " << row.move << " is not generated";
        EXPECT_EQ(static_exchange(pos, move_from(m), move_to(m)), row.exchange) << row.name;
        EXPECT_EQ(is_good_capture(pos, m), row.good) << row.name;
    }
}

}  // namespace

// The static exchange evaluation and the capture test built on it.
#include <gtest/gtest.h>

#include "move_lists.h"
#include "movegen/exchange.h"
#include "movegen/movegen.h"

namespace {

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
        {"the queen's recapture opens the rook behind it: 100, 325, 325, 1000, 1000",
         "3q2k1/8/5n2/3p4/8/2N5/3Q4/3R2K1 w - -", "c3d5", 100, true},
        {"the cheapest defender recaptures first", "3qk3/8/2p5/3n4/8/1B6/8/3RK3 w - -", "d1d5", -175, false},
        {"knight takes a defended rook is good", "4k3/8/2p5/3r4/8/4N3/8/4K3 w - -", "e3d5", 175, true},
        {"bishop takes a defended knight is an even trade", "4k3/8/2p5/3n4/8/8/6B1/4K3 w - -", "g2d5", 0, true},
        {"king takes a defended pawn: good by value alone", "4k3/8/8/8/5p2/4p3/3K4/8 w - -", "d2e3", -32767, true},
        {"en passant onto a defended square is good", "4k3/2p5/8/3pP3/8/8/8/4K3 w - d6", "e5d6", -100, true},
        {"black queen takes a pawn defended by a pawn", "3qk3/8/8/8/8/3P4/2P5/4K3 b - -", "d8d3", -900, false},
        {"pawn takes a knight a pawn defends: 325, 100", "4k3/8/2p5/3n4/4P3/8/8/4K3 w - -", "e4d5", 225, true},
        {"a bishop behind the capturing pawn takes back: 325, 100, 100", "4k3/8/2p5/3n4/4P3/5B2/8/4K3 w - -", "e4d5",
         325, true},
        {"doubled rooks against one defender: 500, 500, 500", "3rk3/3r4/8/3R4/8/8/8/3RK3 b - -", "d7d5", 500, true},
        {"the king recaptures only where no attacker is left: 100, 325", "8/8/4k3/3p4/8/8/6B1/4K3 w - -", "g2d5", -225,
         false},
        {"a queen behind the only defender takes back once it has taken: 100, 325, 325",
         "7k/8/8/3p4/4b3/2N2Q2/8/K7 w - -", "c3d5", 100, true},
        {"a pawn's recapture uncovers the bishop behind it: 500, 1000, 500, 100", "3r3k/8/8/3r4/4P3/5b2/8/K2Q4 w - -",
         "d1d5", -100, false},
    };
    for (const Row& row : rows) {
        const Position pos = position_of(row.fen);
        const Move m = find_move(pos, row.move);
        ASSERT_NE(m, 0) << row.name << ": " << row.move << " is not generated";
        EXPECT_EQ(static_exchange(pos, move_from(m), move_to(m)), row.exchange) << row.name;
        EXPECT_EQ(is_good_capture(pos, m), row.good) << row.name;
    }
}

// The capture test's shortcuts must give the verdict of the full exchange
// wherever they decide, on every capture of trees full of exchanges.
TEST(ExchangeTest, ShortcutsAgreeWithTheFullExchangeOnEveryCapture) {
    const char* extra[] = {
        "3qk3/8/2p5/3n4/8/1B6/Q7/3RK3 w - -",
        "7k/8/1n3n2/3p4/8/1B6/Q7/3R3K w - -",
        "r2qk2r/1b1n1pb1/p2p1np1/1p2p3/3PP3/1BN1BN2/PPQ2PPP/R4RK1 w kq -",
        "2r2rk1/1q2bppp/p2p1n2/1p1Pp3/4P3/1N2BP2/PPPQ2PP/2KR3R b - -",
    };
    int captures = 0;
    auto check = [&captures](const Position& pos, const std::vector<Move>& path) {
        Move list[MAX_MOVES];
        const Move* end = generate_captures(pos, list);
        for (const Move* m = list; m != end; m++) {
            const int from = move_from(*m), to = move_to(*m);
            const int victim = piece_type_of(pos.board[to]), mover = piece_type_of(pos.board[from]);
            // A victim worth at least as much as the mover cannot lose material, since even losing
            // the mover leaves 0 or more. The first two conditions must come before the exchange,
            // because king captures and en passant can be good with a negative exchange.
            const bool good = piece_value[victim] >= piece_value[mover] || move_kind(*m) == EN_PASSANT ||
                              static_exchange(pos, from, to) >= 0;
            captures++;
            // A failed assertion leaves only this lambda, so the walk goes on to the next
            // position.
            ASSERT_EQ(is_good_capture(pos, *m), good) << path_text(path) << " " << move_code_text(*m);
        }
    };
    for (const NamedFen& f : PERFT_POSITIONS) {
        Position pos = position_of(f.fen);
        walk_legal_tree(pos, 3, check);
    }
    for (const char* fen : extra) {
        Position pos = position_of(fen);
        walk_legal_tree(pos, 2, check);
    }
    // Without a lower bound the test would pass even if the walks reached no captures.
    EXPECT_GT(captures, 100000) << captures;
}

}  // namespace

// Attack detection: is_attacked and attacks_from on worked examples, the two
// agreeing with each other on every square of many positions, and the legality
// shortcuts taken before a move is made agreeing with the test after it.
#include <gtest/gtest.h>

#include <string>

#include "board/make_move.h"
#include "move_lists.h"
#include "movegen/legality.h"
#include "square_sets.h"

namespace {

TEST(AttackTest, IsAttackedMatchesWorkedExamples) {
    struct Row {
        const char* name;
        const char* fen;
        const char* square;
        int colour;
        bool expected;
    };
    const Row rows[] = {
        {"f3 by white in the initial position", START_FEN, "f3", WHITE, true},
        {"f3 by black in the initial position", START_FEN, "f3", BLACK, false},
        {"e4 by white in the initial position", START_FEN, "e4", WHITE, false},
        {"e4 by black in the initial position", START_FEN, "e4", BLACK, false},
        {"the first blocker on a file is attacked", "7k/8/8/8/n7/8/8/R6K w - -", "a4", WHITE, true},
        {"nothing behind the blocker", "7k/8/8/8/n7/8/8/R6K w - -", "a5", WHITE, false},
        {"nor further behind it", "7k/8/8/8/n7/8/8/R6K w - -", "a8", WHITE, false},
        {"a square holding the attacker's own piece counts", "7k/8/8/8/n7/8/8/R6K w - -", "h1", WHITE, true},
        {"a white pawn attacks diagonally forward", "7k/8/8/8/8/8/4P3/K7 w - -", "f3", WHITE, true},
        {"not straight ahead", "7k/8/8/8/8/8/4P3/K7 w - -", "e3", WHITE, false},
        {"not backwards", "7k/8/8/8/8/8/4P3/K7 w - -", "d1", WHITE, false},
        {"a black pawn attacks towards rank 1", "7k/8/8/8/8/4p3/8/K7 w - -", "d2", BLACK, true},
        {"a pawn on the a-file does not reach the h-file", "7k/8/8/8/P7/8/8/4K3 w - -", "h4", WHITE, false},
        {"a queen attacks along a diagonal", "7k/8/8/8/8/8/8/Q3K3 w - -", "h8", WHITE, true},
        {"a bishop does not attack along a file", "7k/8/8/8/8/8/8/B3K3 w - -", "a8", WHITE, false},
        {"a king next to the enemy king attacks it", "8/8/8/3kK3/8/8/8/8 w - -", "d5", WHITE, true},
        {"and is attacked by it", "8/8/8/3kK3/8/8/8/8 w - -", "e5", BLACK, true},
    };
    for (const Row& row : rows) {
        const Position pos = position_of(row.fen);
        EXPECT_EQ(is_attacked(pos, square_of(row.square), row.colour), row.expected) << row.name;
    }
}

TEST(AttackTest, AttacksFromMatchesWorkedExamples) {
    struct Row {
        const char* name;
        const char* fen;
        const char* square;
        const char* expected;
    };
    const Row rows[] = {
        {"an empty square attacks nothing", START_FEN, "e4", ""},
        {"a pawn's capture squares, empty or not", START_FEN, "e2", "d3 f3"},
        {"a black pawn attacks towards rank 1", START_FEN, "a7", "b6"},
        {"a knight", START_FEN, "g1", "e2 f3 h3"},
        {"a rook on d4 on an otherwise empty board", "7k/8/8/8/3R4/8/8/K7 w - -", "d4",
         "d1 d2 d3 a4 b4 c4 e4 f4 g4 h4 d5 d6 d7 d8"},
        {"a queen stops at the first piece of either colour", "7k/8/8/8/8/8/3P4/3QK3 w - -", "d1",
         "a1 b1 c1 e1 c2 d2 e2 b3 f3 a4 g4 h5"},
        {"a bishop", "7k/8/8/8/8/8/3p4/2B1K3 w - -", "c1", "b2 d2 a3"},
        {"a king", START_FEN, "e8", "d7 e7 f7 d8 f8"},
    };
    for (const Row& row : rows) {
        const Position pos = position_of(row.fen);
        EXPECT_EQ(squares_text(attacks_from(pos, square_of(row.square))), squares_text(squares_bb(row.expected)))
            << row.name;
    }
}

// A square is attacked by a colour exactly when one of that colour's pieces has
// it in its attack set, and in_check is that test on the king's square.
TEST(AttackTest, IsAttackedAgreesWithAttacksFromProperty) {
    for (const NamedFen& root : PERFT_POSITIONS) {
        Position pos = position_of(root.fen);
        bool failed = false;
        walk_legal_tree(pos, 2, [&](const Position& node, const std::vector<Move>& path) {
            if (failed) return;
            Bitboard attacked[2] = {0, 0};
            for (int s = 0; s < 64; s++)
                if (node.board[s] != EMPTY) attacked[colour_of(node.board[s])] |= attacks_from(node, s);
            for (int c = WHITE; c <= BLACK; c++)
                for (int s = 0; s < 64; s++)
                    if (is_attacked(node, s, c) != bool((attacked[c] >> s) & 1)) {
                        failed = true;
                        ADD_FAILURE() << root.name << " after " << path_text(path) << ": square " << square_name(s)
                                      << " by colour " << c << ": is_attacked says " << is_attacked(node, s, c);
                        return;
                    }
            const bool check = (attacked[node.side ^ 1] >> node.king_square[node.side]) & 1;
            EXPECT_EQ(in_check(node), check) << root.name << " after " << path_text(path);
        });
    }
}

// The search's test before the make holds to the test after it: a move it
// calls illegal is, one it calls legal is, and a king step is always decided
// before; the checkers are exactly what in_check sees, and the check after a
// move is found from where the piece lands and the squares that may uncover one.
TEST(AttackTest, LegalityShortcutsAgreeWithTheTestAfterTheMove) {
    const char* extra[] = {
        "4k3/8/8/8/1b6/8/3P4/4K3 w - -",    // a bishop check that can be blocked
        "4k3/8/8/8/8/5n2/8/r3K3 w - -",     // double check
        "8/8/8/2k5/3Pp3/8/8/4K3 b - d3",    // a pawn check answered en passant
        "4k3/8/8/8/8/8/3q4/4K3 w - -",      // a queen the king must take or flee
        FOOLS_MATE,                         // checkmated: no move is legal
        "4k3/8/8/b7/8/8/3P4/4K3 w - -",     // a pawn pinned on a diagonal
        "4k3/8/8/8/8/8/8/r2NK3 w - -",      // a knight pinned on the king's rank
        "4k3/4r3/8/8/8/8/4B3/4K3 w - -",    // a bishop pinned on the king's file
        "8/1P6/1k6/8/8/8/8/4K3 w - -",      // a promotion that checks through the square it left
        "4k3/8/8/8/4N3/8/8/4R1K1 w - -",    // a knight that uncovers the rook's check
        "4k3/8/8/4B3/4N3/8/8/4R1K1 w - -",  // a knight behind a bishop, uncovering nothing
        "8/8/8/3k4/8/8/4P3/4K3 w - -",      // a double step that checks
    };
    int moves = 0, skipped = 0, surely_legal = 0;
    auto check = [&](const Position& root, const std::vector<Move>& path) {
        Position pos = root;
        const Bitboard checking = checkers(pos);
        ASSERT_EQ(checking != 0, in_check(pos)) << path_text(path);
        const PreMakeTest before_make = pre_make_test(pos, checking);
        const CheckSquares check_reach = check_squares(pos);
        for (Move m : pseudo_legal_moves(pos)) {
            const bool king_step = move_from(m) == pos.king_square[pos.side] && move_kind(m) == NORMAL;
            const KnownLegality known = legality_before_make(pos, before_make, m);
            UndoInfo undo;
            make_move(pos, m, undo);
            const bool legal = !mover_left_in_check(pos);
            if (legal) {
                ASSERT_EQ(in_check_after(pos, m, check_reach), in_check(pos))
                    << path_text(path) << " " << move_code_text(m);
            }
            unmake_move(pos, m, undo);
            moves++;
            if (king_step) {
                ASSERT_NE(known, TEST_AFTER_MAKE) << path_text(path) << " " << move_code_text(m);
            }
            if (known == ILLEGAL) {
                ASSERT_FALSE(legal) << path_text(path) << " " << move_code_text(m);
                skipped++;
            } else if (known == LEGAL) {
                ASSERT_TRUE(legal) << path_text(path) << " " << move_code_text(m);
                surely_legal++;
            }
        }
    };
    for (const NamedFen& f : PERFT_POSITIONS) {
        Position pos = position_of(f.fen);
        walk_legal_tree(pos, 3, check);
    }
    for (const char* fen : extra) {
        Position pos = position_of(fen);
        walk_legal_tree(pos, 3, check);
    }
    EXPECT_GT(skipped, 10000) << skipped << " of " << moves;
    EXPECT_GT(surely_legal, 100000) << surely_legal << " of " << moves;
}

}  // namespace

// Capture and quiet move generation: the exact lists and their order, castling
// conditions, and the split of pseudo-legal moves between the two generators.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "move_lists.h"

namespace {

// One row: a label, a position, and the text moves_text must give for the generated list. The text
// is compared whole, so two swapped moves fail just as a missing one does; "" stands for an empty
// list.
struct ListRow {
    const char* name;
    const char* fen;
    const char* expected;
};

// Pawn captures go by direction before square: with pawns on b4 and d5 the list opens d5c6 b4c5,
// since captures toward the a-file come first and those toward the h-file after. Promotions
// without a capture belong to this list too, so b7 with b8 empty adds b7b8 in four kinds, and with
// b8 held adds none.
TEST(MovegenTest, CaptureListsInGenerationOrder) {
    // The four rows with a- and h-file pawns guard the board edge. Counting squares rank by rank
    // from a1 = 0, a diagonal step from a5 is 32 + 7 = 39, which is h5, and from h4 it is 31 + 9 =
    // 40, which is a6. An enemy knight stands on each such square, so a step that wrapped round
    // would show up as a move.
    const ListRow rows[] = {
        {"the initial position has none", START_FEN, ""},
        {"b7 takes on a8, on c8, then advances, queen to knight each", "n1n1k3/1P6/8/8/8/8/8/4K3 w - -",
         "b7a8q b7a8r b7a8b b7a8n b7c8q b7c8r b7c8b b7c8n b7b8q b7b8r b7b8b b7b8n"},
        {"a black pawn on the second rank: toward the a-file first, then ahead", "4k3/8/8/8/8/8/4p3/3N1N1K b - -",
         "e2d1q e2d1r e2d1b e2d1n e2f1q e2f1r e2f1b e2f1n e2e1q e2e1r e2e1b e2e1n"},
        {"b8 held by an own piece and nothing to take", "1N2k3/1P6/8/8/8/8/8/4K3 w - -", ""},
        {"b8 held by an enemy piece and nothing to take", "1n2k3/1P6/8/8/8/8/8/4K3 w - -", ""},
        {"a white pawn on a5 does not take on h5", "4k3/8/8/P6n/8/8/8/4K3 w - -", ""},
        {"a white pawn on h4 does not take on a6", "4k3/8/n7/8/7P/8/8/4K3 w - -", ""},
        {"a black pawn on h5 does not take on a5", "4k3/8/8/N6p/8/8/8/4K3 b - -", ""},
        {"a black pawn on a4 does not take on h2", "4k3/8/8/8/p7/8/7N/4K3 b - -", ""},
        {"en passant after the other pawn captures, higher file first, before the knight",
         "4k3/8/2n5/2nPpP2/1P6/7p/8/4K1N1 w - e6", "d5c6 b4c5 f5e6(ep) d5e6(ep) g1h3"},
        {"black en passant, higher file first", "4k3/8/8/8/2pPp3/8/8/4K3 b - d3", "e4d3(ep) c4d3(ep)"},
        {"no en-passant square, no en-passant move", "4k3/8/8/3pP3/8/8/8/4K3 w - -", ""},
        {"pawn, knight, bishop, rook, queen, king, in that order", "7k/8/8/1B6/8/3p1Q2/1NK1P3/3R4 w - -",
         "e2d3 b2d3 b5d3 d1d3 f3d3 c2d3"},
        {"the king of the side not to move is listed like any piece", "4k3/8/8/8/8/8/8/4RK2 w - -", "e1e8"},
        {"one capture: a1 takes d1", "7k/8/8/8/8/P6K/8/R2n4 w - -", "a1d1"},
    };
    for (const ListRow& row : rows) EXPECT_EQ(moves_text(captures_of(position_of(row.fen))), row.expected) << row.name;
}

// The second row puts queen, rook and bishop on b2, c2 and d2, yet the bishop moves first: piece
// type decides before from-square, then ascending target. In the e7 row e8 is empty, but e7e8 is
// absent because a step onto the last rank is a promotion and is listed with the captures.
TEST(MovegenTest, QuietListsInGenerationOrder) {
    const ListRow rows[] = {
        {"the initial position: double steps, single steps, then knights", START_FEN,
         "a2a4(double) b2b4(double) c2c4(double) d2d4(double) e2e4(double) f2f4(double) g2g4(double) "
         "h2h4(double) a2a3 b2b3 c2c3 d2d3 e2e3 f2f3 g2g3 h2h3 b1a3 b1c3 g1f3 g1h3"},
        {"pawns, then bishops, rooks, queens and the king, targets ascending", "7k/8/8/8/8/1P1P4/PQRB4/K7 w - -",
         "a2a4(double) a2a3 b3b4 d3d4 d2c1 d2e1 d2c3 d2e3 d2b4 d2f4 d2a5 d2g5 d2h6 c2c1 c2c3 c2c4 c2c5 c2c6 "
         "c2c7 c2c8 b2b1 b2c1 b2a3 b2c3 b2d4 b2e5 b2f6 b2g7 a1b1"},
        {"a pawn on the seventh rank has no quiet move", "7k/4P3/8/8/8/8/8/K7 w - -", "a1b1 a1a2 a1b2"},
        {"d7 blocked two squares ahead steps once", "4k3/3p4/8/3N4/8/8/8/K7 b - -", "d7d6 e8e7 e8f7 e8d8 e8f8"},
        {"d7 blocked right ahead does not move", "4k3/3p4/3N4/8/8/8/8/K7 b - -", "e8e7 e8f7 e8d8 e8f8"},
        {"a knight hemmed in by its own pieces adds nothing", "7k/8/8/8/8/1P6/2P5/N6K w - -",
         "c2c4(double) c2c3 b3b4 h1g1 h1g2 h1h2"},
    };
    for (const ListRow& row : rows)
        EXPECT_EQ(moves_text(quiet_moves_of(position_of(row.fen))), row.expected) << row.name;
}

// The king's square and the square it crosses must be safe and the squares
// between king and rook empty; the landing square and b1/b8 need not be safe.
TEST(MovegenTest, CastlingNeedsRightEmptySquaresAndSafeTransit) {
    // listed says whether the castling move must be in the quiet list, not whether it is legal.
    struct Row {
        const char* name;
        const char* fen;
        const char* move;
        bool listed;
    };
    // Knights on h3 and a2 attack g1 and c1, where the king would land, yet castling is still
    // listed: the list is pseudo-legal, and a king left in check is rejected later. An attack on
    // f1 or d1 has to be caught by the generator itself, because the king only passes over that
    // square.
    const Row rows[] = {
        {"white king side", "4k3/8/8/8/8/8/8/4K2R w K -", "e1g1", true},
        {"f1 attacked by a bishop", "4k3/8/8/8/8/8/6b1/4K2R w K -", "e1g1", false},
        {"only g1 attacked", "4k3/8/8/8/8/7n/8/4K2R w K -", "e1g1", true},
        {"the king in check", "4k3/8/8/8/8/8/8/r3K2R w K -", "e1g1", false},
        {"f1 held by an own piece", "4k3/8/8/8/8/8/8/4KB1R w K -", "e1g1", false},
        {"g1 held by an enemy piece", "4k3/8/8/8/8/8/8/4K1nR w K -", "e1g1", false},
        {"no king-side right", "4k3/8/8/8/8/8/8/4K2R w - -", "e1g1", false},
        {"white queen side with only b1 attacked", "4k3/8/8/8/8/n7/8/R3K3 w Q -", "e1c1", true},
        {"white queen side with only c1 attacked", "4k3/8/8/8/8/8/n7/R3K3 w Q -", "e1c1", true},
        {"white queen side with d1 attacked", "3rk3/8/8/8/8/8/8/R3K3 w Q -", "e1c1", false},
        {"white queen side with b1 held", "4k3/8/8/8/8/8/8/RN2K3 w Q -", "e1c1", false},
        {"black king side", "4k2r/8/8/8/8/8/8/4K3 b k -", "e8g8", true},
        {"black king side with f8 attacked", "4k2r/8/8/8/8/B7/8/4K3 b k -", "e8g8", false},
        {"black queen side with only b8 attacked", "r3k3/8/N7/8/8/8/8/4K3 b q -", "e8c8", true},
        {"black queen side with d8 attacked", "r3k3/8/8/8/8/8/8/3RK3 b q -", "e8c8", false},
        {"black queen side with b8 held", "rn2k3/8/8/8/8/8/8/4K3 b q -", "e8c8", false},
        {"black in check cannot castle king side", "r3k2r/8/8/8/8/8/8/4R1K1 b kq -", "e8g8", false},
        {"black in check cannot castle queen side", "r3k2r/8/8/8/8/8/8/4R1K1 b kq -", "e8c8", false},
        {"the rights of the side not to move give nothing", "r3k2r/8/8/8/8/8/8/4K3 w kq -", "e8g8", false},
    };
    for (const Row& row : rows) {
        const std::vector<Move> quiet = quiet_moves_of(position_of(row.fen));
        // The lookup compares whole move codes, so a plain e1g1 without the CASTLE kind would not
        // count as found.
        const Move castle = mv(row.move, CASTLE);
        EXPECT_EQ(std::find(quiet.begin(), quiet.end(), castle) != quiet.end(), row.listed)
            << row.name << "; quiet moves: " << moves_text(quiet);
    }
}

// Every pseudo-legal move is written by exactly one generator: captures, en
// passant and promotions by the one, moves to empty squares by the other.
TEST(MovegenTest, GeneratorsSplitPseudoLegalMovesProperty) {
    for (const NamedFen& root : PERFT_POSITIONS) {
        Position pos = position_of(root.fen);
        // The visitor returns nothing and cannot stop the walk, so after the first fault this flag
        // makes the remaining visits return at once, giving at most one report per root position.
        bool failed = false;
        walk_legal_tree(pos, 2, [&](const Position& node, const std::vector<Move>& path) {
            if (failed) return;
            auto fail = [&](Move m, const char* why) {
                failed = true;
                ADD_FAILURE() << root.name << " after " << path_text(path) << ": " << move_code_text(m) << " " << why;
            };
            const int us = node.side;
            auto own_piece_on = [&](int s) { return node.board[s] != EMPTY && colour_of(node.board[s]) == us; };
            std::vector<Move> all;
            for (Move m : captures_of(node)) {
                // For en passant this square is empty, as the taken pawn stands beside it; takes
                // is then false and the move is recognised by its kind and ep_square instead.
                const int target = node.board[move_to(m)];
                const bool takes = target != EMPTY && colour_of(target) != us;
                const bool en_passant = move_kind(m) == EN_PASSANT && move_to(m) == node.ep_square;
                const bool promotes = is_promotion(m) && (target == EMPTY || takes);
                // A promotion that captures has takes set but a kind other than NORMAL, so it
                // passes through promotes.
                if (!(takes && move_kind(m) == NORMAL) && !en_passant && !promotes) return fail(m, "is no capture");
                if (!own_piece_on(move_from(m))) return fail(m, "does not start on a piece of the side to move");
                all.push_back(m);
            }
            for (Move m : quiet_moves_of(node)) {
                if (node.board[move_to(m)] != EMPTY) return fail(m, "lands on an occupied square");
                if (is_promotion(m) || move_kind(m) == EN_PASSANT) return fail(m, "belongs to the captures");
                if (!own_piece_on(move_from(m))) return fail(m, "does not start on a piece of the side to move");
                all.push_back(m);
            }
            // Sorting puts equal codes side by side, so adjacent_find catches a move repeated
            // within one list as well as one present in both.
            std::sort(all.begin(), all.end());
            const auto twice = std::adjacent_find(all.begin(), all.end());
            if (twice != all.end()) return fail(*twice, "is written twice");
        });
    }
}

}  // namespace

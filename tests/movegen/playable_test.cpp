// Stored-move validation: is_move_playable must agree exactly with the two
// generators, since the picker skips killers in the quiet list by value.
#include <gtest/gtest.h>

#include <vector>

#include "move_lists.h"

namespace {

// Playable here means pseudo-legal, not legal: e1g1 with only g1 attacked is expected to be true,
// although the king would land in check.
TEST(PlayableTest, StoredMovesMatchWorkedExamples) {
    // move is a full code of from-square, to-square and kind, and all three must fit. a7a8 for a
    // pawn is false as a plain move and true with a promotion kind, while the same promotion code
    // is false for a rook on a7.
    struct Row {
        const char* name;
        const char* fen;
        Move move;
        bool expected;
    };
    // Both sides hold all their rights and every path is clear, so the variations on this position
    // below show what a single change does to e1g1.
    const char* castling = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -";
    // Two rows pair a black move with a white piece on its from-square: e8g8 with a white rook on
    // e8, and e7e5 with a white pawn on e7. Checking that the from-square holds a piece of the
    // side to move would accept both, so castling and double steps must also be tied to the
    // colour.
    const Row rows[] = {
        {"e1g1 with everything in order", castling, mv("e1g1", CASTLE), true},
        {"e1g1 once f1 is attacked", "r3k2r/8/8/8/8/8/6b1/R3K2R w KQkq -", mv("e1g1", CASTLE), false},
        {"e1g1 once the king-side right is gone", "r3k2r/8/8/8/8/8/8/R3K2R w Qkq -", mv("e1g1", CASTLE), false},
        {"e1g1 with g1 occupied", "r3k2r/8/8/8/8/8/8/R3K1NR w KQkq -", mv("e1g1", CASTLE), false},
        {"e1g1 with only g1 attacked", "r3k2r/8/8/8/8/7n/8/R3K2R w KQkq -", mv("e1g1", CASTLE), true},
        {"e1c1 with d1 attacked", "r2rk3/8/8/8/8/8/8/R3K2R w KQq -", mv("e1c1", CASTLE), false},
        {"black's castling with white to move", castling, mv("e8g8", CASTLE), false},
        {"black's castling from a white piece on e8", "4R2k/8/8/8/8/8/8/4K2R w K -", mv("e8g8", CASTLE), false},
        {"black e8c8 with black to move", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", mv("e8c8", CASTLE), true},
        {"knight move onto an own piece", START_FEN, mv("g1e2"), false},
        {"knight move onto an enemy piece has become a capture", "4k3/8/8/8/8/5p2/8/4K1N1 w - -", mv("g1f3"), true},
        {"bishop move along a blocked diagonal", START_FEN, mv("f1c4"), false},
        {"bishop move along an open diagonal", "rnbqkbnr/pppppppp/8/8/8/4P3/PPPP1PPP/RNBQKBNR w KQkq -", mv("f1c4"),
         true},
        {"king move of one square", "4k3/8/8/8/8/8/8/4K3 w - -", mv("e1e2"), true},
        {"king move of two squares as a plain move", "4k3/8/8/8/8/8/8/4K3 w - -", mv("e1e3"), false},
        {"pawn step onto an occupied square", "4k3/8/8/8/4p3/4P3/8/4K3 w - -", mv("e3e4"), false},
        {"pawn capture onto an empty square", START_FEN, mv("e2d3"), false},
        {"black pawn capture toward the a-file", "4k3/8/8/8/3p4/2N5/8/4K3 b - -", mv("d4c3"), true},
        {"en passant while the square is set", "4k3/8/8/3pP3/8/8/8/4K3 w - d6", mv("e5d6", EN_PASSANT), true},
        {"en passant once the square is gone", "4k3/8/8/3pP3/8/8/8/4K3 w - -", mv("e5d6", EN_PASSANT), false},
        {"seventh-rank pawn step without a promotion", "4k3/P7/8/8/8/8/8/4K3 w - -", mv("a7a8"), false},
        {"seventh-rank pawn step promoting to a knight", "4k3/P7/8/8/8/8/8/4K3 w - -", mv("a7a8", PROMOTE_KNIGHT),
         true},
        {"seventh-rank pawn step promoting to a queen", "4k3/P7/8/8/8/8/8/4K3 w - -", mv("a7a8", PROMOTE_QUEEN), true},
        {"promotion with the square ahead held", "q3k3/P7/8/8/8/8/8/4K3 w - -", mv("a7a8", PROMOTE_QUEEN), false},
        {"promotion kind on a rook move", "4k3/R7/8/8/8/8/8/4K3 w - -", mv("a7a8", PROMOTE_QUEEN), false},
        {"double step across an occupied square", "4k3/8/8/8/8/4n3/4P3/4K3 w - -", mv("e2e4", DOUBLE_STEP), false},
        {"double step onto an occupied square", "4k3/8/8/8/4n3/8/4P3/4K3 w - -", mv("e2e4", DOUBLE_STEP), false},
        {"black's double step for a white pawn", "4k3/4P3/8/8/8/8/8/4K3 w - -", mv("e7e5", DOUBLE_STEP), false},
        {"from-square holding an enemy piece", START_FEN, mv("e7e5", DOUBLE_STEP), false},
        {"from-square empty", START_FEN, mv("e4e5"), false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(is_move_playable(position_of(row.fen), row.move), row.expected)
            << row.name << ": " << move_code_text(row.move);
}

// For every move code that the generators write anywhere in shallow trees of
// the six standard positions, and every position of those trees, the code is
// playable exactly when the position's own lists contain it. The codes come
// from one ply deeper than the positions, so many belong to other positions.
TEST(PlayableTest, AgreesWithTheGeneratorsProperty) {
    // One flag per move code, indexed by the code itself, so each code must be below 1 << 15 =
    // 32768.
    std::vector<char> known(1 << 15, 0);
    std::vector<Move> codes;
    for (const NamedFen& root : PERFT_POSITIONS) {
        Position pos = position_of(root.fen);
        walk_legal_tree(pos, 3, [&](const Position& node, const std::vector<Move>&) {
            // The flag lets a code into the list only the first time it is met, so later each
            // position tests it once.
            for (Move m : pseudo_legal_moves(node))
                if (!known[m]) known[m] = 1, codes.push_back(m);
        });
    }
    // With few codes the comparison below could succeed while testing almost nothing.
    ASSERT_GT(codes.size(), 1000u) << "the trees should yield a broad set of codes";

    int failures = 0;
    std::vector<char> generated(1 << 15, 0);
    for (const NamedFen& root : PERFT_POSITIONS) {
        Position pos = position_of(root.fen);
        walk_legal_tree(pos, 2, [&](const Position& node, const std::vector<Move>& path) {
            const std::vector<Move> moves = pseudo_legal_moves(node);
            // Marking the node's moves turns the membership test for each code into one array
            // read. The same entries are reset at the end of the visit, which is cheaper than
            // wiping the whole table; left set, they would count as generated in the next
            // position.
            for (Move m : moves) generated[m] = 1;
            for (Move m : codes) {
                const bool expected = generated[m] != 0;
                // Both directions are tested: a code accepted but not generated, and one generated
                // but refused. failures++ runs only on a mismatch, so the final check sees the
                // full total while at most ten are printed.
                if (is_move_playable(node, m) != expected && failures++ < 10)
                    ADD_FAILURE() << root.name << " after " << path_text(path) << ": " << move_code_text(m)
                                  << " is_move_playable " << !expected << ", generated " << expected;
            }
            for (Move m : moves) generated[m] = 0;
        });
    }
    EXPECT_EQ(failures, 0);
}

}  // namespace

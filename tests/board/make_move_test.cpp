// Making and unmaking moves: every incremental field against the from-scratch
// recomputation, and unmake restoring every field exactly.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "board_helpers.h"

namespace {

using board_test::find_move;
using board_test::path_text;
using board_test::pseudo_legal_moves;

Move must_find(const Position& pos, const char* text) {
    const Move m = find_move(pos, text);
    EXPECT_NE(m, 0) << text << " is not generated";
    return m;
}

TEST(MakeMoveTest, E2E4GivesTheSamePositionAsItsFen) {
    Position pos = position_of(START_FEN);
    const uint64_t start_key = pos.key;
    UndoInfo undo;
    make_move(pos, must_find(pos, "e2e4"), undo);
    EXPECT_EQ(pos.ep_square, NO_SQUARE) << "no black pawn on d4 or f4";
    EXPECT_EQ(pos.key_count, 1);
    EXPECT_EQ(pos.key_history[0], start_key);

    Position from_fen = position_of("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    from_fen.key_count = 1;
    from_fen.key_history[0] = start_key;
    EXPECT_EQ(position_difference(pos, from_fen), "");
}

TEST(MakeMoveTest, DoubleStepBesideAnEnemyPawnSetsTheEnPassantSquare) {
    Position pos = position_of("rnbqkbnr/ppp1pppp/8/8/3p4/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    UndoInfo undo;
    make_move(pos, must_find(pos, "e2e4"), undo);
    EXPECT_EQ(pos.ep_square, 20) << "e3";
    EXPECT_TRUE(position_is_consistent(pos));
    const Position from_fen = position_of("rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    EXPECT_EQ(pos.key, from_fen.key) << "the e-file key is mixed in";

    // Whatever black plays next, the en-passant key goes.
    for (Move m : pseudo_legal_moves(pos)) {
        Position next = pos;
        UndoInfo next_undo;
        make_move(next, m, next_undo);
        if (move_kind(m) != DOUBLE_STEP) {
            EXPECT_EQ(next.ep_square, NO_SQUARE) << board_test::move_text(m);
        }
        EXPECT_TRUE(position_is_consistent(next)) << board_test::move_text(m);
    }
}

TEST(MakeMoveTest, EnPassantCaptureRemovesThePawnBehindTheTarget) {
    Position pos = position_of("4k3/8/8/3pP3/8/8/8/4K3 w - d6 5 1");
    pos.reversible_count = 5;
    const Position before = pos;
    const Move m = must_find(pos, "e5d6");
    ASSERT_EQ(move_kind(m), EN_PASSANT);
    UndoInfo undo;
    make_move(pos, m, undo);
    EXPECT_EQ(undo.captured, NO_TYPE) << "the target square was empty";
    EXPECT_EQ(pos.board[square_of("d5")], EMPTY) << "the captured pawn stood on d5";
    EXPECT_EQ(pos.board[square_of("d6")], make_piece(PAWN, WHITE));
    EXPECT_EQ(pos.material[BLACK], before.material[BLACK] - 100);
    EXPECT_EQ(pos.reversible_count, 0);
    EXPECT_TRUE(position_is_consistent(pos));
    unmake_move(pos, m, undo);
    EXPECT_EQ(position_difference(pos, before), "");
}

TEST(MakeMoveTest, CastlingMovesTheRookBothWaysForBothColours) {
    struct Row {
        const char* name;
        const char* fen;
        const char* move;
        const char* rook_from;
        const char* rook_to;
        int rights_after;
    };
    const Row rows[] = {
        {"white king side", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "e1g1", "h1", "f1", 12},
        {"white queen side", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "e1c1", "a1", "d1", 12},
        {"black king side", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e8g8", "h8", "f8", 3},
        {"black queen side", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e8c8", "a8", "d8", 3},
    };
    for (const Row& row : rows) {
        Position pos = position_of(row.fen);
        const Position before = pos;
        const int side = pos.side;
        const Move m = must_find(pos, row.move);
        ASSERT_EQ(move_kind(m), CASTLE) << row.name;
        UndoInfo undo;
        make_move(pos, m, undo);
        EXPECT_EQ(pos.board[square_of(row.rook_from)], EMPTY) << row.name;
        EXPECT_EQ(pos.board[square_of(row.rook_to)], make_piece(ROOK, side)) << row.name;
        EXPECT_EQ(pos.king_square[side], move_to(m)) << row.name;
        EXPECT_EQ(pos.castle_rights, row.rights_after) << row.name;
        EXPECT_EQ(pos.reversible_count, 1) << row.name << ": castling is reversible";
        EXPECT_TRUE(position_is_consistent(pos)) << row.name;
        unmake_move(pos, m, undo);
        EXPECT_EQ(position_difference(pos, before), "") << row.name;
    }
}

// Leaving or landing on a king or rook home square clears its rights, and the key
// changes by the two castling keys on top of the piece keys.
TEST(MakeMoveTest, HomeSquaresClearRightsAndSwapTheCastlingKeys) {
    struct Row {
        const char* name;
        const char* fen;
        const char* move;
        int rights_after;
    };
    const Row rows[] = {
        {"rook leaves h1", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "h1h5", 14},
        {"rook leaves a8", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "a8a5", 7},
        {"king leaves e1", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "e1e2", 12},
        {"rook takes rook on a1", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "a8a1", 5},
        {"bishop takes the rook on h8", "r3k2r/8/8/8/8/8/1B6/R3K2R w KQkq -", "b2h8", 11},
        {"knight takes the rook on a1", "r3k2r/8/8/8/8/1n6/8/R3K2R b KQkq -", "b3a1", 13},
        {"pawn takes the rook on h1 promoting", "r3k2r/8/8/8/8/8/6p1/R3K2R b KQkq -", "g2h1q", 14},
        {"a move away from home keeps the rights", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "a1a2", 13},
        {"a move elsewhere keeps every right", "r3k2r/8/8/8/8/8/1B6/R3K2R w KQkq -", "b2c3", 15},
    };
    for (const Row& row : rows) {
        Position pos = position_of(row.fen);
        const Position before = pos;
        const Move m = must_find(pos, row.move);
        const int from = move_from(m), to = move_to(m);
        const int mover = pos.board[from], victim = pos.board[to];
        const int lands_as = is_promotion(m) ? make_piece(move_kind(m) - 3, pos.side) : mover;
        UndoInfo undo;
        make_move(pos, m, undo);
        EXPECT_EQ(pos.castle_rights, row.rights_after) << row.name;
        uint64_t expected = ~(before.key ^ pos.key);  // one of the two keys is complemented
        expected ^= zobrist_piece[mover][from] ^ zobrist_piece[lands_as][to];
        if (victim != EMPTY) expected ^= zobrist_piece[victim][to];
        EXPECT_EQ(expected, zobrist_castle[before.castle_rights] ^ zobrist_castle[row.rights_after]) << row.name;
        EXPECT_TRUE(position_is_consistent(pos)) << row.name;
        unmake_move(pos, m, undo);
        EXPECT_EQ(position_difference(pos, before), "") << row.name;
    }
}

TEST(MakeMoveTest, PromotionsOfEveryKindWithAndWithoutCapture) {
    struct Row {
        const char* name;
        const char* fen;
        const char* move;
        int new_type;
    };
    const Row rows[] = {
        {"queen", "1n2k3/P7/8/8/8/8/8/4K3 w - -", "a7a8q", QUEEN},
        {"rook", "1n2k3/P7/8/8/8/8/8/4K3 w - -", "a7a8r", ROOK},
        {"bishop", "1n2k3/P7/8/8/8/8/8/4K3 w - -", "a7a8b", BISHOP},
        {"knight", "1n2k3/P7/8/8/8/8/8/4K3 w - -", "a7a8n", KNIGHT},
        {"queen taking a knight", "1n2k3/P7/8/8/8/8/8/4K3 w - -", "a7b8q", QUEEN},
        {"rook taking a knight", "1n2k3/P7/8/8/8/8/8/4K3 w - -", "a7b8r", ROOK},
        {"bishop taking a knight", "1n2k3/P7/8/8/8/8/8/4K3 w - -", "a7b8b", BISHOP},
        {"knight taking a knight", "1n2k3/P7/8/8/8/8/8/4K3 w - -", "a7b8n", KNIGHT},
        {"black queen taking a rook", "4k3/8/8/8/8/8/3p4/2R1K3 b - -", "d2c1q", QUEEN},
        {"black knight with check", "4k3/8/8/8/8/8/3p4/2R1K3 b - -", "d2d1n", KNIGHT},
    };
    for (const Row& row : rows) {
        Position pos = position_of(row.fen);
        const Position before = pos;
        const int side = pos.side;
        const Move m = must_find(pos, row.move);
        const int to = move_to(m), victim = piece_type_of(pos.board[to]);
        UndoInfo undo;
        make_move(pos, m, undo);
        EXPECT_EQ(undo.captured, victim) << row.name;
        EXPECT_EQ(pos.board[to], make_piece(row.new_type, side)) << row.name;
        EXPECT_EQ(pos.board[move_from(m)], EMPTY) << row.name;
        EXPECT_EQ(pos.material[side], before.material[side] + piece_value[row.new_type] - 100) << row.name;
        EXPECT_EQ(pos.material[side ^ 1], before.material[side ^ 1] - piece_value[victim]) << row.name;
        EXPECT_EQ(pos.reversible_count, 0) << row.name;
        EXPECT_TRUE(position_is_consistent(pos)) << row.name;
        unmake_move(pos, m, undo);
        EXPECT_EQ(pos.board[move_from(m)], make_piece(PAWN, side)) << row.name << ": a pawn again";
        EXPECT_EQ(position_difference(pos, before), "") << row.name;
    }
}

TEST(MakeMoveTest, KingMoveUpdatesKingSquareAndPieceSquareSum) {
    Position pos = position_of("4k3/8/8/8/8/8/8/4K3 w - -");
    const int before = pos.pst_sum[WHITE];
    UndoInfo undo;
    make_move(pos, must_find(pos, "e1d2"), undo);
    EXPECT_EQ(pos.king_square[WHITE], square_of("d2"));
    EXPECT_EQ(pos.pst_sum[WHITE], before + pst[KING][square_of("d2")] - pst[KING][square_of("e1")]);
}

// Quiet piece moves and null moves count up; a pawn move or a capture resets.
TEST(MakeMoveTest, ReversibleCountCountsPliesSinceTheLastPawnMoveOrCapture) {
    Position pos = position_of("r3k2r/pppq1ppp/8/8/8/8/PPPQ1PPP/R3K2R w KQkq -");
    struct Step {
        const char* move;  // "--" for a null move
        int expected;
    };
    const Step steps[] = {{"d2d3", 1}, {"--", 2},   {"e1g1", 3}, {"d7d6", 4}, {"--", 5}, {"a7a6", 0},
                          {"a1d1", 1}, {"d6d3", 0}, {"d1d3", 0}, {"e8g8", 1}, {"--", 2}};
    for (const Step& step : steps) {
        if (std::strcmp(step.move, "--") == 0) {
            make_null_move(pos);
        } else {
            UndoInfo undo;
            make_move(pos, must_find(pos, step.move), undo);
        }
        EXPECT_EQ(pos.reversible_count, step.expected) << "after " << step.move;
    }
}

TEST(MakeMoveTest, NullMovePassesTheTurnAndComesBackExactly) {
    Position pos = position_of("rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    pos.reversible_count = 7;
    const Position before = pos;
    const int saved_ep = pos.ep_square;
    const uint64_t saved_key = pos.key;
    make_null_move(pos);
    EXPECT_EQ(pos.side, WHITE);
    EXPECT_EQ(pos.ep_square, NO_SQUARE) << "the pass removes the en-passant square";
    EXPECT_EQ(pos.castle_rights, 15);
    EXPECT_EQ(pos.reversible_count, 8);
    EXPECT_EQ(pos.key_count, 1);
    EXPECT_EQ(pos.key_history[0], saved_key);
    EXPECT_TRUE(position_is_consistent(pos));
    for (int s = 0; s < 64; s++) ASSERT_EQ(pos.board[s], before.board[s]) << "no piece moves";
    unmake_null_move(pos, saved_ep, saved_key);
    EXPECT_EQ(position_difference(pos, before), "");
}

// Games played forward with a check of every field after each move, then taken
// back to the start, comparing with the position met on the way out.
TEST(MakeMoveTest, LongSequencesRoundTrip) {
    struct Row {
        const char* name;
        const char* fen;
        const char* moves;  // "--" is a null move
    };
    const Row rows[] = {
        {"opening with both castlings and en passant", START_FEN,
         "e2e4 d7d5 e4d5 d8d5 b1c3 d5a5 d2d4 c7c6 g1f3 c8g4 f1e2 e7e6 e1g1 b8d7 h2h3 e8c8 h3g4 g7g6 g4g5 h7h5 "
         "g5h6 h8h6 f3g5 f8b4 -- g8f6 c3e4 b4e1 f1e1 a5e1 d1e1 f6e4"},
        {"promotions of every kind and the other castlings", "r3k2r/1PP3p1/8/8/8/8/p5p1/R3K2R w KQkq - 0 1",
         "e1c1 e8g8 b7a8q g2h1n c7c8r a2a1b a8a1 f8c8 c1b2 c8c2 b2b3 c2c8 d1d8 c8d8 -- g7g5 a1a8 d8a8"},
        {"kiwipete corner fights", KIWIPETE,
         "a2a4 b4a3 e5f7 a3b2 f7h8 b2a1q c3d1 h3g2 f3f6 g2h1r e2f1 e8c8 f6e7 -- d2a5 e6d5"},
    };
    for (const Row& row : rows) {
        Position pos = position_of(row.fen);
        std::vector<Position> before;
        std::vector<Move> played;
        std::vector<UndoInfo> undos;
        std::istringstream words(row.moves);
        std::string word;
        while (words >> word) {
            before.push_back(pos);
            const bool null_move = word == "--";
            const Move m = null_move ? 0 : find_move(pos, word.c_str());
            ASSERT_TRUE(null_move || m != 0) << row.name << ": " << word << " is not generated";
            UndoInfo undo{};
            if (null_move) {
                ASSERT_FALSE(in_check(pos)) << row.name << ": no null move in check";
                make_null_move(pos);
            } else {
                make_move(pos, m, undo);
                ASSERT_FALSE(mover_left_in_check(pos)) << row.name << ": " << word << " is illegal";
            }
            played.push_back(m);
            undos.push_back(undo);
            ASSERT_TRUE(position_is_consistent(pos)) << row.name << " after " << path_text(played);
        }
        while (!played.empty()) {
            const Move m = played.back();
            if (m == 0)
                unmake_null_move(pos, before.back().ep_square, before.back().key);
            else
                unmake_move(pos, m, undos.back());
            ASSERT_EQ(position_difference(pos, before.back()), "") << row.name << " taking back " << path_text(played);
            played.pop_back();
            undos.pop_back();
            before.pop_back();
        }
    }
}

// How make_move<KEYS> of m on node differs from the full make `made` in anything
// but the key, its history and the castling rights; with KEY_LATER, how
// complete_key then differs from `made`; and how the unmake differs from node.
// "" when in nothing.
template <KeyUpkeep KEYS>
std::string lighter_make_difference(const Position& node, Move m, const Position& made) {
    Position light = node, expected = made;
    expected.key = node.key;
    expected.key_count = node.key_count;
    expected.castle_rights = node.castle_rights;
    UndoInfo undo;
    make_move<KEYS>(light, m, undo);
    std::string difference = position_difference(light, expected);
    if (KEYS == KEY_LATER && difference.empty()) {
        Position completed = light;
        complete_key(completed, m, undo);
        difference = position_difference(completed, made);
        if (!difference.empty()) difference = "after complete_key: " + difference;
    }
    unmake_move<KEYS>(light, m, undo);
    if (difference.empty()) {
        difference = position_difference(light, node);
        if (!difference.empty()) difference = "after unmake: " + difference;
    }
    return difference;
}

// Every pseudo-legal move of every position met in shallow trees of the six
// standard positions keeps the incremental fields right and is taken back
// exactly, by the full make and by the lighter ones (without the key only where
// the reversible count restarts).
TEST(MakeMoveTest, EveryPseudoLegalMoveRoundTripsProperty) {
    for (const board_test::NamedFen& root : board_test::PERFT_POSITIONS) {
        Position pos = position_of(root.fen);
        int failures = 0;
        board_test::walk_legal_tree(pos, 2, [&](const Position& node, const std::vector<Move>& path) {
            if (failures > 3) return;
            Position work = node;
            for (Move m : pseudo_legal_moves(node)) {
                UndoInfo undo;
                make_move(work, m, undo);
                const bool consistent = position_is_consistent(work);
                const bool bookkept =
                    work.key_count == node.key_count + 1 && work.key_history[node.key_count] == node.key;
                const Position made = work;
                unmake_move(work, m, undo);
                std::string difference = position_difference(work, node);
                if (difference.empty()) difference = lighter_make_difference<KEY_LATER>(node, m, made);
                const bool irreversible =
                    piece_type_of(node.board[move_from(m)]) == PAWN || node.board[move_to(m)] != EMPTY;
                if (difference.empty() && irreversible)
                    difference = lighter_make_difference<WITHOUT_KEY>(node, m, made);
                if (!consistent || !bookkept || !difference.empty()) {
                    failures++;
                    ADD_FAILURE() << root.name << " after " << path_text(path) << ", move " << board_test::move_text(m)
                                  << (consistent ? "" : ": inconsistent after make")
                                  << (bookkept ? "" : ": key history not pushed") << (difference.empty() ? "" : ": ")
                                  << difference;
                    return;
                }
            }
        });
    }
}

// The table bucket fetched ahead of a move is the child's exactly when the move
// is plain: not a castle, en passant or promotion, nor a double step that leaves
// an en-passant square. The trees hold every kind, so a drift in any shared key
// term shows up.
TEST(MakeMoveTest, LikelyChildKeyIsMakeMovesKeyForEveryPlainMove) {
    bool kinds_seen[8] = {};
    for (const board_test::NamedFen& root : board_test::PERFT_POSITIONS) {
        Position pos = position_of(root.fen);
        int failures = 0;
        board_test::walk_legal_tree(pos, 2, [&](const Position& node, const std::vector<Move>& path) {
            Position work = node;
            for (Move m : pseudo_legal_moves(node)) {
                const uint64_t predicted = likely_child_key(node, m);
                UndoInfo undo;
                make_move(work, m, undo);
                const bool plain =
                    move_kind(m) == NORMAL || (move_kind(m) == DOUBLE_STEP && work.ep_square == NO_SQUARE);
                kinds_seen[move_kind(m)] = true;
                if (plain && predicted != work.key && failures++ < 3)
                    ADD_FAILURE() << root.name << " after " << path_text(path) << ", move " << board_test::move_text(m)
                                  << ": predicted " << predicted << ", made " << work.key;
                unmake_move(work, m, undo);
            }
        });
    }
    for (int kind = NORMAL; kind <= PROMOTE_QUEEN; kind++) EXPECT_TRUE(kinds_seen[kind]) << "no move of kind " << kind;
}

}  // namespace

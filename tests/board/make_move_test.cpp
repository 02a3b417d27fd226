// Making and unmaking moves: every incremental field against the from-scratch
// recomputation, and unmake restoring every field exactly.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "board/make_move.h"
#include "move_lists.h"

namespace {

// Plays moves on positions set up from FEN strings and checks the result against independent
// evidence: the FEN of the position reached, a from-scratch consistency check, or a copy taken
// before the move. In the usual path, find_move turns text into a generated move, make_move
// changes the position and fills an UndoInfo, and unmake_move takes the same move and record to go
// back. Undoing must run in reverse order of making, with the record belonging to that move. Null
// moves have their own pair of calls, and the caller keeps the old en-passant square and key for
// them. The later tests apply the same checks to whole games and to shallow move trees.
constexpr const char* CORNERS = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -";
// Just kings and rooks stand on the board with all four rights present, so every castling path is
// clear and each home square can be left by its own piece.
constexpr const char* CORNERS_BLACK = "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -";

// The position of fen as a move from `before` reaches it, with what set_position
// cannot know: before's key as the one history entry, and the plies since the
// last capture or pawn move.
Position position_reached(const char* fen, const Position& before, int reversible_count) {
    // The FEN supplies the placement, side, rights, en-passant square and key; the two lines below
    // add what depends on the road taken to reach it.
    Position pos = position_of(fen);
    pos.reversible_count = reversible_count;
    // The post-increment writes the slot at the old count and then counts it.
    // EveryPseudoLegalMoveRoundTripsProperty expects the same push from make_move: the old key at
    // the old count, and a count one higher.
    pos.key_history[pos.key_count++] = before.key;
    return pos;
}

// Compares the whole position rather than chosen fields. The copy `start` is needed because
// make_move changes pos in place, and the expected history entry is the key from before the move.
TEST(MakeMoveTest, E2E4GivesTheSamePositionAsItsFen) {
    Position pos = position_of(START_FEN);
    const Position start = pos;
    const Move m = find_move(pos, "e2e4");
    // find_move gives 0 when the text matches no generated move. The assertion leaves the test
    // there, so make_move is not called with a move that stands for nothing.
    ASSERT_NE(m, 0);
    UndoInfo undo;
    make_move(pos, m, undo);
    EXPECT_EQ(pos.ep_square, NO_SQUARE) << "no black pawn on d4 or f4";
    EXPECT_EQ(pos.key_count, 1);
    EXPECT_EQ(pos.key_history[0], start.key);
    EXPECT_EQ(position_difference(pos, position_reached(AFTER_E4, start, 0)), "");
}

// The en-passant square is set when an enemy pawn stands beside the landing square. Here the black
// pawn on d4 attacks e3, the square e2e4 passes over, whereas in the test above nothing stands on
// d4 or f4 and the square stays NO_SQUARE.
TEST(MakeMoveTest, DoubleStepBesideAnEnemyPawnSetsTheEnPassantSquare) {
    Position pos = position_of("rnbqkbnr/ppp1pppp/8/8/3p4/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    const Move m = find_move(pos, "e2e4");
    ASSERT_NE(m, 0);
    UndoInfo undo;
    make_move(pos, m, undo);
    EXPECT_EQ(pos.ep_square, E3);
    EXPECT_TRUE(position_is_consistent(pos));
    const Position from_fen = position_of("rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    // Keys are compared instead of whole positions, since pos carries a history entry for the move
    // just played and from_fen does not.
    EXPECT_EQ(pos.key, from_fen.key) << "the e-file key is mixed in";

    // Whatever black plays next, the en-passant key goes.
    for (Move reply : pseudo_legal_moves(pos)) {
        // Each reply starts from a fresh copy, so nothing has to be unmade and next_undo is filled
        // but not read.
        Position next = pos;
        UndoInfo next_undo;
        make_move(next, reply, next_undo);
        // A double step is left out because it may set an en-passant square of its own. The
        // consistency check below still covers it.
        if (move_kind(reply) != DOUBLE_STEP) {
            EXPECT_EQ(next.ep_square, NO_SQUARE) << move_code_text(reply);
        }
        EXPECT_TRUE(position_is_consistent(next)) << move_code_text(reply);
    }
}

// En passant is the capture whose victim is not on the target square: e5d6 lands on the empty d6
// and takes the pawn on d5. Code that looks for the victim on move_to(m) must treat this kind
// separately.
TEST(MakeMoveTest, EnPassantCaptureRemovesThePawnBehindTheTarget) {
    Position pos = position_of("4k3/8/8/3pP3/8/8/8/4K3 w - d6 5 1");
    // Starting from 5 makes the reset to 0 visible, and the unmake has to bring the 5 back for the
    // final comparison to hold.
    pos.reversible_count = 5;
    const Position before = pos;
    const Move m = find_move(pos, "e5d6");
    ASSERT_EQ(move_kind(m), EN_PASSANT);
    UndoInfo undo;
    make_move(pos, m, undo);
    // With NO_TYPE recorded, unmake_move cannot learn from undo.captured that a pawn must return
    // to d5; the move kind has to tell it.
    EXPECT_EQ(undo.captured, NO_TYPE) << "the target square was empty";
    EXPECT_EQ(pos.board[square_of("d5")], EMPTY) << "the captured pawn stood on d5";
    EXPECT_EQ(pos.board[square_of("d6")], make_piece(PAWN, WHITE));
    EXPECT_EQ(pos.material[BLACK], before.material[BLACK] - piece_value[PAWN]);
    EXPECT_EQ(pos.reversible_count, 0);
    EXPECT_TRUE(position_is_consistent(pos));
    unmake_move(pos, m, undo);
    EXPECT_EQ(position_difference(pos, before), "");
}

// Castling is written as the king's move alone, so the rook's squares are given separately in each
// row and checked after the make. The unmake must bring both pieces and the rights back.
TEST(MakeMoveTest, CastlingMovesTheRookBothWaysForBothColours) {
    struct Row {
        const char* name;
        const char* fen;
        const char* move;
        const char* rook_from;
        const char* rook_to;
        // The castling side loses both of its rights and the opponent keeps both. For e1g1, 15
        // becomes 12, the two black bits.
        int rights_after;
    };
    const Row rows[] = {
        {"white king side", CORNERS, "e1g1", "h1", "f1", BLACK_KING_SIDE | BLACK_QUEEN_SIDE},
        {"white queen side", CORNERS, "e1c1", "a1", "d1", BLACK_KING_SIDE | BLACK_QUEEN_SIDE},
        {"black king side", CORNERS_BLACK, "e8g8", "h8", "f8", WHITE_KING_SIDE | WHITE_QUEEN_SIDE},
        {"black queen side", CORNERS_BLACK, "e8c8", "a8", "d8", WHITE_KING_SIDE | WHITE_QUEEN_SIDE},
    };
    for (const Row& row : rows) {
        Position pos = position_of(row.fen);
        const Position before = pos;
        // The mover is saved here because make_move passes the turn, after which pos.side names
        // the opponent.
        const int side = pos.side;
        const Move m = find_move(pos, row.move);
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
// follows: the position after the move, key included, is the one its FEN gives.
TEST(MakeMoveTest, HomeSquaresClearRightsAndTheKeyFollows) {
    struct Row {
        const char* name;
        const char* fen;
        const char* move;
        const char* fen_after;
        int reversible_count;
    };
    // One move can touch two home squares. In a8a1 the rook leaves a8, which clears black's queen
    // side, and lands on a1, which clears white's, so KQkq becomes Kk. A capture row expects a
    // reversible count of 0, a quiet king, rook or bishop move 1.
    const Row rows[] = {
        {"rook leaves h1", CORNERS, "h1h5", "r3k2r/8/8/7R/8/8/8/R3K3 b Qkq -", 1},
        {"rook leaves a1", CORNERS, "a1a2", "r3k2r/8/8/8/8/8/R7/4K2R b Kkq -", 1},
        {"rook leaves a8", CORNERS_BLACK, "a8a5", "4k2r/8/8/r7/8/8/8/R3K2R w KQk -", 1},
        {"king leaves e1", CORNERS, "e1e2", "r3k2r/8/8/8/8/8/4K3/R6R b kq -", 1},
        {"rook takes rook on a1", CORNERS_BLACK, "a8a1", "4k2r/8/8/8/8/8/8/r3K2R w Kk -", 0},
        {"bishop takes the rook on h8", "r3k2r/8/8/8/8/8/1B6/R3K2R w KQkq -", "b2h8", "r3k2B/8/8/8/8/8/8/R3K2R b KQq -",
         0},
        {"knight takes the rook on a1", "r3k2r/8/8/8/8/1n6/8/R3K2R b KQkq -", "b3a1", "r3k2r/8/8/8/8/8/8/n3K2R w Kkq -",
         0},
        {"pawn takes the rook on h1 promoting", "r3k2r/8/8/8/8/8/6p1/R3K2R b KQkq -", "g2h1q",
         "r3k2r/8/8/8/8/8/8/R3K2q w Qkq -", 0},
        {"a move elsewhere keeps every right", "r3k2r/8/8/8/8/8/1B6/R3K2R w KQkq -", "b2c3",
         "r3k2r/8/8/8/8/2B5/8/R3K2R b KQkq -", 1},
    };
    for (const Row& row : rows) {
        Position pos = position_of(row.fen);
        const Position before = pos;
        const Move m = find_move(pos, row.move);
        ASSERT_NE(m, 0) << row.name;
        UndoInfo undo;
        make_move(pos, m, undo);
        EXPECT_EQ(position_difference(pos, position_reached(row.fen_after, before, row.reversible_count)), "")
            << row.name;
        // The key is also recomputed from the made position itself, which separates a wrong
        // incremental key from a difference in some other field.
        EXPECT_EQ(pos.key, compute_hash_key(pos)) << row.name;
        unmake_move(pos, m, undo);
        EXPECT_EQ(position_difference(pos, before), "") << row.name;
    }
}

// Each row is checked against values worked out from the position before the move, so pushes and
// captures share one set of expectations.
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
        const Move m = find_move(pos, row.move);
        ASSERT_NE(m, 0) << row.name;
        // The victim must be read before the make, because afterwards the square holds the
        // promoted piece. For a push such as a7a8q it is the type of an empty square, and the
        // material check on the opponent then needs piece_value of that type to be zero.
        const int to = move_to(m), victim = piece_type_of(pos.board[to]);
        UndoInfo undo;
        make_move(pos, m, undo);
        EXPECT_EQ(undo.captured, victim) << row.name;
        EXPECT_EQ(pos.board[to], make_piece(row.new_type, side)) << row.name;
        EXPECT_EQ(pos.board[move_from(m)], EMPTY) << row.name;
        // The pawn leaves the sum as the new piece enters it. For a7b8q white gains a queen less a
        // pawn, while black loses a knight in the check that follows.
        EXPECT_EQ(pos.material[side], before.material[side] + piece_value[row.new_type] - piece_value[PAWN])
            << row.name;
        EXPECT_EQ(pos.material[side ^ 1], before.material[side ^ 1] - piece_value[victim]) << row.name;
        EXPECT_EQ(pos.reversible_count, 0) << row.name;
        EXPECT_TRUE(position_is_consistent(pos)) << row.name;
        unmake_move(pos, m, undo);
        // The piece to put back is a pawn, not the type now standing on the target square, so the
        // unmake cannot simply move the piece back.
        EXPECT_EQ(pos.board[move_from(m)], make_piece(PAWN, side)) << row.name << ": a pawn again";
        EXPECT_EQ(position_difference(pos, before), "") << row.name;
    }
}

// A king move has to keep two separate records in step with the board: the stored king square and
// the piece-square sum, which includes the king. Expecting the old sum plus the new square's value
// less the old one's keeps the test independent of the table's numbers.
TEST(MakeMoveTest, KingMoveUpdatesKingSquareAndPieceSquareSum) {
    Position pos = position_of("4k3/8/8/8/8/8/8/4K3 w - -");
    const int before = pos.pst_sum[WHITE];
    const Move m = find_move(pos, "e1d2");
    ASSERT_NE(m, 0);
    UndoInfo undo;
    make_move(pos, m, undo);
    EXPECT_EQ(pos.king_square[WHITE], square_of("d2"));
    EXPECT_EQ(pos.pst_sum[WHITE], before + pst[KING][square_of("d2")] - pst[KING][square_of("e1")]);
}

// Quiet piece moves and null moves count up; a pawn move or a capture resets.
TEST(MakeMoveTest, ReversibleCountCountsPliesSinceTheLastPawnMoveOrCapture) {
    // One position is carried through all the steps and nothing is unmade, so each expected count
    // builds on the one before. The null moves also keep the turn right for the next move in the
    // list.
    Position pos = position_of("r3k2r/pppq1ppp/8/8/8/8/PPPQ1PPP/R3K2R w KQkq -");
    struct Step {
        const char* move;  // "--" for a null move
        int expected;
    };
    // Castling counts as a quiet move: e1g1 takes the count from 2 to 3. The captures d6d3 and
    // d1d3 follow each other, so the count is 0 after both instead of going on to 1.
    const Step steps[] = {{"d2d3", 1}, {"--", 2},   {"e1g1", 3}, {"d7d6", 4}, {"--", 5}, {"a7a6", 0},
                          {"a1d1", 1}, {"d6d3", 0}, {"d1d3", 0}, {"e8g8", 1}, {"--", 2}};
    for (const Step& step : steps) {
        if (std::strcmp(step.move, "--") == 0) {
            make_null_move(pos);
        } else {
            const Move m = find_move(pos, step.move);
            ASSERT_NE(m, 0) << step.move;
            UndoInfo undo;
            make_move(pos, m, undo);
        }
        EXPECT_EQ(pos.reversible_count, step.expected) << "after " << step.move;
    }
}

TEST(MakeMoveTest, NullMovePassesTheTurnAndComesBackExactly) {
    Position pos = position_of("rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    pos.reversible_count = 7;
    const Position before = pos;
    // unmake_null_move takes no UndoInfo. The caller has to save the en-passant square and the key
    // before the pass, since make_null_move changes both.
    const int saved_ep = pos.ep_square;
    const uint64_t saved_key = pos.key;
    make_null_move(pos);
    EXPECT_EQ(pos.side, WHITE);
    EXPECT_EQ(pos.ep_square, NO_SQUARE) << "the pass removes the en-passant square";
    EXPECT_EQ(pos.castle_rights, ALL_CASTLE_RIGHTS);
    EXPECT_EQ(pos.reversible_count, 8);
    // A null move pushes the old key onto the history just as a real move does, so its unmake must
    // pop one entry.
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
        // The three vectors grow and shrink together: before[i] is the position in which played[i]
        // was made, and undos[i] is the record of that make. Popping one without the others would
        // pair a move with the wrong record.
        std::vector<Position> before;
        std::vector<Move> played;
        std::vector<UndoInfo> undos;
        std::istringstream words(row.moves);
        std::string word;
        while (words >> word) {
            before.push_back(pos);
            const bool null_move = word == "--";
            // A null move is stored as 0, the value find_move uses for no match, so a stored 0 can
            // mean nothing else once the assertion below has passed.
            const Move m = null_move ? 0 : find_move(pos, word);
            ASSERT_TRUE(null_move || m != 0) << row.name << ": " << word << " is not generated";
            // The null-move branch never fills this record, yet it is pushed below to keep the
            // vectors equally long; the braces give it defined contents.
            UndoInfo undo{};
            if (null_move) {
                // Passing while in check would leave the king to be captured on the next move, so
                // the sequences must not contain it.
                ASSERT_FALSE(in_check(pos)) << row.name << ": no null move in check";
                make_null_move(pos);
            } else {
                make_move(pos, m, undo);
                // Being generated does not make a move legal, so legality is tested after the
                // make, when the side that moved is no longer the side to move.
                ASSERT_FALSE(mover_left_in_check(pos)) << row.name << ": " << word << " is illegal";
            }
            played.push_back(m);
            undos.push_back(undo);
            ASSERT_TRUE(position_is_consistent(pos)) << row.name << " after " << path_text(played);
        }
        // Takes the moves back last first, since each record fits just the position its own move
        // produced. A null move gets its old en-passant square and key from the saved position
        // instead of a record.
        while (!played.empty()) {
            const Move m = played.back();
            if (m == 0)
                unmake_null_move(pos, before.back().ep_square, before.back().key);
            else
                unmake_move(pos, m, undos.back());
            // The comparison runs before the pops, so the message still ends with the move being
            // taken back and before.back() is still the position to reach.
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
    // `expected` starts as the full make's result, and the fields a lighter make leaves alone are
    // then put back to the node's values. Lowering key_count also drops the history entry that the
    // full make pushed.
    Position light = node, expected = made;
    expected.key = node.key;
    expected.key_count = node.key_count;
    expected.castle_rights = node.castle_rights;
    UndoInfo undo;
    make_move<KEYS>(light, m, undo);
    std::string difference = position_difference(light, expected);
    if (KEYS == KEY_LATER && difference.empty()) {
        // complete_key works on a copy because `light` must stay as make_move<KEYS> left it: the
        // unmake with the same KEYS is tested on it next.
        Position completed = light;
        complete_key(completed, m, undo);
        difference = position_difference(completed, made);
        if (!difference.empty()) difference = "after complete_key: " + difference;
    }
    unmake_move<KEYS>(light, m, undo);
    // The first difference found is the one reported; a later stage does not overwrite it.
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
    for (const NamedFen& root : PERFT_POSITIONS) {
        Position pos = position_of(root.fen);
        int failures = 0;
        walk_legal_tree(pos, 2, [&](const Position& node, const std::vector<Move>& path) {
            // A node reports at most one failure, because the visitor returns after it. The count
            // passes 3 at the fourth, so a root prints at most four messages, and its remaining
            // nodes are skipped cheaply.
            if (failures > 3) return;
            // One working copy serves all moves of the node, which relies on each unmake being
            // exact. When it is not, the visit ends at once, so the damage cannot spread to the
            // next move.
            Position work = node;
            for (Move m : pseudo_legal_moves(node)) {
                UndoInfo undo;
                make_move(work, m, undo);
                const bool consistent = position_is_consistent(work);
                const bool bookkept =
                    work.key_count == node.key_count + 1 && work.key_history[node.key_count] == node.key;
                // The full result must be copied before the unmake, as the lighter makes are
                // measured against it.
                const Position made = work;
                unmake_move(work, m, undo);
                std::string difference = position_difference(work, node);
                if (difference.empty()) difference = lighter_make_difference<KEY_LATER>(node, m, made);
                // En passant lands on an empty square but is caught by the pawn test; castling
                // meets neither condition and so is not tried without the key.
                const bool irreversible =
                    piece_type_of(node.board[move_from(m)]) == PAWN || node.board[move_to(m)] != EMPTY;
                if (difference.empty() && irreversible)
                    difference = lighter_make_difference<WITHOUT_KEY>(node, m, made);
                if (!consistent || !bookkept || !difference.empty()) {
                    failures++;
                    ADD_FAILURE() << root.name << " after " << path_text(path) << ", move " << move_code_text(m)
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
    // Indexed by move_kind, so the array must reach PROMOTE_QUEEN, the last kind read by the
    // closing loop.
    bool kinds_seen[8] = {};
    for (const NamedFen& root : PERFT_POSITIONS) {
        Position pos = position_of(root.fen);
        int failures = 0;
        walk_legal_tree(pos, 2, [&](const Position& node, const std::vector<Move>& path) {
            Position work = node;
            for (Move m : pseudo_legal_moves(node)) {
                const uint64_t predicted = likely_child_key(node, m);
                UndoInfo undo;
                make_move(work, m, undo);
                // This can be decided only after the make, because work.ep_square then tells
                // whether a double step left an en-passant square. Moves that are not plain are
                // still made and marked as seen, but their prediction is not compared.
                const bool plain =
                    move_kind(m) == NORMAL || (move_kind(m) == DOUBLE_STEP && work.ep_square == NO_SQUARE);
                kinds_seen[move_kind(m)] = true;
                // The counter rises only on a mismatch of a plain move, since && stops earlier
                // otherwise. Values 0, 1 and 2 are reported, so a root prints at most three
                // messages.
                if (plain && predicted != work.key && failures++ < 3)
                    ADD_FAILURE() << root.name << " after " << path_text(path) << ", move " << move_code_text(m)
                                  << ": predicted " << predicted << ", made " << work.key;
                unmake_move(work, m, undo);
            }
        });
    }
    // Without this check the test could pass on trees that never contain some kind of move.
    for (int kind = NORMAL; kind <= PROMOTE_QUEEN; kind++) EXPECT_TRUE(kinds_seen[kind]) << "no move of kind " << kind;
}

}  // namespace

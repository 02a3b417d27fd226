// FEN setup and the hash key: the fields set_position fills, the text it refuses
// and the castling rights and en-passant squares it drops as inconsistent.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/make_move.h"
#include "move_lists.h"

namespace {

// XOR of the piece keys of a list such as "Ke1 Pe2 pd4", written independently
// of compute_hash_key.
uint64_t piece_keys(const char* pieces) {
    uint64_t key = 0;
    // An entry is a letter and a square, three characters, plus a space when another follows. In
    // "Ke1 Pe2" the first step is 4, to the P, and the second is 3, which lands on the terminator
    // and ends the loop.
    for (const char* p = pieces; *p; p += (p[3] == ' ' ? 4 : 3))
        key ^= zobrist_piece[std::strchr(PIECE_LETTERS, p[0]) - PIECE_LETTERS][square_of(p + 1)];
    return key;
}

// White's pieces are in capitals and Black's in small letters, as in a FEN. The order does not
// matter, since the keys are joined by XOR.
constexpr const char* INITIAL_PIECES =
    "Ra1 Nb1 Bc1 Qd1 Ke1 Bf1 Ng1 Rh1 Pa2 Pb2 Pc2 Pd2 Pe2 Pf2 Pg2 Ph2 "
    "pa7 pb7 pc7 pd7 pe7 pf7 pg7 ph7 ra8 nb8 bc8 qd8 ke8 bf8 ng8 rh8";

TEST(FenTest, InitialPositionFields) {
    const Position pos = position_of(START_FEN);
    EXPECT_EQ(pos.side, WHITE);
    EXPECT_EQ(pos.castle_rights, ALL_CASTLE_RIGHTS);
    EXPECT_EQ(pos.ep_square, NO_SQUARE);
    // The totals are literals, not sums built from piece_value, so a change to the piece values
    // has to be followed by a change here. The two sides match because the initial position is a
    // mirror image.
    EXPECT_EQ(pos.material[WHITE], 4100);
    EXPECT_EQ(pos.material[BLACK], 4100);
    EXPECT_EQ(pos.pst_sum[WHITE], 143);
    EXPECT_EQ(pos.pst_sum[BLACK], 143);
    EXPECT_EQ(pos.king_square[WHITE], E1);
    EXPECT_EQ(pos.king_square[BLACK], E8);
    EXPECT_EQ(pos.board[A1], make_piece(ROOK, WHITE));
    EXPECT_EQ(pos.board[H8], make_piece(ROOK, BLACK));
    EXPECT_EQ(pos.board[E4], EMPTY);
    EXPECT_EQ(pos.reversible_count, 0);
    EXPECT_EQ(pos.key_count, 0);
    // With White to move and no en-passant square, only the piece keys and the key of the castling
    // rights take part.
    EXPECT_EQ(pos.key, piece_keys(INITIAL_PIECES) ^ zobrist_castle[ALL_CASTLE_RIGHTS]);
    EXPECT_TRUE(position_is_consistent(pos));
}

// Both positions name e3 in their text; they differ in the black d-pawn, which stands on d7 in the
// first and on d4 in the second.
TEST(FenTest, EnPassantSquareAfterE4DependsOnACapturingPawn) {
    const Position without = position_of("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    EXPECT_EQ(without.side, BLACK);
    EXPECT_EQ(without.ep_square, NO_SQUARE) << "no black pawn on d4 or f4 can take on e3";
    // XOR undoes itself, so mixing in Pe2 a second time takes that pawn off its old square, and
    // Pe4 then puts it on the new one. The castling rights are still complete after a pawn move.
    const uint64_t plain =
        (piece_keys(INITIAL_PIECES) ^ piece_keys("Pe2") ^ piece_keys("Pe4")) ^ zobrist_castle[ALL_CASTLE_RIGHTS];
    EXPECT_EQ(without.key, ~plain) << "black to move complements the key";

    const Position with = position_of("rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    EXPECT_EQ(with.ep_square, E3) << "the black pawn on d4 keeps e3";
    // The same position with "-" for the square, so the two keys can differ only by the en-passant
    // part.
    const Position with_no_ep = position_of("rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    // Both positions have Black to move, and the complement of two keys cancels out in their XOR,
    // which leaves the bare file key.
    EXPECT_EQ(with.key ^ with_no_ep.key, zobrist_ep[square_file(E3)]) << "the e-file key is mixed in";
}

TEST(FenTest, CastlingTextGivesRightBits) {
    struct Row {
        const char* text;
        int expected;
    };
    // Single letters and mixed pairs are listed beside the full set, because "KQkq" and "-" alone
    // would not show two letters exchanged. "Kq", for one, has to give White's king side and
    // Black's queen side.
    const Row rows[] = {
        {"KQkq", ALL_CASTLE_RIGHTS},
        {"Kq", WHITE_KING_SIDE | BLACK_QUEEN_SIDE},
        {"-", 0},
        {"K", WHITE_KING_SIDE},
        {"Qk", WHITE_QUEEN_SIDE | BLACK_KING_SIDE},
        {"kq", BLACK_KING_SIDE | BLACK_QUEEN_SIDE},
        {"Q", WHITE_QUEEN_SIDE},
    };
    for (const Row& row : rows) {
        // Both kings and all four rooks stand at home here, so no right is dropped and the result
        // depends on the letters alone.
        const std::string fen = std::string("r3k2r/8/8/8/8/8/8/R3K2R w ") + row.text + " - 0 1";
        const Position pos = position_of(fen.c_str());
        EXPECT_EQ(pos.castle_rights, row.expected) << row.text;
        // The key kept in the position has to equal the one worked out from its fields, so rights
        // that did not reach the key would show here.
        EXPECT_EQ(pos.key, compute_hash_key(pos)) << row.text;
    }
}

TEST(FenTest, MoveCountersChangeNothing) {
    const char* base = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq -";
    const Position reference = position_of(base);
    // Two counters, one counter and none at all: the trailing fields may be cut short without the
    // text being refused.
    for (const char* counters : {" 0 1", " 37 80", " 5", ""}) {
        const std::string fen = std::string(base) + counters;
        const Position pos = position_of(fen.c_str());
        // This compares every byte, including unused entries of key_history and any padding, so it
        // also demands that setup leaves no byte to chance.
        EXPECT_EQ(std::memcmp(&pos, &reference, sizeof pos), 0) << "counters \"" << counters << "\"";
        // Even a half-move count of 37 in the text leaves the position's own count at 0.
        EXPECT_EQ(pos.reversible_count, 0) << "counters \"" << counters << "\"";
    }
}

// A FEN may stop after any of its fields: the side to move is then black (any
// letter but w is), and no castling rights nor en-passant square are read.
TEST(FenTest, FieldsLeftOffTakeTheirDefaults) {
    struct Row {
        const char* name;
        const char* fen;
        const char* same_as;
    };
    const Row rows[] = {
        {"the placement alone", "r3k2r/8/8/3pP3/8/8/8/R3K2R", "r3k2r/8/8/3pP3/8/8/8/R3K2R b - -"},
        {"the placement and the side", "r3k2r/8/8/3pP3/8/8/8/R3K2R w", "r3k2r/8/8/3pP3/8/8/8/R3K2R w - -"},
        {"no en-passant field", "r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq", "r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq -"},
    };
    for (const Row& row : rows) {
        const Position pos = position_of(row.fen), expected = position_of(row.same_as);
        EXPECT_EQ(std::memcmp(&pos, &expected, sizeof pos), 0)
            << row.name << ": " << position_difference(pos, expected);
    }
}

// Text that cannot describe a position safely is refused and the position that
// was set before stays byte for byte as it was.
TEST(FenTest, HostileTextIsRefusedAndLeavesThePositionUntouched) {
    struct Row {
        const char* name;
        const char* fen;
    };
    // Several rows come close to a valid text. "18" adds up to nine files, while "08" adds up to
    // eight and is refused for the 0 itself. The row with two black kings and none for White has
    // two kings in all, so counting kings without their colour would let it through. The last two
    // rows add one pawn to a full set of sixteen pieces.
    const Row rows[] = {
        {"empty text", ""},
        {"a single space", " "},
        {"truncated after two ranks", "rnbqkbnr/pppppppp/8"},
        {"truncated inside the last rank", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN"},
        {"unknown letter", "rnbqkbnr/ppppxppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"},
        {"rank of seven files", "rnbqkbnr/pppppppp/7/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"},
        {"rank of nine files", "rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"},
        {"last rank of nine files", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRR w KQkq -"},
        {"digits adding up to nine", "rnbqkbnr/pppppppp/18/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"},
        {"digit 9", "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"},
        {"digit 0", "rnbqkbnr/pppppppp/08/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"},
        {"nine ranks", "rnbqkbnr/pppppppp/8/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"},
        {"missing slash", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPPRNBQKBNR w KQkq -"},
        {"space instead of a slash", "rnbqkbnr pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"},
        {"trailing slash", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/ w KQkq -"},
        {"other separator after the last rank", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR_w KQkq -"},
        {"leading space", " rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"},
        {"empty board", "8/8/8/8/8/8/8/8 w - -"},
        {"no black king", "rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"},
        {"two white kings", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBKKBNR w KQkq -"},
        {"two black kings and none for white", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQkBNR w KQkq -"},
        {"seventeen white pieces", "rnbqkbnr/pppppppp/8/8/8/P7/PPPPPPPP/RNBQKBNR w KQkq -"},
        {"seventeen black pieces", "rnbqkbnr/pppppppp/p7/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -"},
    };
    Position pos;
    // Gives every byte a known value before the comparison by memcmp, including any that
    // set_position might not write.
    std::memset(&pos, 0, sizeof pos);
    ASSERT_TRUE(set_position(pos, KIWIPETE));
    UndoInfo undo;
    // Castling is looked up among the generated moves, so the code carries the right kind; 0 would
    // mean that it was not generated, and making that move would be meaningless.
    const Move castle = find_move(pos, "e1g1");
    ASSERT_NE(castle, 0);
    make_move(pos, castle, undo);  // a history entry, so the copy is not all fresh
    Position before;
    // Copied with memcpy because plain assignment need not carry over padding bytes, which memcmp
    // would then report as a change.
    std::memcpy(&before, &pos, sizeof pos);
    // All rows run against the same position and before is never renewed, so if one refused text
    // altered a byte, the rows after it could fail too; the first failure is the one to look at.
    for (const Row& row : rows) {
        EXPECT_FALSE(set_position(pos, row.fen)) << row.name << ": " << row.fen;
        EXPECT_EQ(std::memcmp(&pos, &before, sizeof pos), 0) << row.name << " changed the position";
    }
}

// A castling right stands for its king and rook at home; without them the
// castling move would move pieces that are not there.
TEST(FenTest, CastlingRightsWithoutKingAndRookAtHomeAreDropped) {
    struct Row {
        const char* name;
        const char* fen;
        int expected;
    };
    // A displaced king costs its side both rights, a missing rook only the right on its own wing.
    // In the last row the white rook on a8 takes away Black's queen side, and the empty a1 takes
    // away White's, so just the two king-side rights remain.
    const Row rows[] = {
        {"all at home", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", ALL_CASTLE_RIGHTS},
        {"white king on f1", "r3k2r/8/8/8/8/8/8/R4K1R w KQkq -", BLACK_KING_SIDE | BLACK_QUEEN_SIDE},
        {"no rook on h1", "r3k2r/8/8/8/8/8/8/R3K3 w KQkq -", ALL_CASTLE_RIGHTS & ~WHITE_KING_SIDE},
        {"no rook on a1", "r3k2r/8/8/8/8/8/8/4K2R w KQkq -", ALL_CASTLE_RIGHTS & ~WHITE_QUEEN_SIDE},
        {"black king on d8", "r2k3r/8/8/8/8/8/8/R3K2R b KQkq -", WHITE_KING_SIDE | WHITE_QUEEN_SIDE},
        {"no rook on a8", "4k2r/8/8/8/8/8/8/R3K2R b KQkq -", ALL_CASTLE_RIGHTS & ~BLACK_QUEEN_SIDE},
        {"black rook on h1 is not white's rook", "r3k2r/8/8/8/8/8/8/R3K2r w KQkq -",
         ALL_CASTLE_RIGHTS & ~WHITE_KING_SIDE},
        {"knight on h8 is not a rook", "r3k2n/8/8/8/8/8/8/R3K2R w KQkq -", ALL_CASTLE_RIGHTS & ~BLACK_KING_SIDE},
        {"white rook on a8 is not black's rook", "R3k2r/8/8/8/8/8/8/4K2R w KQkq -", WHITE_KING_SIDE | BLACK_KING_SIDE},
    };
    for (const Row& row : rows) {
        const Position pos = position_of(row.fen);
        EXPECT_EQ(pos.castle_rights, row.expected) << row.name;
        // The key has to be built from the rights that were kept, not from the "KQkq" in the text;
        // otherwise equal positions would get different keys.
        EXPECT_EQ(pos.key, compute_hash_key(pos)) << row.name;
    }
}

// An en-passant square stays only behind a pawn that has just double-stepped and
// when a pawn of the side to move can take there; otherwise the key is the one
// the same position has without it.
TEST(FenTest, EnPassantSquareIsKeptOnlyWhenConsistent) {
    struct Row {
        const char* name;
        // The text stops after the castling field, so that the loop can append either the square
        // under test or "-".
        const char* fen_without_ep;
        const char* ep;
        const char* expected;  // "-" when dropped
    };
    // In the first row the black pawn on d5 has passed d6, both d6 and d7 are empty, and the white
    // pawn on e5 can take, so d6 stays. Most of the later rows break one of these conditions, such
    // as the side to move, the rank, the empty squares or the pawn in front. The last two give
    // text that names no square, which is dropped without refusing the whole FEN.
    const Row rows[] = {
        {"white takes d6 after d7-d5", "4k3/8/8/3pP3/8/8/8/4K3 w -", "d6", "d6"},
        {"black takes d3 after d2-d4", "4k3/8/8/8/3Pp3/8/8/4K3 b -", "d3", "d3"},
        {"both neighbours can take", "4k3/8/8/2PpP3/8/8/8/4K3 w -", "d6", "d6"},
        {"a-file square taken from b5", "4k3/8/8/pP6/8/8/8/4K3 w -", "a6", "a6"},
        {"h-file square taken from g5", "4k3/8/8/6Pp/8/8/8/4K3 w -", "h6", "h6"},
        {"sixth-rank square with black to move", "4k3/8/8/3pP3/8/8/8/4K3 b -", "d6", "-"},
        {"third-rank square with white to move", "4k3/8/8/8/3Pp3/8/8/4K3 w -", "d3", "-"},
        {"square on the fourth rank", "4k3/8/8/8/3pP3/8/8/4K3 w -", "d4", "-"},
        {"fifth-rank square behind a black pawn a white pawn covers", "4k3/8/8/8/3pP3/8/8/4K3 w -", "d5", "-"},
        {"no pawn of the side to move beside it", "4k3/8/8/3p4/8/8/8/4K3 w -", "d6", "-"},
        {"the pawn beside it is the opponent's", "4k3/8/8/3pp3/8/8/8/4K3 w -", "d6", "-"},
        {"a pawn on the far edge does not wrap round", "4k3/8/8/p6P/8/8/8/4K3 w -", "a6", "-"},
        {"the square itself is occupied", "4k3/8/3n4/3pP3/8/8/8/4K3 w -", "d6", "-"},
        {"the square the pawn left is occupied", "4k3/3n4/8/3pP3/8/8/8/4K3 w -", "d6", "-"},
        {"no pawn stands in front of the square", "4k3/8/8/4P3/8/8/8/4K3 w -", "d6", "-"},
        {"a knight stands in front of the square", "4k3/8/8/3nP3/8/8/8/4K3 w -", "d6", "-"},
        {"the pawn in front is the side to move's", "4k3/8/8/3PP3/8/8/8/4K3 w -", "d6", "-"},
        {"not a square", "4k3/8/8/3pP3/8/8/8/4K3 w -", "z9", "-"},
        {"a file letter alone", "4k3/8/8/3pP3/8/8/8/4K3 w -", "d", "-"},
    };
    for (const Row& row : rows) {
        const std::string fen = std::string(row.fen_without_ep) + " " + row.ep + " 0 1";
        const Position pos = position_of(fen.c_str());
        // The comparison is made on text, so it relies on square_name giving "-" for NO_SQUARE.
        EXPECT_EQ(square_name(pos.ep_square), row.expected) << row.name << ": " << fen;
        // The twin without an en-passant square supplies the key to compare with. It is built from
        // the same pieces, side and rights, so whatever differs comes from the square.
        const Position plain = position_of((std::string(row.fen_without_ep) + " - 0 1").c_str());
        // A dropped square has to leave the twin's key exactly, so that the two count as the same
        // position. A kept one has to differ by its file key and nothing else, and this holds for
        // Black to move as well.
        if (pos.ep_square == NO_SQUARE)
            EXPECT_EQ(pos.key, plain.key) << row.name << ": a dropped square leaves no trace in the key";
        else
            EXPECT_EQ(pos.key ^ plain.key, zobrist_ep[square_file(pos.ep_square)]) << row.name;
        // Checks the remaining fields too, whether the square was kept or dropped.
        EXPECT_TRUE(position_is_consistent(pos)) << row.name;
    }
}

}  // namespace

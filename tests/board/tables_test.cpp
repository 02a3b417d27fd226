// The precomputed tables: worked examples, and the slider lookups against a
// plain walk along the rays.
#include "board/tables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

#include "square_sets.h"

namespace {

// Checks the precomputed board tables in two ways: worked examples written as square lists, and
// exhaustive or pseudo-random comparisons with rules simple enough to trust by reading. Examples
// go into rows of name, actual set and expected text, which expect_sets compares. The slider
// lookups are held against ray_walk, which steps square by square, while leaper sets and masks are
// held against file and rank arithmetic. The tables are global and must be built before a test
// runs. The final test rebuilds them in place and compares samples with values saved beforehand.
struct SetRow {
    const char* name;
    Bitboard actual;
    const char* expected;
};

// The expected text goes through squares_bb and back, so its order does not matter: "b2 c3 e3 f2
// g1 c5 e5 f6" is compared as "g1 b2 f2 c3 e3 c5 e5 f6". Comparing text instead of numbers makes a
// failure show the squares.
void expect_sets(const SetRow* rows, int count) {
    for (int i = 0; i < count; i++)
        EXPECT_EQ(squares_text(rows[i].actual), squares_text(squares_bb(rows[i].expected))) << rows[i].name;
}

// The attack set found by stepping along each direction until the first occupied square.
Bitboard ray_walk(int s, Bitboard occ, const int (*directions)[2]) {
    Bitboard set = 0;
    for (int d = 0; d < 4; d++) {
        // The walk starts one step away from s, so s is never in the result and a piece standing
        // on s does not block its own rays.
        int file = square_file(s) + directions[d][0], rank = square_rank(s) + directions[d][1];
        // File and rank are bounded separately. A test on the square number alone would let a step
        // east from h1 (7) run on to a2 (8).
        while (file >= 0 && file < 8 && rank >= 0 && rank < 8) {
            int target = rank * 8 + file;
            // The square is added before the occupancy test, so the blocker belongs to the set
            // whatever its colour. From a1 with c1 occupied, the walk east gives b1 and c1 and
            // then stops.
            set |= square_bb(target);
            if (occ & square_bb(target)) break;
            file += directions[d][0];
            rank += directions[d][1];
        }
    }
    return set;
}

// Each pair is a file step and a rank step. ray_walk reads exactly four pairs, so a direction
// table must have that many.
constexpr int STRAIGHT[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr int DIAGONAL[4][2] = {{1, 1}, {-1, -1}, {1, -1}, {-1, 1}};

// A xorshift step: it updates the caller's state and returns it. The state must not start at zero,
// since zero would map to itself forever. Fixed seeds in the callers make each run repeat the same
// occupancies.
uint64_t next_random(uint64_t& state) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

TEST(TablesTest, SliderTablesMatchWorkedExamples) {
    const int a1 = square_of("a1"), h1 = square_of("h1"), d4 = square_of("d4");
    // Squares are numbered rank * 8 + file, so the low eight bits are a1 to h1. The mask cuts the
    // a-file out of a rook's set.
    const Bitboard rank1 = 0xFF;
    // Index 0 into a line table means that no inner square of the line is occupied. The attack
    // sets leave out the piece's own square, while the diagonal masks include it: diag_mask[b1]
    // begins with b1. Occupying h1 changes nothing for a rook on a1, because the ray ends there
    // anyway.
    const SetRow rows[] = {
        {"rank_attacks[a1] on an empty board", rank_attacks[a1][0], "b1 c1 d1 e1 f1 g1 h1"},
        {"file_attacks[a1] on an empty board", file_attacks[a1][0], "a2 a3 a4 a5 a6 a7 a8"},
        {"diag_attacks[a1] on an empty board", diag_attacks[a1][0], "b2 c3 d4 e5 f6 g7 h8"},
        {"antidiag_attacks[h1] on an empty board", antidiag_attacks[h1][0], "g2 f3 e4 d5 c6 b7 a8"},
        {"rook on d4, empty board: d-file and fourth rank", rook_attacks(d4, 0),
         "d1 d2 d3 a4 b4 c4 e4 f4 g4 h4 d5 d6 d7 d8"},
        {"rook a1 stops at the blocker on c1", rook_attacks(a1, squares_bb("a1 c1")) & rank1, "b1 c1"},
        {"a piece on the edge square h1 changes nothing", rook_attacks(a1, squares_bb("a1 h1")),
         "b1 c1 d1 e1 f1 g1 h1 a2 a3 a4 a5 a6 a7 a8"},
        {"bishop d4 stops at blockers of either colour", bishop_attacks(d4, squares_bb("b2 f6 c5")),
         "b2 c3 e3 f2 g1 c5 e5 f6"},
        {"rook d4 stops at blockers on all four rays", rook_attacks(d4, squares_bb("d2 d7 b4 g4")),
         "d2 d3 b4 c4 e4 f4 g4 d5 d6 d7"},
        {"diag_mask[b1]", diag_mask[square_of("b1")], "b1 c2 d3 e4 f5 g6 h7"},
        {"diag_mask[a8] is the corner alone", diag_mask[square_of("a8")], "a8"},
        {"antidiag_mask[c1]", antidiag_mask[square_of("c1")], "c1 b2 a3"},
        {"antidiag_mask[h8] is the corner alone", antidiag_mask[square_of("h8")], "h8"},
    };
    expect_sets(rows, int(std::size(rows)));
}

// The 6-bit indexes must capture every inner square of every line for every occupancy.
TEST(TablesTest, SliderLookupsAgreeWithRayWalkProperty) {
    uint64_t state = 0x9E3779B97F4A7C15ULL;
    for (int s = 0; s < 64; s++) {
        for (int i = 0; i < 400; i++) {
            // Three densities take turns: on average about 32 occupied squares, then 16, then 8.
            // Crowded boards stop most rays next to the piece, so the thinner ones are needed to
            // test the long rays.
            uint64_t occ = next_random(state);
            if (i % 3 == 1) occ &= next_random(state);                       // sparse
            if (i % 3 == 2) occ &= next_random(state) & next_random(state);  // very sparse
            const Bitboard rook = rook_attacks(s, occ), bishop = bishop_attacks(s, occ);
            const Bitboard rook_expected = ray_walk(s, occ, STRAIGHT), bishop_expected = ray_walk(s, occ, DIAGONAL);
            // Both sets are printed through EXPECT_EQ, but only one that differs reports. The
            // return then ends the whole test at the first bad occupancy, as one broken table
            // entry could fail many times.
            if (rook != rook_expected || bishop != bishop_expected) {
                EXPECT_EQ(squares_text(rook), squares_text(rook_expected))
                    << "rook on " << square_name(s) << ", occupancy " << std::hex << occ;
                EXPECT_EQ(squares_text(bishop), squares_text(bishop_expected))
                    << "bishop on " << square_name(s) << ", occupancy " << std::hex << occ;
                return;
            }
        }
    }
}

// Both ways of computing an index give the same number, whichever one this
// build's lookups use.
TEST(TablesTest, LineIndicesFromHalvesEqualThe64BitOnesProperty) {
    uint64_t state = 0x243F6A8885A308D3ULL;
    for (int s = 0; s < 64; s++) {
        for (int i = 0; i < 400; i++) {
            uint64_t occ = next_random(state);
            if (i % 2) occ &= next_random(state);
            // The diagonal functions receive an occupancy already cut down to one line, while the
            // rank and file functions below take the square and the whole occupancy and have to
            // isolate the line themselves.
            ASSERT_EQ(diagonal_index_32(occ & diag_mask[s]), diagonal_index_64(occ & diag_mask[s])) << s << " " << occ;
            ASSERT_EQ(diagonal_index_32(occ & antidiag_mask[s]), diagonal_index_64(occ & antidiag_mask[s]))
                << s << " " << occ;
            ASSERT_EQ(rank_index_32(s, occ), rank_index_64(s, occ)) << s << " " << occ;
            ASSERT_EQ(file_index_32(s, occ), file_index_64(s, occ)) << s << " " << occ;
        }
    }
}

TEST(TablesTest, DiagonalMasksHoldTheirLinesProperty) {
    for (int s = 0; s < 64; s++)
        for (int t = 0; t < 64; t++) {
            // Squares of one diagonal share file minus rank: b1 gives 1 - 0 and h7 gives 7 - 6,
            // both 1. Those of one antidiagonal share the sum: c1 and a3 both give 2. With t equal
            // to s both tests hold, so each mask must contain its own square.
            const bool same_diag = square_file(s) - square_rank(s) == square_file(t) - square_rank(t);
            const bool same_antidiag = square_file(s) + square_rank(s) == square_file(t) + square_rank(t);
            ASSERT_EQ((diag_mask[s] >> t) & 1, Bitboard(same_diag)) << "diag_mask[" << s << "] square " << t;
            ASSERT_EQ((antidiag_mask[s] >> t) & 1, Bitboard(same_antidiag))
                << "antidiag_mask[" << s << "] square " << t;
        }
}

TEST(TablesTest, LeaperSetsMatchWorkedExamples) {
    // The pawn sets follow geometry for all 64 squares, including ranks where no pawn can stand:
    // white on h1 still gives g2, while white on d8 is empty because there is no rank beyond it.
    const SetRow rows[] = {
        {"knight_attacks[a1]", knight_attacks[square_of("a1")], "b3 c2"},
        {"knight_attacks[e4]", knight_attacks[square_of("e4")], "d2 f2 c3 g3 c5 g5 d6 f6"},
        {"knight_attacks[h8]", knight_attacks[square_of("h8")], "g6 f7"},
        {"king_attacks[a1]", king_attacks[square_of("a1")], "a2 b1 b2"},
        {"king_attacks[e4]", king_attacks[square_of("e4")], "d3 e3 f3 d4 f4 d5 e5 f5"},
        {"pawn_attacks[WHITE][e2]", pawn_attacks[WHITE][square_of("e2")], "d3 f3"},
        {"pawn_attacks[BLACK][e7]", pawn_attacks[BLACK][square_of("e7")], "d6 f6"},
        {"a white pawn on the a-file attacks one square", pawn_attacks[WHITE][square_of("a4")], "b5"},
        {"a black pawn on the h-file attacks one square", pawn_attacks[BLACK][square_of("h5")], "g4"},
        {"a white pawn on the eighth rank attacks nothing", pawn_attacks[WHITE][square_of("d8")], ""},
        {"a black pawn on the first rank attacks nothing", pawn_attacks[BLACK][square_of("d1")], ""},
        {"a white pawn on the first rank is still filled in", pawn_attacks[WHITE][square_of("h1")], "g2"},
    };
    expect_sets(rows, int(std::size(rows)));
}

// Leaper sets by distance: no square wraps around the board edge.
TEST(TablesTest, LeaperSetsFollowFileAndRankDistanceProperty) {
    for (int s = 0; s < 64; s++)
        for (int t = 0; t < 64; t++) {
            // Working with distances exposes wrapping: h1 and a2 are neighbours by number, 7 and
            // 8, but df is -7, so no leaper set may join them. The pawn checks keep the sign of
            // dr, since direction is what separates the colours.
            const int df = square_file(t) - square_file(s), dr = square_rank(t) - square_rank(s);
            const int adf = df < 0 ? -df : df, adr = dr < 0 ? -dr : dr;
            const bool knight = (adf == 1 && adr == 2) || (adf == 2 && adr == 1);
            // The first condition excludes the king's own square, where both distances are zero.
            const bool king = (adf | adr) != 0 && adf <= 1 && adr <= 1;
            ASSERT_EQ((knight_attacks[s] >> t) & 1, Bitboard(knight)) << "knight " << s << " -> " << t;
            ASSERT_EQ((king_attacks[s] >> t) & 1, Bitboard(king)) << "king " << s << " -> " << t;
            ASSERT_EQ((pawn_attacks[WHITE][s] >> t) & 1, Bitboard(adf == 1 && dr == 1))
                << "white pawn " << s << " -> " << t;
            ASSERT_EQ((pawn_attacks[BLACK][s] >> t) & 1, Bitboard(adf == 1 && dr == -1))
                << "black pawn " << s << " -> " << t;
        }
}

TEST(TablesTest, PawnStructureMasksMatchWorkedExamples) {
    // A passed mask covers the pawn's file and its neighbours, strictly ahead of the pawn. For
    // white on e4 that is three files over ranks 5 to 8, 12 squares; for black it is three files
    // over ranks 3 to 1, 9 squares. On an edge file one neighbour is missing, so a7 gives just a8
    // and b8.
    const SetRow rows[] = {
        {"passed_mask[WHITE][e4]", passed_mask[WHITE][square_of("e4")], "d5 e5 f5 d6 e6 f6 d7 e7 f7 d8 e8 f8"},
        {"passed_mask[BLACK][e4]", passed_mask[BLACK][square_of("e4")], "d1 e1 f1 d2 e2 f2 d3 e3 f3"},
        {"passed_mask[WHITE][a7]", passed_mask[WHITE][square_of("a7")], "a8 b8"},
        {"passed_mask[WHITE] on the eighth rank is empty", passed_mask[WHITE][square_of("c8")], ""},
        {"passed_mask[BLACK] on the first rank is empty", passed_mask[BLACK][square_of("f1")], ""},
        {"passed_mask[BLACK][h2]", passed_mask[BLACK][square_of("h2")], "g1 h1"},
        {"adjacent_files[a] is file b only", adjacent_files[0], "b1 b2 b3 b4 b5 b6 b7 b8"},
        {"adjacent_files[h] is file g only", adjacent_files[7], "g1 g2 g3 g4 g5 g6 g7 g8"},
        {"adjacent_files[d] is files c and e", adjacent_files[3], "c1 e1 c2 e2 c3 e3 c4 e4 c5 e5 c6 e6 c7 e7 c8 e8"},
    };
    expect_sets(rows, int(std::size(rows)));
}

TEST(TablesTest, PieceSquareValuesMatchWorkedExamples) {
    struct Row {
        const char* name;
        int type;
        const char* square;
        int expected;
    };
    const Row rows[] = {
        {"king on e4", KING, "e4", 60},    {"knight on d5", KNIGHT, "d5", 40},       {"rook on d1", ROOK, "d1", 5},
        {"rook on d8", ROOK, "d8", 5},     {"rook ignores the rank", ROOK, "d4", 5}, {"pawn on e2", PAWN, "e2", 14},
        {"bishop on c1", BISHOP, "c1", 8}, {"queen on d1", QUEEN, "d1", 5},          {"knight on b1", KNIGHT, "b1", 8},
    };
    for (const Row& row : rows) EXPECT_EQ(pst[row.type][square_of(row.square)], row.expected) << row.name;
    // Corners must be zero for each type in this range; the loop relies on the type constants
    // running without a gap from PAWN to KING.
    for (int t = PAWN; t <= KING; t++)
        for (const char* corner : {"a1", "h1", "a8", "h8"})
            EXPECT_EQ(pst[t][square_of(corner)], 0) << "type " << t << " in corner " << corner;
}

// Both colours read the same row, which is only fair if every row is symmetric.
TEST(TablesTest, PieceSquareValuesMirrorAcrossFilesAndRanksProperty) {
    for (int t = PAWN; t <= KING; t++)
        for (int s = 0; s < 64; s++) {
            // s ^ 7 reverses the file and s ^ 56 the rank. For e4, square 28, they give 27 (d4)
            // and 36 (e5).
            ASSERT_EQ(pst[t][s], pst[t][s ^ 7]) << "type " << t << " square " << s << " against its file mirror";
            ASSERT_EQ(pst[t][s], pst[t][s ^ 56]) << "type " << t << " square " << s << " against its rank mirror";
        }
}

// Each entry is the set of rights that survives a move touching the square, out of 15 for all
// four. The a1 entry 13 lacks bit 2, white's queen side. Combining entries with AND handles two
// squares at once: 7 for a8 and 13 for a1 leave 5, the two king-side rights.
TEST(TablesTest, CastleMaskClearsOnlyTheRightsOfHomeSquares) {
    struct Row {
        const char* name;
        const char* square;
        int expected;
    };
    const Row rows[] = {
        {"a1 clears white queen side", "a1", 13}, {"e1 clears both white rights", "e1", 12},
        {"h1 clears white king side", "h1", 14},  {"a8 clears black queen side", "a8", 7},
        {"e8 clears both black rights", "e8", 3}, {"h8 clears black king side", "h8", 11},
        {"d1 clears nothing", "d1", 15},          {"b8 clears nothing", "b8", 15},
    };
    for (const Row& row : rows) EXPECT_EQ(castle_mask[square_of(row.square)], row.expected) << row.name;
    int home_squares = 0;
    // Each comparison adds 0 or 1, so the sum counts the squares whose mask clears something.
    for (int s = 0; s < 64; s++) home_squares += castle_mask[s] != ALL_CASTLE_RIGHTS;
    EXPECT_EQ(home_squares, 6) << "only the six king and rook home squares clear rights";
}

// The keys are the successive states of the generator, drawn pieces first, then
// castling, then en passant; any other order changes every stored key.
TEST(TablesTest, ZobristKeysAreTheGeneratorStatesInDrawOrder) {
    struct Row {
        const char* name;
        uint64_t actual, expected;
    };
    // The rows pin the ends of the draw order: the first piece key, the last one at [11][63], and
    // the last en-passant key. A draw added or dropped in between shifts the states that follow
    // it. The initial position then checks a key combined from many entries.
    const Row rows[] = {
        {"first key drawn: white pawn on a1", zobrist_piece[0][0], 0x41C67EA6ULL},
        {"last piece key: black king on h8", zobrist_piece[11][63], 0x4B69DF46D0508501ULL},
        {"all four rights", zobrist_castle[ALL_CASTLE_RIGHTS], 0xCC2ACD27D083B071ULL},
        {"last key drawn: en passant on file h", zobrist_ep[FILE_H], 0x13D3327D1556FCA9ULL},
        {"the initial position", position_of(START_FEN).key, 0x6214E4DD25C8A0B1ULL},
    };
    for (const Row& row : rows) EXPECT_EQ(row.actual, row.expected) << row.name;
}

// Building the tables again, as every program and test may, gives the same tables.
TEST(TablesTest, BuildingTwiceGivesTheSameTables) {
    // Samples must be saved first, because init_tables writes the same global arrays that the
    // other tests in the executable read. The first and last keys drawn bracket the whole run of
    // the generator.
    const uint64_t first_key = zobrist_piece[0][0], last_key = zobrist_ep[7];
    const Bitboard rook_a1 = rank_attacks[0][0];
    init_tables();
    EXPECT_EQ(zobrist_piece[0][0], first_key);
    EXPECT_EQ(zobrist_ep[7], last_key);
    EXPECT_EQ(rank_attacks[0][0], rook_a1);
    // Both positions are set up after the rebuild, so this checks that the stored key and the
    // recomputed one agree under the tables now in place.
    EXPECT_EQ(compute_hash_key(position_of(START_FEN)), position_of(START_FEN).key);
}

}  // namespace

// The staged move picker: the order of whole passes over a node's moves, and the
// capture-only picker of quiescence.
#include "movegen/picker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "move_lists.h"
#include "movegen/exchange.h"

namespace {

// history and killers are process-wide; every test starts and ends with them clear.
class PickerTest : public ::testing::Test {
  protected:
    // The tests share one process, so history or killers left behind by one would change the quiet
    // order another expects.
    void SetUp() override { clear_move_ordering(); }
    void TearDown() override { clear_move_ordering(); }
};

// Every move next_move hands out until the first 0, and whether the next two
// calls return 0 as well.
std::string drain(MovePicker& mp, bool& stays_empty) {
    std::vector<Move> moves;
    // The bound keeps a picker that never returns 0 from hanging the test; at twice MAX_MOVES it
    // leaves room for repeated moves to show in the text.
    for (Move m; (m = next_move(mp)) != 0 && moves.size() < 2 * MAX_MOVES;) moves.push_back(m);
    stays_empty = next_move(mp) == 0 && next_move(mp) == 0;
    return moves_text(moves);
}

std::string drain_captures(CapturePicker& mp) {
    std::vector<Move> moves;
    for (Move m; (m = next_capture(mp)) != 0 && moves.size() < MAX_MOVES;) moves.push_back(m);
    return moves_text(moves);
}

// White: pawn e4, knight c3, king h1; black: pawns c6 and d5, king g8.
// exd5 is an even trade, Nxd5 loses the knight for two pawns (c6xd5, exd5).
constexpr const char* FIXTURE = "6k1/8/2p5/3p4/4P3/2N5/8/7K w - - 0 1";

TEST_F(PickerTest, StagesComeOutInOrder) {
    // A 0 in hash, killer1 or killer2 stands for no move.
    struct Row {
        const char* name;
        Move hash;
        Move killer1;
        Move killer2;
        const char* expected;
    };
    // First row traced: hash move h1g2, then the even trade e4d5, killers c3e2 and e4e5, then
    // quiet moves by history: c3b5 and h1h2 (50 each), c3a4 (10), and the zeros in generation
    // order. c3d5 loses material and comes last. Moves already handed out are not repeated. The
    // killers b1a2 and g1g2 start from empty squares but share targets with c3a2 and h1g2, which
    // shows that skipping must go by the whole move, not by its target.
    const Row rows[] = {
        {"hash move, good capture, killers, quiet moves by history, losing capture", mv("h1g2"), mv("c3e2"), mv("e4e5"),
         "h1g2 e4d5 c3e2 e4e5 c3b5 h1h2 c3a4 c3b1 c3d1 c3a2 h1g1 c3d5"},
        {"without hash move and killers, quiet ties keep generation order", 0, 0, 0,
         "e4d5 c3b5 h1h2 c3a4 e4e5 c3b1 c3d1 c3a2 c3e2 h1g1 h1g2 c3d5"},
        {"a losing capture as hash move comes first and only once", mv("c3d5"), 0, 0,
         "c3d5 e4d5 c3b5 h1h2 c3a4 e4e5 c3b1 c3d1 c3a2 c3e2 h1g1 h1g2"},
        {"a good capture as hash move is not repeated", mv("e4d5"), 0, 0,
         "e4d5 c3b5 h1h2 c3a4 e4e5 c3b1 c3d1 c3a2 c3e2 h1g1 h1g2 c3d5"},
        {"a hash move equal to the first killer comes once", mv("c3e2"), mv("c3e2"), mv("e4e5"),
         "c3e2 e4d5 e4e5 c3b5 h1h2 c3a4 c3b1 c3d1 c3a2 h1g1 h1g2 c3d5"},
        {"a hash move equal to the second killer comes once", mv("e4e5"), mv("c3e2"), mv("e4e5"),
         "e4e5 e4d5 c3e2 c3b5 h1h2 c3a4 c3b1 c3d1 c3a2 h1g1 h1g2 c3d5"},
        {"a killer onto an enemy piece waits for its capture stage", 0, mv("c3d5"), 0,
         "e4d5 c3b5 h1h2 c3a4 e4e5 c3b1 c3d1 c3a2 c3e2 h1g1 h1g2 c3d5"},
        {"killers not playable here are passed over", 0, mv("b2b4", DOUBLE_STEP), mv("h1h3"),
         "e4d5 c3b5 h1h2 c3a4 e4e5 c3b1 c3d1 c3a2 c3e2 h1g1 h1g2 c3d5"},
        {"killers passed over leave the other moves onto their targets", 0, mv("b1a2"), mv("g1g2"),
         "e4d5 c3b5 h1h2 c3a4 e4e5 c3b1 c3d1 c3a2 c3e2 h1g1 h1g2 c3d5"},
        {"the second killer still comes when the first is not playable", 0, mv("b2b4", DOUBLE_STEP), mv("h1g1"),
         "e4d5 h1g1 c3b5 h1h2 c3a4 e4e5 c3b1 c3d1 c3a2 c3e2 h1g2 c3d5"},
        {"a hash move that is not playable here is passed over", mv("a8a1"), 0, 0,
         "e4d5 c3b5 h1h2 c3a4 e4e5 c3b1 c3d1 c3a2 c3e2 h1g1 h1g2 c3d5"},
    };
    const Position pos = position_of(FIXTURE);
    const int ply = 3;
    for (const Row& row : rows) {
        clear_move_ordering();
        // Credit is stored by piece and target square, without the from-square. The two scores of
        // 50 are equal on purpose: c3b5 must precede h1h2 only because knights are generated
        // before the king.
        history[make_piece(KNIGHT, WHITE)][square_of("b5")] = 50;
        history[make_piece(KING, WHITE)][square_of("h2")] = 50;
        history[make_piece(KNIGHT, WHITE)][square_of("a4")] = 10;
        history[make_piece(KNIGHT, BLACK)][square_of("b1")] = 99;  // another piece's credit counts for nothing
        killers[ply][0] = row.killer1;
        killers[ply][1] = row.killer2;
        killers[ply + 1][0] = mv("c3a2");  // another ply's killer counts for nothing
        MovePicker mp;
        init_move_picker(mp, pos, row.hash, ply);
        bool stays_empty = false;
        EXPECT_EQ(drain(mp, stays_empty), row.expected) << row.name;
        EXPECT_TRUE(stays_empty) << row.name << ": calls after the first 0 return 0";
    }
}

TEST_F(PickerTest, LosingCapturesComeLastInTheOrderTheyWereMet) {
    // With a queen on d1 both Nxd5 (score 4) and Qxd5 (score 1) lose.
    const Position pos = position_of("6k1/8/2p5/3p4/4P3/2N5/8/3Q3K w - - 0 1");
    MovePicker mp;
    init_move_picker(mp, pos, 0, 0);
    bool stays_empty = false;
    const std::string order = drain(mp, stays_empty);
    EXPECT_EQ(order.substr(0, 5), "e4d5 ") << order;
    // On text shorter than nine characters the unsigned subtraction below would wrap round and
    // substr would throw, so the test stops here first.
    ASSERT_GE(order.size(), 10u);
    EXPECT_EQ(order.substr(order.size() - 9), "c3d5 d1d5") << order;
    EXPECT_TRUE(stays_empty);
}

TEST_F(PickerTest, NoPseudoLegalMoveGivesZeroForever) {
    // A king walled in by its own pawns, which are blocked by their own pawns up
    // to the eighth rank.
    const Position pos = position_of("PP5k/PP6/PP6/PP6/PP6/PP6/PP6/KP6 w - -");
    // Checks the premise of the test: with no pseudo-legal move, whatever the picker hands out
    // must have come from the hash move or the killers.
    ASSERT_EQ(moves_text(pseudo_legal_moves(pos)), "");
    // The stored moves all start on white pieces, so a look at the from-square alone would let
    // them through: b1c2 is a pawn capture onto an empty square, and a1a2 and a2a3 run into own
    // pawns.
    killers[0][0] = mv("b1c2");
    killers[0][1] = mv("a1a2");
    MovePicker mp;
    init_move_picker(mp, pos, mv("a2a3"), 0);
    bool stays_empty = false;
    EXPECT_EQ(drain(mp, stays_empty), "");
    EXPECT_TRUE(stays_empty);
    CapturePicker cp;
    init_capture_picker(cp, pos);
    EXPECT_EQ(next_capture(cp), 0);
    EXPECT_EQ(next_capture(cp), 0);
}

TEST_F(PickerTest, CapturePickerOrdersByVictimThenAttackerAndDropsLosers) {
    struct Row {
        const char* name;
        const char* fen;
        const char* expected;
    };
    // Third row by score: d4e5 29, e2e5 25, e2g2 1, h1g2 0. Quiet promotions score below zero,
    // from -1 for a queen to -4 for a knight, so they follow even the cheapest capture, and both
    // queens precede both rooks. In the last row the rook on a8 takes whatever appears on e8, so
    // all four promotions are dropped.
    const Row rows[] = {
        {"the losing knight capture never comes", FIXTURE, "e4d5"},
        {"only losing captures: nothing at all", "6k1/8/2p5/3p4/8/2N5/8/7K w - -", ""},
        {"pawn takes queen, queen takes queen, queen takes pawn, king takes pawn", "7k/8/8/4q3/3P4/8/4Q1p1/7K w - -",
         "d4e5 e2e5 e2g2 h1g2"},
        {"equal knight captures: lower knight first, then lower target", "K6k/8/8/8/8/2p2p1p/8/1N4N1 w - -",
         "b1c3 g1f3 g1h3"},
        {"quiet promotions after every capture, queens of both pawns before any rook",
         "8/P6P/8/4k3/8/5p2/8/4K1N1 w - -", "g1f3 a7a8q h7h8q a7a8r h7h8r a7a8b h7h8b a7a8n h7h8n"},
        {"a quiet promotion the opponent wins is dropped", "r6k/4P3/8/8/8/8/8/7K w - -", ""},
    };
    for (const Row& row : rows) {
        const Position pos = position_of(row.fen);
        CapturePicker mp;
        init_capture_picker(mp, pos);
        EXPECT_EQ(drain_captures(mp), row.expected) << row.name;
        EXPECT_EQ(next_capture(mp), 0) << row.name << ": calls after the first 0 return 0";
    }
}

TEST_F(PickerTest, CapturePickerTakesACrowdedBoardWhole) {
    // Pawns taking onto a full back rank and promoting, queens and a knight
    // taking pawns: far more captures than a game offers, all held and ranked.
    const Position pos = position_of("rnbqrbnr/PPPPPPPP/kppppppp/2QQQQQQ/N7/8/8/K7 w - -");
    Move moves[MAX_MOVES];
    int scores[MAX_MOVES];
    const int count = generate_ordered_captures(pos, moves, scores);
    // The pawns have 14 captures onto the back rank (one each from a7 and h7, two from each of the
    // other six), written in four promotion kinds: 56. The six queens add 17 captures on the sixth
    // rank and the knight adds b6, making 74.
    ASSERT_EQ(count, 74);
    std::vector<Move> good;
    // Filtering the ordered list keeps its order, so the picker must drop the losing captures
    // without moving the others.
    for (int i = 0; i < count; i++)
        if (is_good_capture(pos, moves[i])) good.push_back(moves[i]);
    CapturePicker mp;
    init_capture_picker(mp, pos);
    EXPECT_EQ(drain_captures(mp), moves_text(good));
}

TEST_F(PickerTest, CaptureScoresRankVictimFirstAndCheaperAttackerSecond) {
    struct Row {
        const char* name;
        const char* fen;
        const char* move;
        int expected;
    };
    // The capture scores fit 6 * victim + 5 - attacker, with pawn 0, knight 1, queen 4 and king 5:
    // pawn takes queen is 24 + 5 - 0 = 29, queen takes queen 24 + 5 - 4 = 25, king takes pawn 0 +
    // 5 - 5 = 0. The promoting pawn counts as a pawn, so a7b8n is 6 + 5 - 0 = 11.
    const Row rows[] = {
        {"pawn takes queen", "7k/8/8/4q3/3P4/8/4Q1p1/7K w - -", "d4e5", 29},
        {"queen takes queen", "7k/8/8/4q3/3P4/8/4Q1p1/7K w - -", "e2e5", 25},
        {"king takes pawn", "7k/8/8/4q3/3P4/8/4Q1p1/7K w - -", "h1g2", 0},
        {"a capturing promotion counts as a pawn capture, whatever the kind", "1n2k3/P7/8/8/8/8/8/4K3 w - -", "a7b8n",
         11},
        {"quiet queen promotion", "1n2k3/P7/8/8/8/8/8/4K3 w - -", "a7a8q", -1},
        {"quiet knight promotion", "1n2k3/P7/8/8/8/8/8/4K3 w - -", "a7a8n", -4},
        {"en passant scores as pawn takes pawn", "4k3/8/8/3pP3/8/8/8/4K3 w - d6", "e5d6", 5},
    };
    for (const Row& row : rows) {
        const Position pos = position_of(row.fen);
        const Move m = find_move(pos, row.move);
        // A 0 means the row names a move the position does not have, so no score is asked for.
        ASSERT_NE(m, 0) << row.name;
        EXPECT_EQ(capture_score(pos, m), row.expected) << row.name;
    }
}

}  // namespace

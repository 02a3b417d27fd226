// The "position" handler on a Position: FEN gathering, move lists, refused moves
// and FENs, and the key history over long reversible runs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/move_text.h"
#include "game_board.h"
#include "search/search.h"
#include "search_setup.h"
#include "uci/position_command.h"

namespace {

constexpr const char* CORNERS = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -";
// Sixteen pieces a side spread over the board, with both counters: 85 characters.
constexpr const char* LONG_FEN =
    "r1b1k1n1/1p1p1p1p/p1p1p1p1/1n1b1r1q/Q1R1B1N1/P1P1P1P1/1P1P1P1P/R1B1K1N1 w - - 100 200";

struct Case {
    const char* name;
    std::string command;
    const char* base;
    std::vector<Move> played;
};

// What the command should leave: the base position with the accepted moves played.
Position expected_position(const Case& c) {
    Position pos = position_of(c.base);
    if (mover_left_in_check(pos)) ADD_FAILURE() << c.name << ": the base position itself would be refused";
    for (Move m : c.played) play_game_move(pos, m);
    return pos;
}

class PositionCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        // A previous position unlike the start position, with a key history.
        pos = position_of(KIWIPETE);
        play_game_move(pos, mv("a1b1"));
    }

    void check_cases(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SetUp();
            position_command(pos, c.command.c_str());
            const Position expected = expected_position(c);
            EXPECT_EQ(position_difference(pos, expected), "") << c.name << "\n  command: " << c.command;
            EXPECT_TRUE(position_is_consistent(pos)) << c.name;
        }
    }

    Position pos;
};

TEST_F(PositionCommand, SetsTheStartOrFenPositionAndPlaysTheList) {
    const Move e2e4 = mv("e2e4", DOUBLE_STEP), e7e5 = mv("e7e5", DOUBLE_STEP);
    check_cases({
        {"startpos alone", "startpos", START_FEN, {}},
        {"no words at all", "", START_FEN, {}},
        {"startpos with an empty move list", "startpos moves", START_FEN, {}},
        {"two double steps", "startpos moves e2e4 e7e5", START_FEN, {e2e4, e7e5}},
        {"runs of spaces between moves", "  startpos   moves  e2e4    e7e5  ", START_FEN, {e2e4, e7e5}},
        {"first word other than fen: start position, nothing played", "moves e2e4", START_FEN, {}},
        {"an extra word before moves: nothing played", "startpos now moves e2e4", START_FEN, {}},
        {"a 5000-character first word stands for startpos", std::string(5000, 'x') + " moves e2e4", START_FEN, {e2e4}},
        {"six-field FEN then a move", "fen " + std::string(START_FEN) + " 0 1 moves e2e4", START_FEN, {e2e4}},
        {"a FEN of the placement alone: black to move",
         "fen 4k3/8/8/8/8/8/8/4K3 moves e8d8",
         "4k3/8/8/8/8/8/8/4K3 b - -",
         {mv("e8d8")}},
        {"FEN words joined across runs of spaces",
         "fen   rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR   w   KQkq   -   moves   e2e4",
         START_FEN,
         {e2e4}},
        {"FEN longer than 79 characters is read whole",
         "fen " + std::string(LONG_FEN) + " moves g4e5",
         LONG_FEN,
         {mv("g4e5")}},
        {"castling both ways",
         "fen " + std::string(CORNERS) + " moves e1g1 e8c8",
         CORNERS,
         {mv("e1g1", CASTLE), mv("e8c8", CASTLE)}},
        {"en passant",
         "startpos moves e2e4 a7a6 e4e5 d7d5 e5d6",
         START_FEN,
         {e2e4, mv("a7a6"), mv("e4e5"), mv("d7d5", DOUBLE_STEP), mv("e5d6", EN_PASSANT)}},
        {"queen promotion",
         "fen 4k3/P7/8/8/8/8/8/4K3 w - - moves a7a8q",
         "4k3/P7/8/8/8/8/8/4K3 w - -",
         {mv("a7a8", PROMOTE_QUEEN)}},
        {"knight promotion with capture",
         "fen 1r2k3/P7/8/8/8/8/8/4K3 w - - moves a7b8n",
         "1r2k3/P7/8/8/8/8/8/4K3 w - -",
         {mv("a7b8", PROMOTE_KNIGHT)}},
        {"capital Q is no promotion letter: a plain pawn move",
         "fen 4k3/P7/8/8/8/8/8/4K3 w - - moves a7a8Q",
         "4k3/P7/8/8/8/8/8/4K3 w - -",
         {mv("a7a8")}},
    });
}

TEST_F(PositionCommand, RefusedMoveEndsTheListAndLeavesTheEarlierMovesPlayed) {
    const Move e2e4 = mv("e2e4", DOUBLE_STEP);
    check_cases({
        {"a move for the side not to move", "startpos moves e7e5", START_FEN, {}},
        {"wrong side in the middle of the list", "startpos moves e2e4 d2d4 e7e5", START_FEN, {e2e4}},
        {"from an empty square", "startpos moves e3e4 e2e4", START_FEN, {}},
        {"onto an own piece", "startpos moves d1d2", START_FEN, {}},
        {"the king into check", "fen 4r2k/8/8/8/8/8/8/3K4 w - - moves d1e1 d1d2", "4r2k/8/8/8/8/8/8/3K4 w - -", {}},
        {"a pinned knight", "fen 4r2k/8/8/8/8/8/4N3/4K3 w - - moves e2c3", "4r2k/8/8/8/8/8/4N3/4K3 w - -", {}},
        {"castling without its right",
         "fen r3k2r/8/8/8/8/8/8/R3K2R w Qkq - moves e1g1",
         "r3k2r/8/8/8/8/8/8/R3K2R w Qkq -",
         {}},
        {"the right that is held still castles",
         "fen r3k2r/8/8/8/8/8/8/R3K2R w Qkq - moves e1c1 e8g8",
         "r3k2r/8/8/8/8/8/8/R3K2R w Qkq -",
         {mv("e1c1", CASTLE), mv("e8g8", CASTLE)}},
        {"castling through a bishop",
         "fen r3k2r/8/8/8/8/8/8/R3KB1R w KQkq - moves e1g1",
         "r3k2r/8/8/8/8/8/8/R3KB1R w KQkq -",
         {}},
        {"queen side castling past a knight on b1",
         "fen r3k2r/8/8/8/8/8/8/RN2K2R w KQkq - moves e1c1",
         "r3k2r/8/8/8/8/8/8/RN2K2R w KQkq -",
         {}},
        {"castling across an attacked square",
         "fen 1k3r2/8/8/8/8/8/8/R3K2R w KQ - moves e1g1",
         "1k3r2/8/8/8/8/8/8/R3K2R w KQ -",
         {}},
        {"castling out of check",
         "fen 1k2r3/8/8/8/8/8/8/R3K2R w KQ - moves e1g1",
         "1k2r3/8/8/8/8/8/8/R3K2R w KQ -",
         {}},
        {"castling into check", "fen 1k4r1/8/8/8/8/8/8/R3K2R w KQ - moves e1g1", "1k4r1/8/8/8/8/8/8/R3K2R w KQ -", {}},
        {"castling with the attacked b1 square is still allowed",
         "fen 1r2k3/8/8/8/8/8/8/R3K3 w Q - moves e1c1",
         "1r2k3/8/8/8/8/8/8/R3K3 w Q -",
         {mv("e1c1", CASTLE)}},
        {"the king onto its own rook", "fen " + std::string(CORNERS) + " moves e1h1", CORNERS, {}},
        // Found by fuzzing: move text may name any two squares, the enemy king's too.
        {"a rook leaping onto the castled enemy king",
         "fen r3k2r/8/8/8/8/8/8/R3K2R b KQkq - moves e8g8 a1g8 a1a5",
         "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -",
         {mv("e8g8", CASTLE)}},
        {"a two-square king move away from e1",
         "fen 4k3/8/8/8/8/8/8/3K4 w - - moves d1f1",
         "4k3/8/8/8/8/8/8/3K4 w - -",
         {}},
        {"a double step over a piece",
         "fen 4k3/8/8/8/8/4n3/4P3/4K3 w - - moves e2e4",
         "4k3/8/8/8/8/4n3/4P3/4K3 w - -",
         {}},
        // Off its home rank a 16-square pawn move still reads as a double step; the
        // screen asks only what the stored-move test asks, and this one passes it.
        {"a white 16-square pawn move from the third rank",
         "fen 4k3/8/8/8/4n3/4P3/8/4K3 w - - moves e3e5",
         "4k3/8/8/8/4n3/4P3/8/4K3 w - -",
         {mv("e3e5", DOUBLE_STEP)}},
        {"a black 16-square pawn move from the sixth rank",
         "fen 4k3/8/4p3/4N3/8/8/8/4K3 b - - moves e6e4",
         "4k3/8/4p3/4N3/8/8/8/4K3 b - -",
         {mv("e6e4", DOUBLE_STEP)}},
        {"a garbage word", "startpos moves e2e4 hello e7e5", START_FEN, {e2e4}},
        {"a file beyond h and a rank beyond 8", "startpos moves i9a1 e2e4", START_FEN, {}},
        {"a rank beyond 8 in the target", "startpos moves e2e4 e7e9", START_FEN, {e2e4}},
        {"rank 0", "startpos moves e2e4 e0e1", START_FEN, {e2e4}},
        {"upper-case squares", "startpos moves E2E4", START_FEN, {}},
        {"two characters", "startpos moves e2e4 e7", START_FEN, {e2e4}},
        {"three characters", "startpos moves e2e4 e7e", START_FEN, {e2e4}},
        {"a legal move after a refused one is not played", "startpos moves e2e4 e2e4 e7e5", START_FEN, {e2e4}},
    });
}

TEST_F(PositionCommand, RefusedFenLeavesThePreviousPositionByteForByte) {
    const struct {
        const char* name;
        std::string command;
    } rows[] = {
        {"no kings", "fen 8/8/8/8/8/8/8/8 w - - moves e2e4"},
        {"two white kings", "fen 4k3/8/8/8/8/8/8/K3K3 w - -"},
        {"side not to move in check", "fen 4k3/8/8/8/8/8/8/4R1K1 w - - moves g1g2"},
        {"seven ranks", "fen 4k3/8/8/8/8/8/4K3 w - -"},
        {"a rank of nine files", "fen 4k4/8/8/8/8/8/8/4K3 w - -"},
        {"an unknown letter", "fen 4k3/8/8/8/8/8/8/4KX2 w - -"},
        {"seventeen white pieces", "fen 4k3/8/8/8/8/1P6/PPPPPPPP/PPPPPPPK w - -"},
        {"empty FEN", "fen"},
        {"empty FEN before moves", "fen moves e2e4"},
        {"3000 characters of placement", "fen " + std::string(3000, 'p') + " w - - moves e2e4"},
        {"ranks without end", "fen " +
                                  [] {
                                      std::string s;
                                      for (int i = 0; i < 400; i++) s += "4k3/";
                                      return s;
                                  }() +
                                  " w - -"},
    };
    for (const auto& r : rows) {
        SetUp();
        const Position before = pos;
        position_command(pos, r.command.c_str());
        EXPECT_EQ(std::memcmp(&pos, &before, sizeof pos), 0) << r.name << ": " << position_difference(pos, before);
    }
}

TEST_F(PositionCommand, KeyHistoryRestartsAtEveryIrreversibleMove) {
    struct Row {
        const char* command;
        int key_count;
    } rows[] = {
        {"startpos moves e2e4 d7d5 e4d5", 0},
        {"startpos moves e2e4 d7d5 e4d5 g8f6", 1},
        {"startpos moves g1f3 g8f6 b1c3", 3},
    };
    for (const Row& r : rows) {
        position_command(pos, r.command);
        EXPECT_EQ(pos.key_count, r.key_count) << r.command;
    }
}

// 194 reversible plies: the queen leaves c1 for d1 and goes round d1-d2-e2-e1
// ever after, the king steps between g7 and h8. Queen back on c1 and king on
// g7, the start recurs 196 plies back; a history trimmed to fewer keys misses
// it, and black, a queen down, no longer finds the draw.
TEST_F(PositionCommand, RepetitionFarBackIsSeen) {
    constexpr const char* START = "8/6k1/8/8/8/8/8/K1Q5 w - - 0 1";
    const char* round[] = {"d1d2", "d2e2", "e2e1", "e1d1"};
    std::string command = std::string("fen ") + START + " moves c1d1 g7h8";
    for (int i = 0; i < 96; i++) command += std::string(" ") + round[i % 4] + (i % 2 == 0 ? " h8g7" : " g7h8");
    position_command(pos, command.c_str());
    ASSERT_EQ(pos.reversible_count, 194);
    ASSERT_EQ(pos.key_count, 194) << "every key is kept";

    play_game_move(pos, mv("d1c1"));
    reset_search_state();
    const Position before = pos;
    Move pv[PV_SIZE] = {};
    EXPECT_EQ(search(pos, 1, -INFINITE_SCORE, INFINITE_SCORE, 2, pv), 0) << "the draw 196 plies back";
    EXPECT_EQ(pv[0], mv("h8g7"));
    EXPECT_EQ(position_difference(pos, before), "");
    play_game_move(pos, mv("h8g7"));
    EXPECT_EQ(pos.key, position_of(START).key);
    EXPECT_TRUE(is_repetition(pos));
}

// More plies of knights out and back than the history keeps (more than a
// command line holds): it keeps the newest keys, enough for the repetition
// test and a search on top of it, and nothing is written past its end.
TEST_F(PositionCommand, LongReversibleRunKeepsTheNewestKeys) {
    const char* cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    uint64_t cycle_key[4];
    Position walk = position_of(START_FEN);
    for (int i = 0; i < 4; i++) {
        cycle_key[i] = walk.key;
        play_game_move(walk, mv(cycle[i]));
    }

    std::string command = "startpos moves";
    for (int n = 1; n <= KEY_HISTORY_GAME_LIMIT + 40; n++) {
        command += ' ';
        command += cycle[(n - 1) % 4];
        position_command(pos, command.c_str());
        ASSERT_EQ(pos.reversible_count, n) << "every move is played";
        ASSERT_EQ(pos.key_count, n < KEY_HISTORY_GAME_LIMIT ? n : KEY_HISTORY_GAME_LIMIT) << n << " plies";
        ASSERT_EQ(pos.key, cycle_key[n % 4]) << n << " plies";
        for (int back = 1; back <= pos.key_count; back++)
            ASSERT_EQ(pos.key_history[pos.key_count - back], cycle_key[((n - back) % 4 + 4) % 4])
                << n << " plies, " << back << " back";
        ASSERT_EQ(is_repetition(pos), n >= 4) << n << " plies";
    }

    reset_search_state();
    const Position before = pos;
    Move pv[PV_SIZE] = {};
    EXPECT_EQ(search(pos, 1, -INFINITE_SCORE, INFINITE_SCORE, 3, pv), 0) << "a repetition below the root";
    search(pos, 0, -INFINITE_SCORE, INFINITE_SCORE, 4, pv);
    EXPECT_NE(pv[0], 0);
    EXPECT_EQ(position_difference(pos, before), "");
}

// A queen and king shuffling out and back for longer than the history keeps:
// the repetition scan stops at the oldest key kept. Read further, it would meet
// the position's own key beside the history and see draws everywhere.
TEST_F(PositionCommand, RunPastTheKeptHistoryStillScoresTheQueen) {
    std::string command = "fen 4k3/8/8/8/8/8/8/3QK3 w - - 0 1 moves";
    for (int round = 0; round < 250; round++) command += " d1a4 e8e7 a4d1 e7e8";
    position_command(pos, command.c_str());
    ASSERT_EQ(pos.reversible_count, 1000);
    ASSERT_EQ(pos.key_count, KEY_HISTORY_GAME_LIMIT);
    reset_search_state();
    Move pv[PV_SIZE] = {};
    EXPECT_GT(search(pos, 0, -INFINITE_SCORE, INFINITE_SCORE, 3, pv), 900) << "a queen up, not a draw";
}

TEST(TextToMove, ReadsTheKindFromThePieceAndTheText) {
    constexpr const char* PROMOTING = "4k3/P7/8/8/8/8/8/4K3 w - -";
    constexpr const char* EP = "4k3/8/8/3pP3/8/8/8/4K3 w - d6";
    struct Row {
        const char* name;
        const char* fen;
        const char* text;
        Move expected;
    } rows[] = {
        {"pawn double step", START_FEN, "e2e4", 14092},
        {"pawn single step", START_FEN, "e2e3", mv("e2e3")},
        {"knight move", START_FEN, "g1f3", mv("g1f3")},
        {"a promotion letter on a knight move is ignored", START_FEN, "g1f3q", mv("g1f3")},
        {"white king side castling", CORNERS, "e1g1", mv("e1g1", CASTLE)},
        {"white queen side castling", CORNERS, "e1c1", mv("e1c1", CASTLE)},
        {"black king side castling", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e8g8", mv("e8g8", CASTLE)},
        {"king onto its own rook is an ordinary move", CORNERS, "e1h1", mv("e1h1")},
        {"king one step", CORNERS, "e1f1", mv("e1f1")},
        {"pawn onto the en-passant square", EP, "e5d6", mv("e5d6", EN_PASSANT)},
        {"queen promotion", "4k3/4P3/8/8/8/8/8/K7 w - -", "e7e8q", 32564},
        {"knight promotion", PROMOTING, "a7a8n", mv("a7a8", PROMOTE_KNIGHT)},
        {"bishop promotion", PROMOTING, "a7a8b", mv("a7a8", PROMOTE_BISHOP)},
        {"rook promotion", PROMOTING, "a7a8r", mv("a7a8", PROMOTE_ROOK)},
        {"capital Q is not a promotion", PROMOTING, "a7a8Q", mv("a7a8")},
        {"no letter is not a promotion", PROMOTING, "a7a8", mv("a7a8")},
        {"the corners", CORNERS, "a1h8", mv("a1h8")},
        {"a file past h names no move", START_FEN, "e2i4", 0},
        {"a rank past 8 names no move", START_FEN, "e9e4", 0},
        {"text too short for two squares names no move", START_FEN, "e2", 0},
    };
    for (const Row& r : rows) {
        const Position pos = position_of(r.fen);
        EXPECT_EQ(text_to_move(pos, r.text), r.expected) << r.name << " (" << r.text << ")";
    }
}

}  // namespace

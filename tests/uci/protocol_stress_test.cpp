// The protocol under load and at its limits: long runs of commands, very long
// lines, a long game, the largest table, and input that ends mid-line.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine_process.h"
#include "game_board.h"
#include "search_output.h"

namespace {

int count_prefixed(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const std::string& line : lines) n += line.rfind(prefix, 0) == 0;
    return n;
}

// A legal game of the given length from the start position, moves chosen by a
// fixed pseudo-random sequence; retried from another seed if it ends early.
std::vector<std::string> long_legal_game(int plies, Position& final_position) {
    for (uint32_t seed = 1;; seed++) {
        Position pos = position_of(START_FEN);
        std::vector<std::string> game;
        uint32_t state = seed;
        while (int(game.size()) < plies) {
            std::vector<std::string> moves = legal_move_texts(pos);
            if (moves.empty()) break;
            state = state * 1664525u + 1013904223u;
            const std::string move = moves[(state >> 8) % moves.size()];
            play_move_text(pos, move);
            game.push_back(move);
        }
        if (int(game.size()) == plies) {
            final_position = pos;
            return game;
        }
    }
}

TEST(ProtocolStress, AThousandIsreadyLinesInARowGetAThousandReplies) {
    ScopedEngine engine;
    ASSERT_TRUE(engine_start(engine.e));
    std::string burst;
    for (int i = 0; i < 1000; i++) burst += "isready\n";
    ASSERT_TRUE(engine_write(engine.e, burst + "quit\n"));
    std::vector<std::string> lines;
    ASSERT_TRUE(engine_read_to_end(engine.e, lines, 10000));
    EXPECT_EQ(count_prefixed(lines, "readyok"), 1000);
    EXPECT_EQ(lines.size(), 1000u);
    EXPECT_EQ(engine_wait_exit(engine.e, 2000), 0);
}

TEST(ProtocolStress, AHundredInfiniteSearchesStoppedWithPositionsBetween) {
    ScopedEngine engine;
    ASSERT_TRUE(engine_start(engine.e));
    const char* positions[] = {"position startpos", "position startpos moves e2e4 e7e5",
                               "position fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"};
    for (int i = 0; i < 100; i++) {
        std::vector<std::string> lines;
        ASSERT_TRUE(engine_send(engine.e, positions[i % 3]));
        ASSERT_TRUE(engine_send(engine.e, "go infinite"));
        ASSERT_TRUE(engine_send(engine.e, "stop"));
        ASSERT_TRUE(engine_read_until(engine.e, "bestmove", lines, 10000)) << "search " << i;
        SearchAnswer answer;
        EXPECT_EQ(check_search_answer(lines, answer), "") << "search " << i;
    }
    ASSERT_TRUE(engine_send(engine.e, "quit"));
    EXPECT_EQ(engine_wait_exit(engine.e, 2000), 0);
}

// Lines of 4000 and 10,000 characters: the first is one command, the second is
// read in pieces of 4095, each piece a command line of its own.
TEST(ProtocolStress, VeryLongLinesAreReadSafely) {
    ScopedEngine engine;
    ASSERT_TRUE(engine_start(engine.e));
    const std::string line4000 = "isready" + std::string(3993, ' ');
    ASSERT_EQ(line4000.size(), 4000u);
    const std::string line10000 = std::string(10000 - 7, 'x') + "isready";
    ASSERT_TRUE(engine_write(engine.e, line4000 + "\n" + line10000 + "\nisready\nquit\n"));
    std::vector<std::string> lines;
    ASSERT_TRUE(engine_read_to_end(engine.e, lines, 5000));
    // The tail of the long line is "xx...isready": a word that matches nothing.
    EXPECT_EQ(lines, (std::vector<std::string>{"readyok", "readyok"}));
    EXPECT_EQ(engine_wait_exit(engine.e, 2000), 0);
}

TEST(ProtocolStress, APositionOf700PliesIsPlayedWhole) {
    Position final_position;
    const std::vector<std::string> game = long_legal_game(700, final_position);
    std::string command = "position startpos moves";
    for (const std::string& move : game) command += " " + move;
    ASSERT_LT(command.size(), 4096u);

    ScopedEngine engine;
    ASSERT_TRUE(engine_start(engine.e));
    std::vector<std::string> lines;
    ASSERT_TRUE(run_search(engine.e, command + "\ngo infinite\nstop", lines, 10000));
    SearchAnswer answer;
    ASSERT_EQ(check_search_answer(lines, answer), "");
    // The answer is legal in the position after the 700th ply, so every move was played.
    EXPECT_EQ(first_illegal_move(final_position, {answer.best}), "") << answer.best;
    ASSERT_TRUE(engine_send(engine.e, "quit"));
    EXPECT_EQ(engine_wait_exit(engine.e, 2000), 0);
}

// The 64-bit program gets the whole table; the 32-bit one cannot hold 4 GiB and
// takes the largest size it can. Either way the engine answers and searches.
// The resize makes the whole table resident: well under a second here, but
// seconds on a loaded machine, and several times that under an emulator (4 KB
// pages, each first write trapped).
TEST(ProtocolStress, LargestHashThenASearch) {
    const bool emulated = program_emulated(engine_program());
    ScopedEngine engine;
    ASSERT_TRUE(engine_start(engine.e));
    std::vector<std::string> lines;
    const long long started = monotonic_ms();
    ASSERT_TRUE(engine_send(engine.e, "setoption name Hash value 4096"));
    ASSERT_TRUE(engine_send(engine.e, "isready"));
    ASSERT_TRUE(engine_read_until(engine.e, "readyok", lines, 120000));
    EXPECT_LT(monotonic_ms() - started, emulated ? 60000 : 20000);
    lines.clear();
    ASSERT_TRUE(run_search(engine.e, "position startpos moves d2d4\ngo infinite\nisready\nstop", lines, 20000));
    SearchAnswer answer;
    EXPECT_EQ(check_search_answer(lines, answer), "");
    ASSERT_TRUE(engine_send(engine.e, "setoption name Clear Hash"));
    ASSERT_TRUE(engine_send(engine.e, "isready"));
    ASSERT_TRUE(engine_read_until(engine.e, "readyok", lines, 20000));
    ASSERT_TRUE(engine_send(engine.e, "quit"));
    EXPECT_EQ(engine_wait_exit(engine.e, 5000), 0);
}

// A last line without its newline is still a line, then the input ends.
TEST(ProtocolStress, EndOfInputInTheMiddleOfALine) {
    ScopedEngine engine;
    ASSERT_TRUE(engine_start(engine.e));
    ASSERT_TRUE(engine_write(engine.e, "isready\nisrea"));
    std::vector<std::string> lines;
    ASSERT_TRUE(engine_read_until(engine.e, "readyok", lines, 2000));
    engine_close_input(engine.e);
    lines.clear();
    ASSERT_TRUE(engine_read_to_end(engine.e, lines, 2000));
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(engine_wait_exit(engine.e, 2000), 0);

    ScopedEngine whole;
    ASSERT_TRUE(engine_start(whole.e));
    ASSERT_TRUE(engine_write(whole.e, "isready"));
    engine_close_input(whole.e);
    ASSERT_TRUE(engine_read_to_end(whole.e, lines, 2000));
    EXPECT_EQ(lines, (std::vector<std::string>{"readyok"}));
    EXPECT_EQ(engine_wait_exit(whole.e, 2000), 0);
}

}  // namespace

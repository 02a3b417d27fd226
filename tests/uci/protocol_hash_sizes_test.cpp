// A large table as a GUI meets it: resident when "readyok" answers the resize,
// still resident after "Clear Hash", and no search pays for its memory, so the
// clock holds from the first move on. The bounds are loose enough never to flake.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine_process.h"
#include "search_output.h"

namespace {

constexpr int SMALL_MB = 16;
constexpr int LARGE_MB = 1024;
// "go wtime 1000 btime 1000": 1000 ms over 40 moves, less the 10 ms reserve.
constexpr long long TIMED_BUDGET_MS = 15;
constexpr long long SLACK_MS = 50;
// Under an emulator one poll period alone can take tens of milliseconds.
constexpr long long SLOWED_SLACK_MS = 150;
constexpr long long STOP_ANSWER_MS = 50;
constexpr int RESIZE_TIMEOUT_MS = 60000;
const char* const OPENING[] = {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6", "b5a4", "g8f6"};

void command_then_ready(EngineProcess& e, const std::string& command) {
    std::vector<std::string> lines;
    ASSERT_TRUE(engine_send(e, command));
    ASSERT_TRUE(engine_send(e, "isready"));
    ASSERT_TRUE(engine_read_until(e, "readyok", lines, RESIZE_TIMEOUT_MS)) << command;
}

TEST(ProtocolHashSizes, LargeTableIsResidentAtReadyokAndAfterClearHash) {
    ScopedEngine s;
    ASSERT_TRUE(engine_start(s.e));
    command_then_ready(s.e, "setoption name Hash value " + std::to_string(LARGE_MB));
    const long long table_kb = LARGE_MB * 1024LL;
    const long long after_resize = engine_resident_kb(s.e);
    if (after_resize < 0) GTEST_SKIP() << "no resident size to read on this system";
    EXPECT_GE(after_resize, table_kb) << "the table is resident before readyok";
    EXPECT_LT(after_resize, table_kb + table_kb / 2) << "the table is resident once, not twice";

    std::vector<std::string> lines;
    ASSERT_TRUE(run_search(s.e, "position startpos\ngo wtime 300 btime 300", lines, 5000));
    command_then_ready(s.e, "setoption name Clear Hash");
    EXPECT_GE(engine_resident_kb(s.e), table_kb) << "Clear Hash keeps the table's memory";
    ASSERT_TRUE(engine_send(s.e, "quit"));
    EXPECT_EQ(engine_wait_exit(s.e, 5000), 0);
}

// Eight timed moves of an opening right after the resize, then "stop" 5 ms into
// the first search after "Clear Hash".
TEST(ProtocolHashSizes, ClockHoldsRightAfterAResizeAndAfterClearHash) {
    const long long slack_ms = program_slowed(engine_program()) ? SLOWED_SLACK_MS : SLACK_MS;
    for (int megabytes : {SMALL_MB, LARGE_MB}) {
        SCOPED_TRACE("Hash " + std::to_string(megabytes));
        ScopedEngine s;
        ASSERT_TRUE(engine_start(s.e));
        command_then_ready(s.e, "setoption name Hash value " + std::to_string(megabytes));
        std::string moves;
        for (const char* move : OPENING) {
            std::vector<std::string> lines;
            const long long started = monotonic_ms();
            ASSERT_TRUE(run_search(s.e, "position startpos moves" + moves + "\ngo wtime 1000 btime 1000", lines, 5000));
            EXPECT_LE(monotonic_ms() - started, TIMED_BUDGET_MS + slack_ms) << "after" << moves;
            SearchAnswer answer;
            EXPECT_EQ(check_search_answer(lines, answer), "");
            moves += std::string(" ") + move;
        }

        command_then_ready(s.e, "setoption name Clear Hash");
        ASSERT_TRUE(engine_write(s.e, "position startpos\ngo infinite\n"));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const long long stopped = monotonic_ms();
        ASSERT_TRUE(engine_send(s.e, "stop"));
        std::vector<std::string> lines;
        ASSERT_TRUE(engine_read_until(s.e, "bestmove", lines, 5000));
        EXPECT_LE(monotonic_ms() - stopped, STOP_ANSWER_MS);
        ASSERT_TRUE(engine_send(s.e, "quit"));
        EXPECT_EQ(engine_wait_exit(s.e, 5000), 0);
    }
}

}  // namespace

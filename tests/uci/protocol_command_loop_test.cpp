// The command loop seen from outside: the replies, what is ignored, and how the
// program ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_process.h"

namespace {

// Compared whole and in order, so a change to the engine's name, its version or the Hash limits
// must be made here too. "uciok" has to stay last: the first test reads up to it.
const std::vector<std::string> UCI_REPLY = {
    "id name Velmora 1.4 XR",
    "id author Quennvald",
    "option name Hash type spin default 16 min 1 max 4096",
    "option name Clear Hash type button",
    "uciok",
};

// What was written, then "isready": what the engine prints must be the expected
// replies and the "readyok", in order, and nothing more.
void expect_replies_to_written(EngineProcess& e, const std::vector<std::string>& expected) {
    ASSERT_TRUE(engine_send(e, "isready"));
    std::vector<std::string> want = expected;
    want.push_back("readyok");
    std::vector<std::string> got;
    std::string reply;
    // A running search would drop the "isready" and never answer it.
    while (got.size() < want.size() && engine_read_line(e, reply, 2000) == ReadResult::LINE) got.push_back(reply);
    engine_expect_silence(e, 20, &got);
    EXPECT_EQ(got, want);
}

void expect_replies(EngineProcess& e, const std::string& line, const std::vector<std::string>& expected) {
    ASSERT_TRUE(engine_send(e, line));
    expect_replies_to_written(e, expected);
}

// The output is read after the exit, so anything printed between "quit" and the end of the process
// counts as well.
void expect_quit_with_no_output(EngineProcess& e) {
    ASSERT_TRUE(engine_send(e, "quit"));
    EXPECT_EQ(engine_wait_exit(e, 2000), 0);
    std::vector<std::string> rest;
    EXPECT_TRUE(engine_read_to_end(e, rest, 1000));
    EXPECT_TRUE(rest.empty()) << "first extra line: " << (rest.empty() ? "" : rest[0]);
}

TEST(ProtocolCommandLoop, UciIsAnsweredAtOnceWithFiveLinesEveryTime) {
    ScopedEngine s;
    const long long started = monotonic_ms();
    ASSERT_TRUE(engine_start(s.e));
    ASSERT_TRUE(engine_send(s.e, "uci"));
    std::vector<std::string> lines;
    ASSERT_TRUE(engine_read_until(s.e, "uciok", lines, 2000));
    // Start-up builds the tables and a 16 MB table before the first read; an
    // emulator adds its own start-up (Wine's is most of a second).
    EXPECT_LT(monotonic_ms() - started, program_emulated(engine_program()) ? 3000 : 500);
    EXPECT_EQ(lines, UCI_REPLY);

    expect_replies(s.e, "uci", UCI_REPLY);
    expect_replies(s.e, "uci and some words", UCI_REPLY);
    expect_quit_with_no_output(s.e);
}

// Two "readyok" lines are due each time, one for the line and one for the helper's own "isready".
// "isready isready" therefore earns a single answer.
TEST(ProtocolCommandLoop, IsreadyIsFoundAsTheFirstWord) {
    ScopedEngine s;
    ASSERT_TRUE(engine_start(s.e));
    for (const char* line : {"isready", "   isready", "isready now", "isready   and  more  ", "isready isready"}) {
        SCOPED_TRACE(std::string("line \"") + line + "\"");
        expect_replies(s.e, line, {"readyok"});
    }
    expect_quit_with_no_output(s.e);
}

TEST(ProtocolCommandLoop, LinesThatNameNoCommandGetNoReply) {
    const char* const lines[] = {
        "",          "      ",     "Quit",         "QUIT",           "quitx", "Isready",
        "isreadyx",  "\tisready",  "isready\tnow", "go\tinfinite",   "gox",   "stop",
        "ponderhit", "ucinewgame", "debug on",     "register later", "xyzzy",
    };
    ScopedEngine s;
    ASSERT_TRUE(engine_start(s.e));
    for (const char* line : lines) {
        SCOPED_TRACE(std::string("line \"") + line + "\"");
        expect_replies(s.e, line, {});
    }
    expect_quit_with_no_output(s.e);
}

// The bytes go as they are, whatever line end the run gives the other tests.
TEST(ProtocolCommandLoop, OnlyTheWindowsProgramTakesCarriageReturnNewlineAsALineEnd) {
    struct Case {
        const char* bytes;
        std::vector<std::string> elsewhere;
        std::vector<std::string> on_windows;
    };
    const Case cases[] = {
        {"isready\r\n", {}, {"readyok"}},
        {"uci\r\n", {}, UCI_REPLY},
        // Only the carriage return right before the newline belongs to the line end.
        {"isready\r\r\n", {}, {}},
        {"isready\rnow\r\n", {}, {}},
        {"\risready\r\n", {}, {}},
    };
    const bool windows = is_windows_program(engine_program());
    ScopedEngine s;
    ASSERT_TRUE(engine_start(s.e));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("bytes \"") + c.bytes + "\"");
        ASSERT_TRUE(engine_write_exact(s.e, c.bytes));
        expect_replies_to_written(s.e, windows ? c.on_windows : c.elsewhere);
    }
    ASSERT_TRUE(engine_write_exact(s.e, "quit\r\n"));
    if (windows) {
        EXPECT_EQ(engine_wait_exit(s.e, 2000), 0);
    } else {
        expect_replies_to_written(s.e, {});
        expect_quit_with_no_output(s.e);
    }
}

TEST(ProtocolCommandLoop, QuitEndsWithStatusZero) {
    for (const char* line : {"quit", "quit now", "   quit", "quit\nisready"}) {
        SCOPED_TRACE(std::string("line \"") + line + "\"");
        // A new engine for each line, since each one ends the process.
        ScopedEngine s;
        ASSERT_TRUE(engine_start(s.e));
        ASSERT_TRUE(engine_send(s.e, line));
        EXPECT_EQ(engine_wait_exit(s.e, 2000), 0);
        std::vector<std::string> rest;
        EXPECT_TRUE(engine_read_to_end(s.e, rest, 1000));
        // For "quit\nisready", a "readyok" here would mean that the loop went on past "quit".
        EXPECT_TRUE(rest.empty()) << "nothing is read after quit";
    }
}

TEST(ProtocolCommandLoop, EndOfInputWhileIdleEndsWithStatusZero) {
    {
        ScopedEngine s;
        ASSERT_TRUE(engine_start(s.e));
        engine_close_input(s.e);
        EXPECT_EQ(engine_wait_exit(s.e, 2000), 0);
        std::vector<std::string> rest;
        EXPECT_TRUE(engine_read_to_end(s.e, rest, 1000));
        EXPECT_TRUE(rest.empty());
    }
    {
        ScopedEngine s;
        ASSERT_TRUE(engine_start(s.e));
        // Commands sent before the input closes are still carried out: "isready" is answered, and
        // "position" prints nothing.
        ASSERT_TRUE(engine_send(s.e, "isready"));
        ASSERT_TRUE(engine_send(s.e, "position startpos moves e2e4"));
        engine_close_input(s.e);
        EXPECT_EQ(engine_wait_exit(s.e, 2000), 0);
        std::vector<std::string> rest;
        EXPECT_TRUE(engine_read_to_end(s.e, rest, 1000));
        EXPECT_EQ(rest, std::vector<std::string>{"readyok"});
    }
}

// A read takes at most 4095 characters; the rest of the line is read as a line
// of its own.
TEST(ProtocolCommandLoop, OverlongLinesAreTakenInPieces) {
    struct Case {
        const char* name;
        std::string line;
        bool answered;
    };
    // 4088 spaces and the 7 letters of "isready" fill one piece of 4095, leaving just the line's
    // end for the next. With 4090 spaces the first piece ends in "isrea" and the second begins
    // with "dy", which hides the whole "isready" after it.
    const Case cases[] = {
        {"isready ends exactly at character 4095", std::string(4088, ' ') + "isready", true},
        {"isready cut after isread", std::string(4089, ' ') + "isready", false},
        {"isready starts the second piece", std::string(4095, ' ') + "isready", true},
        {"isready starts the third piece", std::string(2 * 4095, ' ') + "isready", true},
        {"a 4095-letter first word", std::string(4095, 'x') + "isready", true},
        {"the second piece starts inside a word", std::string(4090, ' ') + "isready isready", false},
        {"quit split into qu and it", std::string(4093, ' ') + "quit", false},
    };
    ScopedEngine s;
    ASSERT_TRUE(engine_start(s.e));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_replies(s.e, c.line, c.answered ? std::vector<std::string>{"readyok"} : std::vector<std::string>{});
    }
    expect_quit_with_no_output(s.e);
}

}  // namespace

// The same commands give the same lines, apart from the time field, in every
// run of the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_process.h"
#include "search_output.h"

namespace {

// Each search ends at a point fixed by the node count alone: a "stop" written
// with its "go" or a spent clock is read at the first poll, and a root without
// a legal move ends after its last iteration.
const char* const SESSION[] = {
    "position startpos\ngo\nstop",
    "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1\ngo wtime 100 btime 100",
    "go wtime 100 btime 100",
    "position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6\ngo infinite\nstop",
    "position fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1\ngo ponder\nstop",
    "position fen 7k/8/6K1/8/8/8/8/R7 b - - 0 1\ngo wtime 100 btime 100",
    "position fen R5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1\ngo",
    "setoption name Clear Hash\nposition startpos moves d2d4 g8f6 c2c4\ngo btime 100 wtime 100",
};

// The whole output of one session with the time fields taken out.
std::vector<std::string> run_session() {
    std::vector<std::string> out;
    ScopedEngine s;
    EXPECT_TRUE(engine_start(s.e));
    for (const char* commands : SESSION) {
        std::vector<std::string> lines;
        const bool answered = run_search(s.e, commands, lines, 5000);
        EXPECT_TRUE(answered) << commands;
        if (!answered) return out;
        SearchAnswer a;
        EXPECT_EQ(check_search_answer(lines, a), "") << commands;
        for (const std::string& line : lines) out.push_back(strip_time_field(line));
    }
    EXPECT_TRUE(engine_send(s.e, "quit"));
    EXPECT_EQ(engine_wait_exit(s.e, 2000), 0);
    return out;
}

void expect_same_lines(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); i++) ASSERT_EQ(a[i], b[i]) << "line " << i;
}

TEST(ProtocolDeterminism, FreshProcessesPrintTheSameLines) {
    const std::vector<std::string> first = run_session();
    const std::vector<std::string> second = run_session();
    EXPECT_GT(first.size(), 20u);
    expect_same_lines(first, second);
}

}  // namespace

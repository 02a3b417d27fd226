// Programs built for other machines must print the native program's lines, node counts
// included. Each search here ends at a fixed poll: the lines written with its
// "go" are read one per poll, and the "stop" among them ends it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine_process.h"

namespace {

// Searches ended by a "stop" read at the first, fifth or twentieth poll.
std::string session() {
    std::string s = "uci\nisready\n";
    const char* positions[] = {
        "position startpos",
        "position startpos moves e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3",
        "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "position fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    };
    const int polls[] = {1, 5, 20};
    // A resized table, a cleared one and the smallest one, each met by both.
    const char* table_changes[] = {"setoption name Hash value 64", "", "setoption name Clear Hash", "",
                                   "setoption name Hash value 1"};
    int i = 0;
    for (const char* position : positions) {
        if (*table_changes[i]) s += std::string(table_changes[i]) + "\n";
        s += position;
        s += "\ngo wtime 100000 btime 100000\n";
        for (int k = 1; k < polls[i % 3]; k++) s += "isready\n";
        s += "stop\n";
        i++;
    }
    return s + "quit\n";
}

std::vector<std::string> run_session(const Program& program, bool reference) {
    ScopedEngine engine;
    std::vector<std::string> lines;
    if (!engine_start(engine.e, program)) return lines;
    // The peer is the reference: its lines end in a newline alone, whatever the
    // line end of the run.
    if (reference) engine.e.line_end = "\n";
    engine_write(engine.e, session());
    engine_read_to_end(engine.e, lines, 60000);
    EXPECT_EQ(engine_wait_exit(engine.e, 5000), 0) << program.path;
    for (std::string& line : lines) line = strip_time_field(line);
    return lines;
}

TEST(ProtocolCrossBuild, PeerProgramPrintsTheSameLines) {
    const Program peer = peer_program();
    if (peer.path.empty()) {
        const char* require_all = std::getenv("VELMORA_REQUIRE_ALL");
        if (require_all && std::string(require_all) == "1") FAIL() << "VELMORA_PEER_BINARY names no second program";
        GTEST_SKIP() << "VELMORA_PEER_BINARY names no second program";
    }
    // The whole session must be waiting before the first poll, whatever reads it:
    // a reader thread takes standard input in pieces of this size.
    ASSERT_LT(session().size(), 4096u);
    const std::vector<std::string> ours = run_session(engine_program(), false);
    const std::vector<std::string> theirs = run_session(peer, true);
    ASSERT_GT(ours.size(), 20u);
    ASSERT_EQ(ours.size(), theirs.size());
    for (size_t i = 0; i < ours.size(); i++) EXPECT_EQ(ours[i], theirs[i]) << "line " << i;
}

}  // namespace

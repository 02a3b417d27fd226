// velmora-perft as a user runs it: the count alone on a line, then the speed;
// --divide lists each root move first; text it cannot use gives exit status 2.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine_process.h"
#include "move_lists.h"
#include "movegen/perft.h"

namespace {

struct ToolRun {
    int status = -1;  // exit status, or -1 when it did not exit by itself in time
    std::vector<std::string> lines;
};

int64_t now_ms() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Runs the perft tool with the arguments as they are (no shell), collects its
// standard output and kills it if it runs past the timeout.
ToolRun run_perft_tool(const std::vector<std::string>& args, int timeout_ms = 30000) {
    ToolRun run;
    int out[2];
    if (pipe(out) != 0) return run;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, 2);
        close(out[0]);
        close(out[1]);
        std::vector<std::string> words = program_words(perft_program());
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    std::string text;
    const int64_t deadline = now_ms() + timeout_ms;
    bool timed_out = false;
    for (;;) {
        const int64_t left = deadline - now_ms();
        if (left <= 0) {
            timed_out = true;
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, int(left)) <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, size_t(n));
    }
    close(out[0]);
    if (timed_out) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!timed_out && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // A console tool on Windows writes text lines, which end in "\r\n".
        if (!line.empty() && line.back() == '\r') line.pop_back();
        run.lines.push_back(line);
    }
    return run;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

const std::regex SPEED_LINE("[0-9]+ nps");

TEST(PerftToolTest, PrintsTheCountAloneThenTheSpeed) {
    struct Row {
        const char* name;
        const char* fen;
        const char* depth;
        const char* count;
    };
    const Row rows[] = {
        {"initial position depth 3", START_FEN, "3", "8902"},
        {"kiwipete depth 2", KIWIPETE, "2", "2039"},
        {"depth 0 counts the root", START_FEN, "0", "1"},
    };
    for (const Row& row : rows) {
        const ToolRun run = run_perft_tool({row.fen, row.depth});
        EXPECT_EQ(run.status, 0) << row.name;
        ASSERT_EQ(run.lines.size(), 2u) << row.name << ":\n" << joined(run.lines);
        EXPECT_EQ(run.lines[0], row.count) << row.name;
        EXPECT_TRUE(std::regex_match(run.lines[1], SPEED_LINE)) << row.name << ": " << run.lines[1];
    }
}

TEST(PerftToolTest, DivideListsEveryRootMoveBeforeTheTotal) {
    const ToolRun run = run_perft_tool({START_FEN, "2", "--divide"});
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 22u) << joined(run.lines);
    const std::regex divide_line("([a-h][1-8][a-h][1-8][nbrq]?): ([0-9]+)");
    uint64_t sum = 0;
    for (int i = 0; i < 20; i++) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(run.lines[i], match, divide_line)) << "line " << i << ": " << run.lines[i];
        EXPECT_EQ(match[2], "20") << run.lines[i];
        sum += std::stoull(match[2]);
    }
    EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), "e2e4: 20"), run.lines.end()) << joined(run.lines);
    EXPECT_EQ(run.lines[20], "400");
    EXPECT_EQ(sum, 400u);
    EXPECT_TRUE(std::regex_match(run.lines[21], SPEED_LINE)) << run.lines[21];
}

// Root moves in the engine's generation order, each with the count the engine's
// own make-and-test perft gives it, in a position with every kind of move.
TEST(PerftToolTest, DivideGivesEachRootMoveTheEnginesCount) {
    Position pos = position_of(KIWIPETE);
    std::vector<std::string> expected;
    uint64_t total = 0;
    for_each_legal_move(pos, [&](Move m) {
        const uint64_t nodes = perft(pos, 2);
        expected.push_back(move_text(m) + ": " + std::to_string(nodes));
        total += nodes;
    });
    expected.push_back(std::to_string(total));

    const ToolRun run = run_perft_tool({KIWIPETE, "3", "--divide"});
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), expected.size() + 1) << joined(run.lines);
    EXPECT_EQ(joined({run.lines.begin(), run.lines.end() - 1}), joined(expected));
}

// At depth 3 each promotion has a count of its own, so a letter written for the
// wrong piece shows.
TEST(PerftToolTest, DivideNamesPromotionsByTheirLetter) {
    const ToolRun run = run_perft_tool({"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "3", "--divide"});
    EXPECT_EQ(run.status, 0);
    for (const char* line : {"b7b8q: 78", "b7b8r: 57", "b7b8b: 60", "b7b8n: 32"})
        EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), line), run.lines.end()) << line << " in\n"
                                                                                        << joined(run.lines);
}

TEST(PerftToolTest, UnusableArgumentsExitWithStatusTwo) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
    };
    const Row rows[] = {
        {"a refused FEN", {"8/8/8/8/8/8/8/8 w - - 0 1", "2"}},
        {"a truncated FEN", {"rnbqkbnr/pppppppp/8", "2"}},
        {"an empty FEN", {"", "1"}},
        {"a depth that is not a number", {START_FEN, "two"}},
        {"an empty depth", {START_FEN, ""}},
        {"no depth", {START_FEN}},
        {"an unknown option", {START_FEN, "2", "--split"}},
    };
    for (const Row& row : rows) {
        const ToolRun run = run_perft_tool(row.args);
        EXPECT_EQ(run.status, 2) << row.name;
        EXPECT_TRUE(run.lines.empty()) << row.name << " printed:\n" << joined(run.lines);
    }
}

// The position command refuses such a position because a search of it would take
// a king and go on in a position without one; the perft walk would do the same.
TEST(PerftToolTest, RefusesAPositionWhoseKingCanBeTaken) {
    struct Row {
        const char* name;
        const char* fen;
    };
    const Row rows[] = {
        {"kings side by side", "8/8/8/3kK3/8/8/8/8 w - - 0 1"},
        {"black, not to move, in check from a rook", "4k3/8/8/8/8/8/8/4RK2 w - - 0 1"},
        {"white, not to move, in check from a knight", "4k3/8/8/8/8/5n2/8/4K3 b - - 0 1"},
    };
    for (const Row& row : rows) {
        const ToolRun run = run_perft_tool({row.fen, "3"});
        EXPECT_EQ(run.status, 2) << row.name << " printed:\n" << joined(run.lines);
    }
}

}  // namespace

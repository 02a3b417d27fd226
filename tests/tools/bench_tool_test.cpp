// The bench's total node count is the search's signature: any change to what the
// search does shows up here. A change that means to alter the search records the
// new number in the same commit.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include <sys/wait.h>

#include "engine_process.h"

namespace {

constexpr int64_t BENCH_SIGNATURE = 5871960;

TEST(BenchTool, TotalNodeCountIsTheRecordedSignature) {
    FILE* out = popen((program_shell_command(bench_program()) + " </dev/null").c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buffer[512];
    int64_t total = -1;
    int positions = 0;
    while (std::fgets(buffer, sizeof buffer, out)) {
        text += buffer;
        if (std::strncmp(buffer, "position ", 9) == 0) positions++;
        std::sscanf(buffer, "total nodes: %" SCNd64, &total);
    }
    EXPECT_EQ(pclose(out), 0) << text;
    EXPECT_EQ(positions, 30) << text;
    EXPECT_EQ(total, BENCH_SIGNATURE) << text;
}

// A table size is a second argument; what the tool cannot read it refuses.
TEST(BenchTool, ReadsDepthAndTableSizeAndRefusesOtherArguments) {
    struct Row {
        const char* arguments;
        int status;
        const char* line;  // a line the output must hold, or nullptr
    };
    const Row rows[] = {
        {"2 1", 0, "search nodes per second: "},
        {"0", 2, nullptr},
        {"64", 2, nullptr},
        {"2x", 2, nullptr},
        {"2 0", 2, nullptr},
        {"2 4097", 2, nullptr},
        {"2 1 1", 2, nullptr},
    };
    for (const Row& row : rows) {
        const std::string command = program_shell_command(bench_program()) + " " + row.arguments + " </dev/null 2>&1";
        FILE* out = popen(command.c_str(), "r");
        ASSERT_NE(out, nullptr);
        std::string text;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, out)) text += buffer;
        const int status = pclose(out);
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, row.status) << row.arguments << "\n" << text;
        if (row.line) {
            EXPECT_NE(text.find(row.line), std::string::npos) << row.arguments << "\n" << text;
        }
    }
}

}  // namespace

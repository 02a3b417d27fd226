// The bench's total node count is the search's signature: any change to what the
// search does shows up here. A change that means to alter the search records the
// new number in the same commit.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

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

}  // namespace

// A GUI that goes away closes the engine's output before its input: the engine
// must end as it does at the end of input, with status 0, not die of the
// failed write.
#include <gtest/gtest.h>

#include "engine_process.h"

namespace {

struct ClosedOutputCase {
    const char* name;
    const char* commands;  // sent after the output is closed; the first reply fails
};

const ClosedOutputCase CASES[] = {
    {"reply to uci", "uci\n"},
    {"info line of a search", "position startpos\ngo wtime 100000 btime 100000\n"},
};

TEST(ProtocolClosedOutput, EngineEndsWithStatusZeroAtItsNextWrite) {
    for (const ClosedOutputCase& c : CASES) {
        ScopedEngine engine;
        ASSERT_TRUE(engine_start(engine.e)) << c.name;
        engine_close_output(engine.e);
        ASSERT_TRUE(engine_write(engine.e, c.commands)) << c.name;
        EXPECT_EQ(engine_wait_exit(engine.e, 10000), 0) << c.name;
    }
}

}  // namespace

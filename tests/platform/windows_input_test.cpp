// Standard input as a Windows GUI hands it over: a pipe made on the Windows
// side, which the poll can peek into. A line is waiting only once it is there,
// the end of input as soon as the writer has gone, and the bytes arrive as sent.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "platform/platform.h"
#include "uci/input.h"

namespace {

bool send(HANDLE pipe, const char* text) {
    DWORD written = 0;
    return WriteFile(pipe, text, DWORD(std::strlen(text)), &written, nullptr) && written == std::strlen(text);
}

TEST(WindowsInput, PipeReadinessFollowsWhatTheWriterSent) {
    HANDLE read_end = nullptr, write_end = nullptr;
    ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
    ASSERT_TRUE(SetStdHandle(STD_INPUT_HANDLE, read_end));
    standard_streams_init();

    EXPECT_FALSE(input_waiting());
    ASSERT_TRUE(send(write_end, "stop\n"));
    EXPECT_TRUE(input_waiting());
    char line[WORD_SIZE];
    read_line(line, WORD_SIZE);
    EXPECT_STREQ(line, "stop");
    EXPECT_FALSE(input_waiting());

    // A Ctrl-Z is a byte like any other, and a carriage return stays.
    ASSERT_TRUE(send(write_end, "a\x1a\r\n"));
    EXPECT_TRUE(input_waiting());
    read_line(line, WORD_SIZE);
    EXPECT_STREQ(line, "a\x1a\r");

    CloseHandle(write_end);
    EXPECT_TRUE(input_waiting());
    char c = 0;
    EXPECT_FALSE(input_read_byte(c));
}

}  // namespace

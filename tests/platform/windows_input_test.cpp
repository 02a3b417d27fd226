// Standard input as a Windows GUI hands it over: a pipe made on the Windows
// side, which the poll can peek into, or a file. A line is waiting only once it
// is there, the end of input as soon as the writer has gone, and the bytes
// arrive as sent but for a carriage return that ends a line.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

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

    // A Ctrl-Z is a byte like any other; the carriage return ends the line.
    ASSERT_TRUE(send(write_end, "a\x1a\r\n"));
    EXPECT_TRUE(input_waiting());
    read_line(line, WORD_SIZE);
    EXPECT_STREQ(line, "a\x1a");
    EXPECT_FALSE(input_waiting());

    // The byte read past a lone carriage return is kept for the next read.
    ASSERT_TRUE(send(write_end, "\rb\n"));
    char c = 0;
    ASSERT_TRUE(input_read_byte(c));
    EXPECT_EQ(c, '\r');
    EXPECT_TRUE(input_waiting());
    read_line(line, WORD_SIZE);
    EXPECT_STREQ(line, "b");

    CloseHandle(write_end);
    EXPECT_TRUE(input_waiting());
    EXPECT_FALSE(input_read_byte(c));
    CloseHandle(read_end);
}

// Only the carriage return right before the newline is part of the line end,
// and one that the input ends on stays.
TEST(WindowsInput, FileLinesLoseTheCarriageReturnBeforeTheNewline) {
    char directory[MAX_PATH], path[MAX_PATH];
    ASSERT_NE(GetTempPathA(MAX_PATH, directory), 0u);
    ASSERT_NE(GetTempFileNameA(directory, "vel", 0, path), 0u);
    const HANDLE writer = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    const char text[] = "uci\r\nstop\r\r\nis\rready\r\n\r\n\r\r\nquit\r";
    ASSERT_TRUE(send(writer, text));
    CloseHandle(writer);
    const HANDLE reader =
        CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(SetStdHandle(STD_INPUT_HANDLE, reader));
    standard_streams_init();

    for (const char* expected : {"uci", "stop\r", "is\rready", "", "\r", "quit\r"}) {
        ASSERT_TRUE(input_waiting());
        char line[WORD_SIZE];
        read_line(line, WORD_SIZE);
        EXPECT_EQ(std::string(line), expected);
    }
    char c = 0;
    EXPECT_FALSE(input_read_byte(c));
    CloseHandle(reader);
}

}  // namespace

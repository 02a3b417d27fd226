// The "setoption" handler, and the word and number readers that the handlers share.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "search_setup.h"
#include "uci/input.h"
#include "uci/setoption.h"

namespace {

// Stored and probed under one key, so a probe that brings back no move means that the entry is
// gone.
constexpr uint64_t KEY = 0x0123456789ABCDE0ULL;
// No table has a negative size, so -1 can mark the rows where the size set before the command must
// survive.
constexpr int UNCHANGED = -1;
// Every table is resident, so the largest one here is kept small.
constexpr int LARGEST = 128;

class SetOption : public ::testing::Test {
  protected:
    void SetUp() override {
        hash_limit_mb = LARGEST;
        hash_allocate(2);
    }
    void TearDown() override {
        hash_limit_mb = HASH_MAX_MB;
        hash_allocate(1);
    }
};

// Sizes are powers of two: 100 lies between 64 and 128 and gives 64.
TEST_F(SetOption, HashResizesToTheValueRoundedDown) {
    struct Row {
        const char* name;
        const char* command;
        int megabytes;
    } rows[] = {
        {"64 MB", "name Hash value 64", 64},
        {"100 MB: only the number is read, rounded down", "name Hash value 100 MB", 64},
        {"extra spaces between the words", "name   Hash   value   16", 16},
        {"empty value reads as 0, the 1 MB floor", "name Hash value", 1},
        {"negative value: the 1 MB floor", "name Hash value -5", 1},
        {"a second value word belongs to the value", "name Hash value 8 value 4", 8},
        {"any first word in place of name", "option Hash value 4", 4},
        {"too many digits saturate to the largest table", "name Hash value 99999999999999999999", LARGEST},
        {"no value word: nothing happens", "name Hash", UNCHANGED},
        {"lower-case name: nothing happens", "name hash value 64", UNCHANGED},
        {"a longer name: nothing happens", "name Hash Size value 64", UNCHANGED},
        {"unknown option: nothing happens", "name Threads value 4", UNCHANGED},
    };
    for (const Row& r : rows) {
        // Rows must not inherit a size: "name Hash" comes right after the 128 MB row and has to
        // find 2 MB again.
        hash_allocate(2);
        setoption_command(r.command);
        const int megabytes = hash_entry_count / ENTRIES_PER_MB;
        EXPECT_EQ(megabytes, r.megabytes == UNCHANGED ? 2 : r.megabytes) << r.name;
        // The division above drops a remainder, so a table of 64 and a half megabytes would pass
        // as 64 without this check.
        EXPECT_EQ(hash_entry_count % ENTRIES_PER_MB, 0) << r.name;
        hash_allocate(2);
    }
}

TEST_F(SetOption, ClearHashEmptiesTheTableAndResetsTheDate) {
    struct Row {
        const char* name;
        const char* command;
        bool clears;
    } rows[] = {
        {"the option name", "name Clear Hash", true},
        {"extra spaces inside the name", "name Clear   Hash", true},
        {"leading spaces", "   name Clear Hash", true},
        {"any first word in place of name", "x Clear Hash", true},
        {"a value after the name is ignored", "name Clear Hash value 5", true},
        {"lower case", "name clear hash", false},
        {"without the space", "name ClearHash", false},
        {"a carriage return is part of the name", "name Clear Hash\r", false},
    };
    for (const Row& r : rows) {
        // Any nonzero date will do: a reset to 0 then shows.
        hash_date = 5;
        hash_store(KEY, mv("e2e4", DOUBLE_STEP), 40, BOUND_EXACT, 3, 0);
        setoption_command(r.command);
        // The probe hands the stored move back through the pointer, so a 0 left here means that
        // nothing was found. Its return value is not needed.
        Move move = 0;
        int score = 0;
        hash_probe(KEY, 0, -INFINITE_SCORE, INFINITE_SCORE, 0, &move, &score);
        EXPECT_EQ(move == 0, r.clears) << r.name << ": the stored move";
        EXPECT_EQ(hash_date, r.clears ? 0 : 5) << r.name;
        EXPECT_EQ(hash_entry_count, 2 * ENTRIES_PER_MB) << r.name << ": clearing never resizes";
        // Rows that must not clear leave their entry behind; it is removed here so that the next
        // row starts with an empty table.
        hash_clear();
    }
}

// Reading stops at the first character that is not a digit, and a sign counts only directly before
// one, so "- 5" is 0. The C library leaves atoi undefined on overflow; here 2147483648, one past
// the largest value, must give INT32_MAX.
TEST(SetOptionWords, ParseIntFollowsAtoiAndSaturates) {
    struct Row {
        const char* text;
        int32_t expected;
    } rows[] = {
        {"64", 64},
        {"007", 7},
        {"  -7", -7},
        {"+12", 12},
        {"\t\n 5", 5},
        {"12abc", 12},
        {"100 MB", 100},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"- 5", 0},
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"99999999999999999999999", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-2147483649", INT32_MIN},
        {"-99999999999999999999999", INT32_MIN},
    };
    for (const Row& r : rows) EXPECT_EQ(parse_int(r.text), r.expected) << '"' << r.text << '"';
}

// Each call fills the buffer with one word and returns where the next call goes on. For the
// 100-letter word the buffer gets 79 letters and the terminator, yet the returned pointer is past
// all 100, so the second word is "next" and not the 21 letters left over.
TEST(SetOptionWords, NextTokenSplitsOnTheSpaceCharacterOnly) {
    const std::string long_word(100, 'w');
    struct Row {
        const char* name;
        std::string text;
        std::string first, second;
    } rows[] = {
        {"leading and repeated spaces", "   go   wtime ", "go", "wtime"},
        {"a tab is part of the word", "go\tinfinite x", "go\tinfinite", "x"},
        {"a carriage return is part of the word", "stop\r", "stop\r", ""},
        {"empty text", "", "", ""},
        {"only spaces", "     ", "", ""},
        {"a long word is cut to 79 characters and skipped whole", long_word + " next", std::string(79, 'w'), "next"},
    };
    for (const Row& r : rows) {
        // A guard behind the 80-character word buffer catches an overrun.
        char buffer[WORD_SIZE + 16];
        // The fill is nonzero, so even a stray terminator behind the buffer shows, and below 128,
        // so it compares equal where char is signed.
        std::memset(buffer, 0x55, sizeof buffer);
        const char* rest = next_token(r.text.c_str(), buffer);
        EXPECT_EQ(std::string(buffer), r.first) << r.name;
        for (int i = WORD_SIZE; i < WORD_SIZE + 16; i++) ASSERT_EQ(buffer[i], 0x55) << r.name << ": overrun";
        rest = next_token(rest, buffer);
        EXPECT_EQ(std::string(buffer), r.second) << r.name;
        // No row has a third word, so this call must give an empty one. A caller can therefore
        // loop until the word is empty without running past the terminator.
        const char* end = next_token(rest, buffer);
        EXPECT_EQ(std::string(buffer), "") << r.name;
        EXPECT_EQ(next_token(end, buffer), end) << r.name << ": the end of the text stays put";
    }
}

}  // namespace

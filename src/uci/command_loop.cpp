#include "uci/command_loop.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/position.h"
#include "uci/go.h"
#include "uci/position_command.h"
#include "uci/setoption.h"

void read_line(char* buffer, int size) {
    int length = 0;
    while (length < size - 1) {
        char c;
        ssize_t got = read(0, &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            if (length == 0) std::exit(0);
            break;
        }
        buffer[length++] = c;
        if (c == '\n') break;
    }
    buffer[length] = 0;
    char* newline = static_cast<char*>(std::memchr(buffer, '\n', size_t(length)));
    if (newline) *newline = 0;
}

const char* next_token(const char* text, char* word) {
    while (*text == ' ') text++;
    int length = 0;
    while (*text && *text != ' ') {
        if (length < WORD_SIZE - 1) word[length++] = *text;
        text++;
    }
    word[length] = 0;
    return text;
}

int32_t parse_int(const char* text) {
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) text++;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; text++) {
        value = value * 10 + (*text - '0');
        if (value > int64_t(INT32_MAX) + 1) value = int64_t(INT32_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    return int32_t(value);
}

namespace {

void uci_command() {
    std::printf("id name Velmora 1.4 XR\n");
    std::printf("id author Quennvald\n");
    std::printf("option name Hash type spin default 16 min 1 max 4096\n");
    std::printf("option name Clear Hash type button\n");
    std::printf("uciok\n");
}

}  // namespace

bool execute_command(Position& pos, const char* line) {
    char word[WORD_SIZE];
    const char* rest = next_token(line, word);
    if (std::strcmp(word, "uci") == 0)
        uci_command();
    else if (std::strcmp(word, "isready") == 0)
        std::printf("readyok\n");
    else if (std::strcmp(word, "setoption") == 0)
        setoption_command(rest);
    else if (std::strcmp(word, "position") == 0)
        position_command(pos, rest);
    else if (std::strcmp(word, "go") == 0)
        go_command(pos, rest);
    else if (std::strcmp(word, "quit") == 0)
        return false;
    return true;
}

void command_loop(Position& pos) {
    static char line[LINE_SIZE];
    for (;;) {
        read_line(line, LINE_SIZE);
        if (!execute_command(pos, line)) std::exit(0);
    }
}

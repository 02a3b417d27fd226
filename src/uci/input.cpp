/*
 * Reads a line byte by byte and cuts it into words in buffers that the caller owns. next_token and
 * join_words return the place where they stopped, so the caller carries on from there, and an
 * empty word means the text is used up.
 */
#include "uci/input.h"

#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

void read_line(char* buffer, int size) {
    int length = 0;
    while (length < size - 1) {
        char c;
        if (!input_read_byte(c)) {
            // Bytes read before the input ended still count as a line; only an end with nothing
            // read stops the program.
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

const char* join_words(const char* text, const char* stop, char* out, size_t size, bool* stopped) {
    char word[WORD_SIZE];
    size_t length = 0;
    out[0] = 0;
    *stopped = false;
    for (;;) {
        text = next_token(text, word);
        if (!*word) break;
        if (stop && std::strcmp(word, stop) == 0) {
            *stopped = true;
            break;
        }
        const size_t n = std::strlen(word);
        // The 2 stands for the joining space and the terminator: with 4 bytes in out and a size of
        // 10, a word of 4 still fits and one of 5 is skipped, while a shorter one after it may yet
        // go in.
        if (length + n + 2 > size) continue;
        if (length) out[length++] = ' ';
        std::memcpy(out + length, word, n);
        length += n;
        out[length] = 0;
    }
    return text;
}

int32_t parse_int(const char* text) {
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) text++;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; text++) {
        value = value * 10 + (*text - '0');
        // Capping at 2147483648, one above INT32_MAX, stops long digit strings from overflowing
        // and still lets "-2147483648" come out exactly.
        if (value > int64_t(INT32_MAX) + 1) value = int64_t(INT32_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    return int32_t(value);
}

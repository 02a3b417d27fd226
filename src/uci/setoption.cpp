#include "uci/setoption.h"

#include <cstring>

#include "search/tt.h"
#include "uci/input.h"

namespace {

// Joins words with single spaces up to the end of the line or, when stop_at_value,
// up to the word "value"; returns whether "value" ended it.
bool gather_words(const char*& rest, char* text, size_t size, bool stop_at_value) {
    char word[WORD_SIZE];
    size_t length = 0;
    text[0] = 0;
    for (;;) {
        rest = next_token(rest, word);
        if (!*word) break;
        if (stop_at_value && std::strcmp(word, "value") == 0) {
            if (length) text[--length] = 0;
            return true;
        }
        const size_t n = std::strlen(word);
        if (length + n + 2 > size) continue;
        std::memcpy(text + length, word, n);
        length += n;
        text[length++] = ' ';
        text[length] = 0;
    }
    if (length) text[--length] = 0;
    return false;
}

}  // namespace

void setoption_command(const char* rest) {
    static char name[LINE_SIZE], value[LINE_SIZE];
    char word[WORD_SIZE];
    rest = next_token(rest, word);
    const bool has_value = gather_words(rest, name, sizeof name, true);
    if (has_value) gather_words(rest, value, sizeof value, false);

    if (std::strcmp(name, "Hash") == 0) {
        if (has_value) hash_allocate(parse_int(value));
    } else if (std::strcmp(name, "Clear Hash") == 0) {
        hash_clear();
    }
}

/*
 * Splits the line into an option name and a value at the word "value" and acts on the names it
 * knows; other names are ignored.
 */
#include "uci/setoption.h"

#include <cstring>

#include "search/tt.h"
#include "uci/input.h"

void setoption_command(const char* rest) {
    static char name[LINE_SIZE], value[LINE_SIZE];
    char word[WORD_SIZE];
    rest = next_token(rest, word);
    bool has_value, unused;
    rest = join_words(rest, "value", name, sizeof name, &has_value);
    if (has_value) join_words(rest, nullptr, value, sizeof value, &unused);

    if (std::strcmp(name, "Hash") == 0) {
        // value is static and may still hold an earlier command's text, so it is read only when
        // this line gave one.
        if (has_value) hash_allocate(parse_int(value));
    } else if (std::strcmp(name, "Clear Hash") == 0) {
        hash_clear();
    }
}

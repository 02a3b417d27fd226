/*
 * Reads one line at a time into a fixed buffer, splits off its first word and hands the rest to
 * the matching handler. Handlers run to completion before the next line is read, and the one
 * position passes from command to command.
 */
#include "uci/command_loop.h"

#include <cstdlib>
#include <cstring>

#include "board/position.h"
#include "search/tt.h"
#include "uci/go.h"
#include "uci/input.h"
#include "uci/output.h"
#include "uci/position_command.h"
#include "uci/setoption.h"
#include "uci/version.h"

namespace {

void uci_command() {
    print_line("id name Velmora %s\n", ENGINE_VERSION);
    print_line("id author Quennvald\n");
    print_line("option name Hash type spin default %d min %d max %d\n", HASH_DEFAULT_MB, HASH_MIN_MB, HASH_MAX_MB);
    print_line("option name Clear Hash type button\n");
    print_line("uciok\n");
}

}  // namespace

bool execute_command(Position& pos, const char* line) {
    char word[WORD_SIZE];
    const char* rest = next_token(line, word);
    if (std::strcmp(word, "uci") == 0)
        uci_command();
    else if (std::strcmp(word, "isready") == 0)
        print_line("readyok\n");
    else if (std::strcmp(word, "setoption") == 0)
        setoption_command(rest);
    else if (std::strcmp(word, "position") == 0)
        position_command(pos, rest);
    else if (std::strcmp(word, "go") == 0)
        go_command(pos, rest);
    else if (std::strcmp(word, "quit") == 0)
        return false;
    // A word that matches nothing also ends here, so it is skipped without a reply.
    return true;
}

void command_loop(Position& pos) {
    static char line[LINE_SIZE];
    for (;;) {
        read_line(line, LINE_SIZE);
        // The loop itself ends only here, by ending the process, so the caller never regains
        // control.
        if (!execute_command(pos, line)) std::exit(0);
    }
}

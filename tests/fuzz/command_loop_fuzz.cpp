// Arbitrary bytes as UCI input lines, through the same dispatch as the program.
#include <cstdint>
#include <cstring>

#include "fuzz_setup.h"
#include "uci/command_loop.h"
#include "uci/control.h"
#include "uci/input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_setup();
    static Position pos;
    set_position(pos, START_FEN);
    // The info lines too (to /dev/null), but no poll: the input is the fuzzer's.
    search_hooks.iteration_begins = print_iteration;
    search_hooks.best_line = print_search_info;
    static char line[LINE_SIZE];
    size_t i = 0;
    while (i < size) {
        // The same pieces read_line makes: up to a newline or LINE_SIZE - 1 bytes.
        size_t length = 0;
        while (i < size && length < LINE_SIZE - 1) {
            char c = char(data[i++]);
            line[length++] = c;
            if (c == '\n') break;
        }
        line[length] = 0;
        char* newline = static_cast<char*>(std::memchr(line, '\n', length));
        if (newline) *newline = 0;
        if (!execute_command(pos, line)) break;
        check_or_abort(position_is_consistent(pos), "consistent after a command");
    }
    return 0;
}

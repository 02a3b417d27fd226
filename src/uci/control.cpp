#include "uci/control.h"

#include <cinttypes>
#include <cstring>

#include "board/move_text.h"
#include "board/position.h"
#include "platform/platform.h"
#include "uci/input.h"
#include "uci/output.h"

int32_t pondering = 0;

namespace {

constexpr int POLL_LINE_SIZE = 80;

}  // namespace

// Unsigned subtraction wraps where signed would overflow: from 2147483647 to -2147483648 is 1 ms.
int32_t elapsed_since(int32_t since) { return int32_t(uint32_t(time_now_ms()) - uint32_t(since)); }

// A line holds fewer than MAX_PLY moves, each written in at most
// MOVE_TEXT_SIZE - 1 characters and a space.
static_assert((MAX_PLY - 1) * MOVE_TEXT_SIZE < PV_TEXT_SIZE, "the longest line fits its text");

void pv_to_text(const Move* pv, char* text) {
    char* out = text;
    for (; *pv; pv++) {
        move_to_text(*pv, out);
        // Moves onto the terminator, 4 or 5 characters on, which the space then overwrites.
        out += std::strlen(out);
        *out++ = ' ';
    }
    *out = 0;
}

void print_iteration() { print_line("info depth %d\n", root_depth); }

void print_search_info(int score, const Move* pv) {
    const char* kind = "cp";
    int value = score;
    if (score > MATE_BOUND) {
        kind = "mate";
        value = (MATE_SCORE - score + 1) / 2;
    } else if (score < -MATE_BOUND) {
        kind = "mate";
        value = -(MATE_SCORE + score) / 2;
    }
    char text[PV_TEXT_SIZE];
    pv_to_text(pv, text);
    print_line("info depth %d time %d nodes %" PRId64 " score %s %d pv %s\n", root_depth, elapsed_since(start_time),
               node_count, kind, value, text);
}

void watch_clock() {
    if (pondering == 0 && move_time >= 0 && elapsed_since(start_time) >= move_time) abort_search = 1;
}

void poll_input() {
    if (input_waiting()) {
        char line[POLL_LINE_SIZE];
        read_line(line, POLL_LINE_SIZE);
        if (std::strcmp(line, "stop") == 0)
            abort_search = 1;
        else if (std::strcmp(line, "ponderhit") == 0)
            pondering = 0;
    }
    watch_clock();
}

void fill_search_hooks() { search_hooks = {poll_input, print_iteration, print_search_info}; }

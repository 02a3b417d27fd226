#include "uci/control.h"

#include <cinttypes>
#include <cstring>

#include "board/position.h"
#include "platform/platform.h"
#include "uci/input.h"
#include "uci/output.h"

int32_t move_time = 0;
int32_t pondering = 0;
int32_t abort_search = 0;
int32_t start_time = 0;
int32_t root_depth = 0;
int64_t node_count = 0;

int32_t depth_limit = MAX_SEARCH_DEPTH;
bool input_polling = true;
bool progress_output = true;
int64_t node_limit = -1;

namespace {

constexpr int POLL_LINE_SIZE = 80;

}  // namespace

int32_t elapsed_since(int32_t since) { return int32_t(uint32_t(time_now_ms()) - uint32_t(since)); }

void move_to_text(Move m, char* text) {
    const int from = move_from(m), to = move_to(m);
    text[0] = char('a' + square_file(from));
    text[1] = char('1' + square_rank(from));
    text[2] = char('a' + square_file(to));
    text[3] = char('1' + square_rank(to));
    if (is_promotion(m)) {
        text[4] = PIECE_LETTERS[make_piece(promotion_type(m), BLACK)];
        text[5] = 0;
    } else {
        text[4] = 0;
    }
}

// A line holds fewer than MAX_PLY moves, each written in at most
// MOVE_TEXT_SIZE - 1 characters and a space.
static_assert((MAX_PLY - 1) * MOVE_TEXT_SIZE < PV_TEXT_SIZE, "the longest line fits its text");

void pv_to_text(const Move* pv, char* text) {
    char* out = text;
    for (; *pv; pv++) {
        move_to_text(*pv, out);
        out += std::strlen(out);
        *out++ = ' ';
    }
    *out = 0;
}

void print_search_info(int score, const Move* pv) {
    if (!progress_output) return;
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

void poll_input() {
    if (input_polling) {
        if (input_waiting()) {
            char line[POLL_LINE_SIZE];
            read_line(line, POLL_LINE_SIZE);
            if (std::strcmp(line, "stop") == 0)
                abort_search = 1;
            else if (std::strcmp(line, "ponderhit") == 0)
                pondering = 0;
        }
    }
    if (pondering == 0 && move_time >= 0 && elapsed_since(start_time) >= move_time) abort_search = 1;
    if (node_limit >= 0 && node_count >= node_limit) abort_search = 1;
}

void prepare_quiet_search(int32_t max_depth, int64_t max_nodes) {
    depth_limit = max_depth;
    node_limit = max_nodes;
    input_polling = false;
    progress_output = false;
    move_time = -1;
    pondering = 0;
    abort_search = 0;
}

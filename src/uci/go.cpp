#include "uci/go.h"

#include <cstring>

#include "board/move_text.h"
#include "search/search.h"
#include "uci/control.h"
#include "uci/input.h"
#include "uci/output.h"

namespace {

constexpr int DEFAULT_MOVES_TO_GO = 40;

int64_t clamp_to_int32(int64_t v) { return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v; }

}  // namespace

int32_t compute_move_time(int32_t time_left, int32_t increment, int32_t moves_to_go) {
    if (moves_to_go < 1) moves_to_go = DEFAULT_MOVES_TO_GO;
    int64_t time = time_left;
    // With one move to go the division below would hand over the whole clock, so a tenth of it, at
    // most 1000, is held back: 5000 becomes 4500 and 60000 becomes 59000.
    if (moves_to_go == 1) time -= time / 10 < 1000 ? time / 10 : 1000;
    // With 60000 left, an increment of 1000 and 40 moves to go this is (60000 + 39 * 1000) / 40 =
    // 2475, and 2465 is returned. The 64-bit product keeps two large int32 values from
    // overflowing.
    const int64_t share = clamp_to_int32((time + int64_t(moves_to_go - 1) * increment) / moves_to_go);
    // A large increment can push the share above what the clock holds, so the smaller of the two
    // counts.
    if (share < time) time = share;
    time -= 10;
    return time > 0 ? int32_t(time) : 0;
}

void read_go_parameters(const Position& pos, const char* rest) {
    int32_t time[2] = {-1, -1}, increment[2] = {0, 0}, moves_to_go = DEFAULT_MOVES_TO_GO;
    move_time = -1;
    pondering = 0;

    char word[WORD_SIZE];
    for (;;) {
        rest = next_token(rest, word);
        if (!*word) break;
        int32_t* target = nullptr;
        if (std::strcmp(word, "ponder") == 0)
            pondering = 1;
        else if (std::strcmp(word, "wtime") == 0)
            target = &time[WHITE];
        else if (std::strcmp(word, "btime") == 0)
            target = &time[BLACK];
        else if (std::strcmp(word, "winc") == 0)
            target = &increment[WHITE];
        else if (std::strcmp(word, "binc") == 0)
            target = &increment[BLACK];
        else if (std::strcmp(word, "movestogo") == 0)
            target = &moves_to_go;
        if (target) {
            // A keyword at the end of the line is followed by an empty word, which parse_int turns
            // into 0, so a bare "wtime" sets a clock of 0.
            rest = next_token(rest, word);
            *target = parse_int(word);
        }
    }

    if (time[pos.side] >= 0) move_time = compute_move_time(time[pos.side], increment[pos.side], moves_to_go);
}

void go_command(Position& pos, const char* rest) {
    read_go_parameters(pos, rest);
    Move pv[PV_SIZE];
    think(pos, pv);

    if (pv[0] == 0) {
        print_line("bestmove 0000\n");
        return;
    }
    char best[MOVE_TEXT_SIZE], ponder[MOVE_TEXT_SIZE];
    move_to_text(pv[0], best);
    if (pv[1] != 0) {
        move_to_text(pv[1], ponder);
        print_line("bestmove %s ponder %s\n", best, ponder);
    } else {
        print_line("bestmove %s\n", best);
    }
}

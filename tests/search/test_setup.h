// Shared set-up for the in-process tests of evaluation, search and the UCI handlers.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "board/make_move.h"
#include "board/position.h"
#include "board/tables.h"
#include "movegen/picker.h"
#include "search/tt.h"
#include "uci/control.h"

inline void ensure_tables() {
    static const bool built = (init_tables(), true);
    (void)built;
}

inline Position position_from(const char* fen) {
    ensure_tables();
    Position pos;
    std::memset(&pos, 0, sizeof pos);
    if (!set_position(pos, fen)) ADD_FAILURE() << "set_position refused " << fen;
    return pos;
}

// Move code from coordinate text, built without the engine's reader.
inline Move mv(const char* text, int kind = NORMAL) {
    const int from = (text[1] - '1') * 8 + (text[0] - 'a');
    const int to = (text[3] - '1') * 8 + (text[2] - 'a');
    return make_move_code(from, to, kind);
}

// Plays a game move the way the position command keeps the key history: only
// the positions since the last capture or pawn move.
inline void play_game_move(Position& pos, Move m) {
    UndoInfo undo;
    make_move(pos, m, undo);
    if (pos.reversible_count == 0) pos.key_count = 0;
}

// The first field in which two positions differ, or "" when they are the same;
// key_history counts only up to key_count, the rest is scratch for the search.
inline std::string position_difference(const Position& a, const Position& b) {
    char text[160];
    for (int c = 0; c < 2; c++)
        if (a.colour_bb[c] != b.colour_bb[c]) return "colour_bb[" + std::to_string(c) + "]";
    for (int t = 0; t < 6; t++)
        if (a.type_bb[t] != b.type_bb[t]) return "type_bb[" + std::to_string(t) + "]";
    for (int s = 0; s < 64; s++)
        if (a.board[s] != b.board[s]) {
            std::snprintf(text, sizeof text, "board[%d]: %d against %d", s, a.board[s], b.board[s]);
            return text;
        }
    for (int c = 0; c < 2; c++) {
        if (a.king_square[c] != b.king_square[c]) return "king_square[" + std::to_string(c) + "]";
        if (a.material[c] != b.material[c]) return "material[" + std::to_string(c) + "]";
        if (a.pst_sum[c] != b.pst_sum[c]) return "pst_sum[" + std::to_string(c) + "]";
    }
    const int fa[] = {a.side, a.castle_rights, a.ep_square, a.reversible_count, a.key_count};
    const int fb[] = {b.side, b.castle_rights, b.ep_square, b.reversible_count, b.key_count};
    const char* names[] = {"side", "castle_rights", "ep_square", "reversible_count", "key_count"};
    for (int i = 0; i < 5; i++)
        if (fa[i] != fb[i]) {
            std::snprintf(text, sizeof text, "%s: %d against %d", names[i], fa[i], fb[i]);
            return text;
        }
    if (a.key != b.key) return "key";
    for (int i = 0; i < a.key_count; i++)
        if (a.key_history[i] != b.key_history[i]) return "key_history[" + std::to_string(i) + "]";
    return "";
}

// Quiet search globals for in-process searches: no reading of the test's stdin,
// no info lines, no time limit, a clean 1 MB table and empty move ordering.
inline void reset_search_state() {
    ensure_tables();
    prepare_quiet_search(MAX_SEARCH_DEPTH);
    node_count = 0;
    root_depth = 2;
    start_time = time_now_ms();
    hash_allocate(1);
    clear_move_ordering();
}

// The protocol program keeps polling stdin and printing; leave the globals so.
inline void restore_search_state() {
    input_polling = true;
    progress_output = true;
    abort_search = 0;
    move_time = -1;
    depth_limit = MAX_SEARCH_DEPTH;
}

// The entry of the table that holds key, or nullptr.
inline const HashEntry* table_entry(uint64_t key) {
    const HashEntry* bucket = hash_bucket(key);
    for (int i = 0; i < HASH_BUCKET_SIZE; i++)
        if (bucket[i].key == key) return &bucket[i];
    return nullptr;
}

// Shared set-up for the in-process tests of evaluation, search and the UCI handlers.
#pragma once

#include <gtest/gtest.h>

#include "board/make_move.h"
#include "board/position.h"
#include "fixtures.h"
#include "movegen/picker.h"
#include "search/tt.h"
#include "uci/control.h"

// Plays a game move the way the position command keeps the key history: only
// the positions since the last capture or pawn move.
inline void play_game_move(Position& pos, Move m) {
    UndoInfo undo;
    make_move(pos, m, undo);
    if (pos.reversible_count == 0) pos.key_count = 0;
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

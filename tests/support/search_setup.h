// The in-process searches' set-up: quiet globals for a search bounded by depth
// alone, the program's globals restored after it, and a look into the table.
#pragma once

#include <gtest/gtest.h>

#include "fixtures.h"
#include "movegen/picker.h"
#include "search/tt.h"
#include "uci/control.h"

// Entries in a megabyte: 1 MB of 16-byte entries. The table's layout is the fact
// the size tests check, so the number is written out, not taken from the engine.
constexpr int ENTRIES_PER_MB = 65536;

// Quiet search globals for in-process searches: no reading of the test's stdin,
// no info lines, no time limit, a clean 1 MB table and empty move ordering.
inline void reset_search_state() {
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
    node_limit = -1;
}

// The entry of the table that holds key, or nullptr.
inline const HashEntry* table_entry(uint64_t key) {
    const HashEntry* bucket = hash_bucket(key);
    for (int i = 0; i < HASH_BUCKET_SIZE; i++)
        if (bucket[i].key == key) return &bucket[i];
    return nullptr;
}

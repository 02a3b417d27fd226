// The in-process searches' set-up, and a look into the table.
#pragma once

#include <gtest/gtest.h>

#include "fixtures.h"
#include "movegen/picker.h"
#include "platform/platform.h"
#include "search/hooks.h"
#include "search/tt.h"

// Entries in a megabyte: 1 MB of 16-byte entries. The table's layout is the fact
// the size tests check, so the number is written out, not taken from the engine.
constexpr int ENTRIES_PER_MB = 65536;

// In-process searches as the tests run them: no hooks (nothing polled or
// printed), no depth limit or clock budget, a clean 1 MB table and empty move
// ordering.
inline void reset_search_state() {
    search_hooks = {};
    depth_limit = MAX_SEARCH_DEPTH;
    node_limit = -1;
    move_time = -1;
    abort_search = 0;
    node_count = 0;
    root_depth = 2;
    start_time = time_now_ms();
    hash_allocate(1);
    clear_move_ordering();
}

// The entry of the table that holds key, or nullptr.
inline const HashEntry* table_entry(uint64_t key) {
    const HashEntry* bucket = hash_bucket(key);
    for (int i = 0; i < HASH_BUCKET_SIZE; i++)
        if (bucket[i].key == key) return &bucket[i];
    return nullptr;
}

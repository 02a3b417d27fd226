// The transposition table: buckets of four 16-byte entries, aged by hash_date.
#pragma once

#include <cstdint>

#include "board/types.h"

constexpr int BOUND_UPPER = 1;
constexpr int BOUND_LOWER = 2;
constexpr int BOUND_EXACT = 3;

// The "Hash" option's range and the size the program starts with, in megabytes.
constexpr int HASH_MIN_MB = 1;
constexpr int HASH_DEFAULT_MB = 16;
constexpr int HASH_MAX_MB = 4096;
// hash_date counts searches modulo this; an entry's age is the difference.
constexpr int HASH_DATES = 256;

struct HashEntry {
    uint64_t key;
    uint16_t date;
    int16_t move;
    int16_t score;
    uint8_t flags;
    uint8_t depth;
};
static_assert(sizeof(HashEntry) == 16, "an entry is 16 bytes");

extern HashEntry* hash_table;
extern int hash_entry_count;
extern int hash_mask;
extern int hash_date;
// A new search: every entry stored before it is one date older.
void hash_new_search();
// Largest size hash_allocate grants; the fuzz targets lower it.
extern int hash_limit_mb;

// Sizes the table to the largest power of two of megabytes not above the request
// (1 to 4096); falls back to smaller sizes when memory is short. On return the
// table is resident and empty, so no search pays for its memory.
void hash_allocate(int megabytes);
// Empties the table in place; its memory stays resident.
void hash_clear();
// True when the entry ends the node; *move gets the stored move (0 if none).
bool hash_probe(uint64_t key, int depth, int alpha, int beta, int ply, Move* move, int* score);
void hash_store(uint64_t key, Move move, int score, int flags, int depth, int ply);

constexpr int HASH_BUCKET_SIZE = 4;

// The first of the bucket's entries that a key may occupy; hash_mask clears the
// low bits, so every bucket starts a 64-byte line.
inline HashEntry* hash_bucket(uint64_t key) { return hash_table + (key & uint64_t(uint32_t(hash_mask))); }

// Starts loading the bucket of a position about to be searched.
inline void hash_prefetch(uint64_t key) { __builtin_prefetch(hash_bucket(key)); }

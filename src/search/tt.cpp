#include "search/tt.h"

#include <cstdint>
#include <cstring>

#include "platform/platform.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

HashEntry* hash_table = nullptr;
int hash_entry_count = 0;
int hash_mask = 0;
int hash_date = 0;
int hash_limit_mb = HASH_MAX_MB;

namespace {

constexpr int ENTRIES_PER_MB = 1048576 / 16;
constexpr int MATE_BOUND = 29999;

// Used only when not even 1 MB can be allocated, so a table always exists.
alignas(64) HashEntry fallback_table[ENTRIES_PER_MB];

// The system memory the table lives in, when it is not the fallback.
void* table_memory = nullptr;
size_t table_memory_bytes = 0;

// Above this size a clear takes fresh zero pages instead of writing every entry.
constexpr int CLEAR_BY_PAGES_MB = 64;

// The table holds only zeros: nothing has been written since it was made or cleared.
bool hash_untouched = false;

int score_to_table(int score, int ply) {
    if (score < -MATE_BOUND) return score - ply;
    if (score > MATE_BOUND) return score + ply;
    return score;
}

int score_from_table(int score, int ply) {
    if (score < -MATE_BOUND) return score + ply;
    if (score > MATE_BOUND) return score - ply;
    return score;
}

// A table of `size` megabytes in fresh pages from the operating system: they come
// zeroed, and nothing touches the whole table up front.
bool allocate_table(int size) {
    const uint64_t bytes = uint64_t(size) * 1048576u;
    if (bytes > SIZE_MAX) return false;
    void* memory = table_memory_allocate(size_t(bytes));
    if (!memory) return false;
    table_memory = memory;
    table_memory_bytes = size_t(bytes);
    hash_table = static_cast<HashEntry*>(memory);
    hash_entry_count = size * ENTRIES_PER_MB;
    hash_mask = hash_entry_count - 4;
    hash_untouched = true;
    return true;
}

void release_table() {
    table_memory_release(table_memory, table_memory_bytes);
    table_memory = nullptr;
    hash_table = nullptr;
}

// The largest table of at most `size` megabytes that can be had.
void allocate_largest(int size) {
    for (; size >= 1; size /= 2)
        if (allocate_table(size)) return;
    hash_table = fallback_table;
    hash_entry_count = ENTRIES_PER_MB;
    hash_mask = hash_entry_count - 4;
    std::memset(fallback_table, 0, sizeof fallback_table);
    hash_untouched = true;
}

// Streaming stores where the processor has them: the cleared entries are not
// read back soon, so they need not pass through the caches.
void zero_entries(HashEntry* entries, int count) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    __m128i* line = reinterpret_cast<__m128i*>(entries);
    for (int i = 0; i < count; i++) _mm_stream_si128(line + i, zero);
    _mm_sfence();
#else
    std::memset(entries, 0, size_t(count) * sizeof(HashEntry));
#endif
}

}  // namespace

void hash_allocate(int megabytes) {
    if (megabytes > hash_limit_mb) megabytes = hash_limit_mb;
    int p = 2;
    while (p <= megabytes) p *= 2;
    // The same size again only needs emptying.
    if (hash_table && hash_table != fallback_table && p / 2 * ENTRIES_PER_MB == hash_entry_count) {
        hash_clear();
        return;
    }
    release_table();
    allocate_largest(p / 2);
    hash_clear();
}

void hash_clear() {
    hash_date = 0;
    if (hash_untouched) return;
    const int size = hash_entry_count / ENTRIES_PER_MB;
    void* const old_memory = table_memory;
    const size_t old_bytes = table_memory_bytes;
    // A large table takes fresh zero pages instead of writing every entry; the
    // old mapping goes only once the new one exists, so the size never changes.
    if (hash_table != fallback_table && size > CLEAR_BY_PAGES_MB && allocate_table(size)) {
        table_memory_release(old_memory, old_bytes);
    } else {
        zero_entries(hash_table, hash_entry_count);
    }
    hash_untouched = true;
}

bool hash_probe(uint64_t key, int depth, int alpha, int beta, int ply, Move* move, int* score) {
    HashEntry* bucket = hash_table + (key & uint64_t(uint32_t(hash_mask)));
    for (int i = 0; i < 4; i++) {
        HashEntry& e = bucket[i];
        if (e.key != key) continue;
        hash_untouched = false;
        e.date = uint16_t(hash_date);
        *move = e.move;
        if (e.depth < depth) return false;
        int s = score_from_table(e.score, ply);
        if ((e.flags & BOUND_UPPER) && s <= alpha) {
            *score = s;
            return true;
        }
        if ((e.flags & BOUND_LOWER) && s >= beta) {
            *score = s;
            return true;
        }
        return false;
    }
    *move = 0;
    return false;
}

void hash_store(uint64_t key, Move move, int score, int flags, int depth, int ply) {
    HashEntry* bucket = hash_table + (key & uint64_t(uint32_t(hash_mask)));
    HashEntry* chosen = bucket;
    int best = -1;
    for (int i = 0; i < 4; i++) {
        HashEntry& e = bucket[i];
        if (e.key == key) {
            chosen = &e;
            if (move == 0) move = e.move;
            break;
        }
        int value = ((hash_date - e.date) & 255) * 256 - e.depth + 255;
        if (value > best) {
            best = value;
            chosen = &e;
        }
    }
    hash_untouched = false;
    chosen->key = key;
    chosen->date = uint16_t(hash_date);
    chosen->move = int16_t(move);
    chosen->score = int16_t(score_to_table(score, ply));
    chosen->flags = uint8_t(flags);
    chosen->depth = uint8_t(depth);
}

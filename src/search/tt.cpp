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

constexpr uint32_t BYTES_PER_MB = 1048576;
constexpr int ENTRIES_PER_MB = BYTES_PER_MB / sizeof(HashEntry);

// Used only when not even 1 MB can be allocated, so a table always exists.
constexpr size_t BUCKET_BYTES = HASH_BUCKET_SIZE * sizeof(HashEntry);
alignas(BUCKET_BYTES) HashEntry fallback_table[ENTRIES_PER_MB];

// The system memory the table lives in, when it is not the fallback.
void* table_memory = nullptr;
size_t table_memory_bytes = 0;

// The smallest page of any system the engine runs on; a write to one byte of
// each makes the whole table resident.
constexpr size_t PAGE_BYTES = 4096;

// Which buckets have been written since the table was made or cleared, a bit a
// region, so that a clear after a short search zeroes only those. A table of up
// to 16 MB has a region a bucket; above that a region is every bucket whose
// number agrees modulo the region count. Speed: so a store finds its bit with
// no shift by a computed count.
constexpr uint32_t WRITTEN_REGIONS = 1 << 18;
constexpr uint32_t REGIONS_PER_WORD = 32;
uint32_t written[WRITTEN_REGIONS / REGIONS_PER_WORD];

uint32_t region_of(uint64_t key) { return (uint32_t(key) & uint32_t(hash_mask)) / HASH_BUCKET_SIZE % WRITTEN_REGIONS; }

void mark_written(uint64_t key) {
    const uint32_t region = region_of(key);
    written[region / REGIONS_PER_WORD] |= uint32_t(1) << (region % REGIONS_PER_WORD);
}

uint32_t buckets_in_table() { return uint32_t(hash_entry_count) / HASH_BUCKET_SIZE; }
uint32_t regions_in_use() { return buckets_in_table() < WRITTEN_REGIONS ? buckets_in_table() : WRITTEN_REGIONS; }
uint32_t written_words_in_use() { return (regions_in_use() + REGIONS_PER_WORD - 1) / REGIONS_PER_WORD; }

// Past this share of regions written, streaming the whole table out is cheaper
// than visiting the regions one by one.
constexpr uint32_t SPARSE_CLEAR_SHARE = 4;

// An entry's depth is one byte, so one more than the deepest puts the age
// above it in the replacement rank.
constexpr int ENTRY_DEPTHS = UINT8_MAX + 1;

// How much an entry deserves replacing: any older entry ranks above any
// younger one, and then the shallowest.
int replacement_rank(const HashEntry& e) {
    const int age = (hash_date - e.date) & (HASH_DATES - 1);
    return age * ENTRY_DEPTHS - e.depth;
}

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

// The system hands out fresh memory zeroed but backs each page only at its
// first write; doing that write here, a byte a page, puts the whole cost of the
// table (the system's zeroing included) into the resize, not into a search.
void make_resident(void* memory, size_t bytes) {
    volatile unsigned char* const byte = static_cast<unsigned char*>(memory);
    for (size_t offset = 0; offset < bytes; offset += PAGE_BYTES) byte[offset] = 0;
}

// A table of `size` megabytes in fresh, resident memory; it is zeroed already.
bool allocate_table(int size) {
    const size_t bytes = size_t(size) * BYTES_PER_MB;
    void* memory = table_memory_allocate(bytes);
    if (!memory) return false;
    make_resident(memory, bytes);
    table_memory = memory;
    table_memory_bytes = bytes;
    hash_table = static_cast<HashEntry*>(memory);
    hash_entry_count = size * ENTRIES_PER_MB;
    hash_mask = hash_entry_count - HASH_BUCKET_SIZE;
    std::memset(written, 0, sizeof written);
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
    hash_mask = hash_entry_count - HASH_BUCKET_SIZE;
    std::memset(fallback_table, 0, sizeof fallback_table);
    std::memset(written, 0, sizeof written);
}

// Streaming stores where the processor has them: the cleared entries are not
// read back soon, so they need not pass through the caches. Four stores fill a
// 64-byte bucket, which then goes to memory as one whole line, not read first.
#if defined(__SSE2__)
static_assert(sizeof(HashEntry) == sizeof(__m128i) && HASH_BUCKET_SIZE == 4, "one store per entry");

void zero_bucket(HashEntry* bucket) {
    const __m128i zero = _mm_setzero_si128();
    __m128i* const store = reinterpret_cast<__m128i*>(bucket);
    _mm_stream_si128(store, zero);
    _mm_stream_si128(store + 1, zero);
    _mm_stream_si128(store + 2, zero);
    _mm_stream_si128(store + 3, zero);
}

// The streaming stores before it are done before any store after it.
void end_zeroing() { _mm_sfence(); }
#else
void zero_bucket(HashEntry* bucket) { std::memset(bucket, 0, BUCKET_BYTES); }
void end_zeroing() {}
#endif

void zero_entries(HashEntry* entries, int count) {
    for (HashEntry* bucket = entries; bucket < entries + count; bucket += HASH_BUCKET_SIZE) zero_bucket(bucket);
}

// The largest power of two of megabytes not above the request, at least 1, at
// most hash_limit_mb, and no larger than the program can address: a 32-bit
// program never tries 4096 MB. Where even that size is refused, the table is
// smaller, and the next request is held against the size actually taken.
int table_size_mb(int megabytes) {
    if (megabytes > hash_limit_mb) megabytes = hash_limit_mb;
    int p = 2;
    while (p <= megabytes) p *= 2;
    int size = p / 2;
    while (uint64_t(size) * BYTES_PER_MB > SIZE_MAX) size /= 2;
    return size;
}

// Zeroes the buckets of the written regions, unless more than `most` regions
// were written: then false, with only some of them zeroed.
bool zero_written_regions(uint32_t most) {
    const uint32_t words = written_words_in_use(), buckets = buckets_in_table();
    uint32_t regions = 0;
    for (uint32_t w = 0; w < words; w++) {
        for (uint32_t bits = written[w]; bits; bits &= bits - 1) {
            if (++regions > most) return false;
            const uint32_t region = w * REGIONS_PER_WORD + uint32_t(first_bit_32(bits));
            for (uint32_t b = region; b < buckets; b += WRITTEN_REGIONS)
                zero_bucket(hash_table + size_t(b) * HASH_BUCKET_SIZE);
        }
    }
    return true;
}

}  // namespace

void hash_allocate(int megabytes) {
    const int size = table_size_mb(megabytes);
    // The present size again keeps its memory and only empties it.
    if (hash_table && hash_table != fallback_table && size * ENTRIES_PER_MB == hash_entry_count) {
        hash_clear();
        return;
    }
    // The old table goes first, so that the two are never resident together.
    release_table();
    allocate_largest(size);
    hash_clear();
}

// Zeroes the table where it is: its pages stay resident, and the next search
// finds them as the resize left them. Only the written regions are zeroed,
// unless so many were written that the whole table streams out faster.
void hash_clear() {
    hash_date = 0;
    if (!zero_written_regions(regions_in_use() / SPARSE_CLEAR_SHARE)) zero_entries(hash_table, hash_entry_count);
    end_zeroing();
    std::memset(written, 0, written_words_in_use() * sizeof written[0]);
}

void hash_new_search() { hash_date = (hash_date + 1) % HASH_DATES; }

bool hash_probe(uint64_t key, int depth, int alpha, int beta, int ply, Move* move, int* score) {
    HashEntry* bucket = hash_bucket(key);
    for (int i = 0; i < HASH_BUCKET_SIZE; i++) {
        HashEntry& e = bucket[i];
        if (e.key != key) continue;
        // The date written below dirties the entry. A store marked its region
        // already, unless the entry is an empty one that key 0 matches: mark it
        // here, so that the next clear zeroes that entry too.
        if (key == 0) [[unlikely]]
            mark_written(key);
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
    HashEntry* bucket = hash_bucket(key);
    HashEntry* chosen = nullptr;
    for (int i = 0; i < HASH_BUCKET_SIZE; i++) {
        if (bucket[i].key == key) {
            chosen = &bucket[i];
            if (move == 0) move = chosen->move;
            break;
        }
    }
    // A new key replaces the first of the entries that rank highest. Speed:
    // apart from the key search this scan has no branch the data decide.
    if (!chosen) {
        chosen = bucket;
        int best = replacement_rank(bucket[0]);
        for (int i = 1; i < HASH_BUCKET_SIZE; i++) {
            const int rank = replacement_rank(bucket[i]);
            chosen = rank > best ? &bucket[i] : chosen;
            best = rank > best ? rank : best;
        }
    }
    mark_written(key);
    chosen->key = key;
    chosen->date = uint16_t(hash_date);
    chosen->move = int16_t(move);
    chosen->score = int16_t(score_to_table(score, ply));
    chosen->flags = uint8_t(flags);
    chosen->depth = uint8_t(depth);
}

// Transposition table: sizing, probe windows, mate scores, replacement and ageing.
#include "search/tt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "platform/platform.h"

#include "search_setup.h"

namespace {

// Tests the table at the level of single entries and buckets, through hash_store and hash_probe
// and by reading its slots directly. KEY's bucket is the stage for the replacement tests: keys are
// made to fall into it, stored in slot order, and one more store then shows which slot is given
// up. Size, mask, table pointer and hash_date are globals, so the fixture allocates a fresh 1 MB
// table before each test and puts limit, size and date back after it.
constexpr uint64_t KEY = 0x9E3779B97F4A7C14ULL;
constexpr int INF = INFINITE_SCORE;
const Move MOVE_A = mv("e2e4", DOUBLE_STEP);
const Move MOVE_B = mv("g1f3");

class HashTable : public ::testing::Test {
  protected:
    void SetUp() override { hash_allocate(1); }
    void TearDown() override {
        // One test lowers the limit to 8 MB; left that way, later tests asking for more would be
        // cut down to it.
        hash_limit_mb = HASH_MAX_MB;
        hash_allocate(1);
        hash_date = 0;
    }

    // Keys that share KEY's bucket: they differ only above the index bits. The
    // bucket holds keys 0 to HASH_BUCKET_SIZE - 1; one more must replace one.
    static uint64_t bucket_key(int i) { return KEY + uint64_t(i) * uint64_t(uint32_t(hash_entry_count)); }
    static const HashEntry* bucket() { return hash_bucket(KEY); }
};

TEST_F(HashTable, SizeIsTheLargestPowerOfTwoNotAboveTheRequest) {
    struct Row {
        const char* name;
        int request;
        int megabytes;
    } rows[] = {
        {"1 MB", 1, 1},
        {"0 rounds up to the 1 MB floor", 0, 1},
        {"negative rounds up to 1 MB", -5, 1},
        {"3 rounds down", 3, 2},
        {"16, the default", 16, 16},
        {"1000 rounds down to 512", 1000, 512},
    };
    for (const Row& r : rows) {
        hash_allocate(r.request);
        EXPECT_EQ(hash_entry_count, r.megabytes * ENTRIES_PER_MB) << r.name;
        // The count is a power of two, so count minus the bucket size works as a mask that drops
        // the low bits and lands on the first slot of a bucket: with 16 entries and buckets of 4
        // it would be 12, giving slots 0, 4, 8 and 12.
        EXPECT_EQ(hash_mask, hash_entry_count - HASH_BUCKET_SIZE) << r.name;
        EXPECT_EQ(hash_date, 0) << r.name;
    }
}

// The program's limit is HASH_MAX_MB; a lower one keeps the test light, since
// every table is made resident. The doubling must not overflow on the way.
TEST_F(HashTable, RequestsAboveTheLimitGetTheLimit) {
    hash_limit_mb = 8;
    for (int request : {8, 9, 5000, INT32_MAX}) {
        hash_allocate(request);
        EXPECT_EQ(hash_entry_count, 8 * ENTRIES_PER_MB) << request;
        EXPECT_EQ(hash_mask, hash_entry_count - HASH_BUCKET_SIZE) << request;
    }
}

// Every byte of every entry, not only the first entry of a bucket, and in
// place: a large table keeps its memory. A few stores leave most buckets
// untouched, which a clear may skip; a store in every bucket leaves none. A
// probe that finds key 0 in an empty entry dates it, and that write too must go.
TEST_F(HashTable, ClearZeroesEveryEntryWhereItIs) {
    struct Row {
        const char* name;
        int megabytes;
        bool every_bucket;
    } rows[] = {
        {"1 MB, a few stores", 1, false},
        {"1 MB, a store in every bucket", 1, true},
        {"128 MB, a few stores", 128, false},
        {"128 MB, a store in every bucket", 128, true},
    };
    for (const Row& r : rows) {
        hash_allocate(r.megabytes);
        const HashEntry* const table = hash_table;
        // A date other than 0 gets written into the entries and makes the reset to 0 visible.
        hash_date = 7;
        const int buckets = hash_entry_count / HASH_BUCKET_SIZE;
        const int stores = r.every_bucket ? buckets : 100;
        for (int i = 0; i < stores; i++) {
            // Steps of one bucket size move to the next bucket each time, so as many stores as
            // there are buckets reach each of them once, wrapping at the table's end. Multiples of
            // KEY scatter the 100 stores instead.
            const uint64_t key = r.every_bucket ? KEY + uint64_t(i) * HASH_BUCKET_SIZE : KEY * uint64_t(i + 1);
            hash_store(key, MOVE_A, 100, BOUND_EXACT, 9, 0);
        }
        Move move;
        int score;
        // Key 0 matches an empty entry. At depth 99 that entry is too shallow to cut off; the call
        // matters only for the date it writes.
        hash_probe(0, 99, 0, 1, 0, &move, &score);
        hash_clear();
        EXPECT_EQ(hash_date, 0) << r.name;
        EXPECT_EQ(hash_table, table) << r.name << ": cleared in place";
        int dirty = 0;
        for (int i = 0; i < hash_entry_count; i++) {
            uint64_t words[2];
            // Copied as two raw words, so a nonzero bit counts whichever field it belongs to; one
            // total is checked at the end instead of an expectation for each entry.
            std::memcpy(words, &hash_table[i], sizeof words);
            dirty += (words[0] | words[1]) != 0;
        }
        EXPECT_EQ(dirty, 0) << r.name << ": entries left dirty";
    }
}

// Whether or not the size changes, a resize leaves an empty table dated 0.
TEST_F(HashTable, ResizingEmptiesTheTableEvenAtTheSameSize) {
    for (int size : {1, 2, 1}) {
        hash_date = 7;
        hash_store(KEY, MOVE_A, 100, BOUND_EXACT, 9, 0);
        hash_allocate(size);
        EXPECT_EQ(hash_date, 0) << size;
        // A miss has to set the move to 0; starting from -1 shows that the probe wrote it.
        Move move = -1;
        int score = 0;
        EXPECT_FALSE(hash_probe(KEY, 0, -INF, INF, 0, &move, &score)) << size;
        EXPECT_EQ(move, 0) << size;
        hash_store(KEY, MOVE_A, 100, BOUND_EXACT, 9, 0);
        hash_allocate(size);
        EXPECT_FALSE(hash_probe(KEY, 0, -INF, INF, 0, &move, &score)) << "same size again: " << size;
    }
}

#if defined(__linux__)
// Bytes of address space the process holds now.
uint64_t address_space_in_use() {
    // The first number in statm is the total program size in pages. If the file cannot be read,
    // the result is 0.
    unsigned long long pages = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm) {
        if (std::fscanf(statm, "%llu", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    return uint64_t(pages) * uint64_t(sysconf(_SC_PAGESIZE));
}

// Memory short: with room for a 32 MB table but not a 64 MB one, a request of
// 64 takes 32. Asking then for the size it took keeps that table and empties
// it; once memory allows, the full size comes back.
TEST_F(HashTable, FallsBackToTheLargestTableThatFits) {
    constexpr size_t MB = 1048576;
    rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_AS, &old), 0);
    rlimit tight = old;
    // 48 MB on top of present use leaves room for 32 MB but not for 64. Only the soft limit is
    // lowered, so the process may raise it again afterwards.
    tight.rlim_cur = rlim_t(address_space_in_use() + 48 * MB);
    // The new limit must lie below the one already set; otherwise setting it would loosen the
    // restriction.
    if (old.rlim_cur != RLIM_INFINITY && old.rlim_cur < tight.rlim_cur) GTEST_SKIP() << "address space already limited";
    ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
    // Emulators may accept the limit without enforcing it.
    if (void* probe = table_memory_allocate(64 * MB)) {
        // Skipping leaves the test at once, so memory and limit are put back first.
        table_memory_release(probe, 64 * MB);
        setrlimit(RLIMIT_AS, &old);
        GTEST_SKIP() << "the address-space limit is not enforced here";
    }
    hash_allocate(64);
    const int took = hash_entry_count / ENTRIES_PER_MB;
    const HashEntry* const table = hash_table;
    hash_store(KEY, MOVE_A, 100, BOUND_EXACT, 9, 0);
    hash_allocate(took);
    const HashEntry* const again = hash_table;
    const int took_again = hash_entry_count / ENTRIES_PER_MB;
    // What the checks need is held in locals by now; the old limit returns before them, because
    // the last request needs the full 64 MB.
    setrlimit(RLIMIT_AS, &old);

    EXPECT_EQ(took, 32);
    EXPECT_EQ(hash_mask, hash_entry_count - HASH_BUCKET_SIZE);
    EXPECT_EQ(took_again, took);
    EXPECT_EQ(again, table) << "the size it took is the present size: same memory";
    EXPECT_EQ(table_entry(KEY), nullptr) << "and emptied";
    hash_allocate(64);
    EXPECT_EQ(hash_entry_count, 64 * ENTRIES_PER_MB) << "the full size once memory allows";
}
#endif

TEST_F(HashTable, ProbeCutsOffOnlyWhenDepthAndBoundFitTheWindow) {
    struct Row {
        const char* name;
        int flags;
        int depth;
        int alpha, beta;
        bool cut;
    } rows[] = {
        {"lower bound 500 at depth 4, probed at depth 5: too shallow", BOUND_LOWER, 5, -INF, 500, false},
        {"lower bound 500, beta 500: cuts", BOUND_LOWER, 4, -INF, 500, true},
        {"lower bound 500, beta 501: does not reach beta", BOUND_LOWER, 4, -INF, 501, false},
        {"lower bound 500, alpha 600: a lower bound never fails low", BOUND_LOWER, 4, 600, 700, false},
        {"exact 100, window (100, 200): at most alpha", BOUND_EXACT, 4, 100, 200, true},
        {"exact 100, window (0, 100): at least beta", BOUND_EXACT, 4, 0, 100, true},
        {"exact 100, window (50, 150): inside, move only", BOUND_EXACT, 4, 50, 150, false},
        {"upper bound 100, alpha 100: cuts", BOUND_UPPER, 4, 100, 200, true},
        {"upper bound 100, alpha 99: above alpha", BOUND_UPPER, 4, 99, 200, false},
        {"upper bound 100, beta 50: an upper bound never fails high", BOUND_UPPER, 4, -100, 50, false},
        {"exact 100 stored at depth 4, probed at depth 0", BOUND_EXACT, 0, 0, 100, true},
    };
    for (const Row& r : rows) {
        hash_clear();
        // Lower bounds are stored as 500, the others as 100, to match the row names; all at depth
        // 4, so a probe at depth 5 finds the entry too shallow.
        const int stored = r.flags == BOUND_LOWER ? 500 : 100;
        hash_store(KEY, MOVE_A, stored, r.flags, 4, 0);
        Move move = 0;
        int score = 12345;
        const bool cut = hash_probe(KEY, r.depth, r.alpha, r.beta, 0, &move, &score);
        EXPECT_EQ(cut, r.cut) << r.name;
        EXPECT_EQ(move, MOVE_A) << r.name << ": a hit always yields the stored move";
        if (r.cut) {
            EXPECT_EQ(score, stored) << r.name << ": fail-soft, the stored score itself";
        }
    }
}

TEST_F(HashTable, ProbeFindsAKeyInEverySlotOfItsBucket) {
    for (int i = 0; i < HASH_BUCKET_SIZE; i++) hash_store(bucket_key(i), MOVE_A, 100 + i, BOUND_EXACT, 4, 0);
    for (int i = 0; i < HASH_BUCKET_SIZE; i++) {
        ASSERT_EQ(bucket()[i].key, bucket_key(i)) << "fills in order";
        Move move = 0;
        int score = 0;
        // The scores 100 to 103 differ by slot and all lie below alpha 200, so each probe cuts off
        // and tells which entry answered.
        EXPECT_TRUE(hash_probe(bucket_key(i), 4, 200, 300, 0, &move, &score)) << "slot " << i;
        EXPECT_EQ(score, 100 + i) << "slot " << i;
        EXPECT_EQ(move, MOVE_A) << "slot " << i;
    }
}

TEST_F(HashTable, MateScoresAreStoredRelativeToTheStoringNode) {
    struct Row {
        const char* name;
        int score;
        int stored;
        int probed;
    } rows[] = {
        {"winning mate stored at ply 5, probed at ply 3", MATE_SCORE - 10, MATE_SCORE - 5, MATE_SCORE - 8},
        {"losing mate stored at ply 5, probed at ply 3", 10 - MATE_SCORE, 5 - MATE_SCORE, 8 - MATE_SCORE},
        {"the mate bound is an evaluation, never converted", MATE_BOUND, MATE_BOUND, MATE_BOUND},
        {"minus the mate bound is an evaluation, never converted", -MATE_BOUND, -MATE_BOUND, -MATE_BOUND},
        {"one beyond the mate bound is already a mate score", MATE_BOUND + 1, MATE_BOUND + 6, MATE_BOUND + 3},
    };
    for (const Row& r : rows) {
        hash_clear();
        // Stored at ply 5, a mate 10 plies from the root is 5 plies from this node, hence
        // MATE_SCORE - 5. Read at ply 3 it lies 3 + 5 = 8 plies from the root, hence MATE_SCORE -
        // 8.
        hash_store(KEY, MOVE_A, r.score, BOUND_EXACT, 4, 5);
        const HashEntry* e = table_entry(KEY);
        ASSERT_NE(e, nullptr) << r.name;
        EXPECT_EQ(e->score, r.stored) << r.name;
        Move move = 0;
        int score = 0;
        // The narrow window at the very bottom lets the exact score of each row reach beta, so the
        // probe cuts off and returns it.
        ASSERT_TRUE(hash_probe(KEY, 4, -INF, -INF + 1, 3, &move, &score)) << r.name;
        EXPECT_EQ(score, r.probed) << r.name;
    }
}

TEST_F(HashTable, StoreOfAKnownKeyOverwritesItsEntry) {
    hash_store(KEY, MOVE_A, 300, BOUND_EXACT, 12, 0);
    hash_store(bucket_key(1), MOVE_B, 50, BOUND_LOWER, 3, 0);
    // Shallower than the entry it meets and without a move: a known key is still rewritten in its
    // own slot rather than given a second one.
    hash_store(KEY, 0, -40, BOUND_UPPER, 2, 0);
    const HashEntry* e = table_entry(KEY);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e, bucket()) << "the same slot is written, even though the old entry was deeper";
    EXPECT_EQ(e->move, MOVE_A) << "a new move 0 keeps the old move";
    EXPECT_EQ(e->score, -40);
    EXPECT_EQ(e->flags, BOUND_UPPER);
    EXPECT_EQ(e->depth, 2);
    EXPECT_EQ(bucket()[1].key, bucket_key(1)) << "the other entry is untouched";

    hash_store(KEY, MOVE_B, 10, BOUND_EXACT, 1, 0);
    EXPECT_EQ(table_entry(KEY)->move, MOVE_B) << "a non-zero move replaces the old one";
}

TEST_F(HashTable, ReplacementPrefersOldEntriesThenShallowOnes) {
    struct Row {
        const char* name;
        int depth[HASH_BUCKET_SIZE];
        bool old[HASH_BUCKET_SIZE];
        bool probe_old_first;  // a probe hit makes an entry current again
        int replaced;
    } rows[] = {
        {"all current at depth 5: the first", {5, 5, 5, 5}, {false, false, false, false}, false, 0},
        {"third one search old: the third", {5, 5, 5, 5}, {false, false, true, false}, false, 2},
        {"old entry replaced even when deepest", {0, 0, 200, 0}, {false, false, true, false}, false, 2},
        {"equal age: the shallowest", {5, 5, 3, 5}, {false, false, false, false}, false, 2},
        {"an old entry found by a probe counts as current", {5, 5, 5, 5}, {false, false, true, false}, true, 0},
    };
    for (const Row& r : rows) {
        hash_clear();
        // Set after the clear, which puts the date back to 0.
        hash_date = 10;
        for (int i = 0; i < HASH_BUCKET_SIZE; i++) hash_store(bucket_key(i), MOVE_A, 0, BOUND_EXACT, r.depth[i], 0);
        // Re-storing a key rewrites its own slot, now with the older date.
        hash_date = 9;
        for (int i = 0; i < HASH_BUCKET_SIZE; i++)
            if (r.old[i]) hash_store(bucket_key(i), MOVE_A, 0, BOUND_EXACT, r.depth[i], 0);
        hash_date = 10;
        for (int i = 0; i < HASH_BUCKET_SIZE; i++)
            ASSERT_EQ(bucket()[i].key, bucket_key(i)) << r.name << ": fills in order";
        if (r.probe_old_first) {
            Move move;
            int score;
            // Depth 99 prevents a cut-off, but finding the key gives its entry the present date
            // 10, so it is no longer the oldest and slot 0 is replaced instead.
            hash_probe(bucket_key(2), 99, 0, 1, 0, &move, &score);
        }
        // The bucket is full, so one more key must take a slot. Age decides before depth: the old
        // entry at depth 200 goes although the others have depth 0.
        hash_store(bucket_key(HASH_BUCKET_SIZE), MOVE_B, 0, BOUND_LOWER, 1, 0);
        for (int i = 0; i < HASH_BUCKET_SIZE; i++) {
            const uint64_t expected = i == r.replaced ? bucket_key(HASH_BUCKET_SIZE) : bucket_key(i);
            EXPECT_EQ(bucket()[i].key, expected) << r.name << ": slot " << i;
        }
    }
}

TEST_F(HashTable, AgeWrapsFrom255To0) {
    hash_date = 255;
    for (int i = 0; i < HASH_BUCKET_SIZE; i++) hash_store(bucket_key(i), MOVE_A, 0, BOUND_EXACT, 5, 0);
    hash_date = 0;
    // Slot 2 alone keeps date 255. Counted modulo 256 its age is 0 - 255 + 256 = 1, against 0 for
    // the others, so it is the one replaced; an unwrapped difference of -255 would make it look
    // newest.
    for (int i : {0, 1, 3}) hash_store(bucket_key(i), MOVE_A, 0, BOUND_EXACT, 5, 0);
    hash_store(bucket_key(HASH_BUCKET_SIZE), MOVE_B, 0, BOUND_EXACT, 5, 0);
    EXPECT_EQ(bucket()[2].key, bucket_key(HASH_BUCKET_SIZE)) << "an entry dated 255 has age 1 at date 0";
    EXPECT_EQ(bucket()[0].key, bucket_key(0));
    EXPECT_EQ(bucket()[2].date, 0);
}

}  // namespace

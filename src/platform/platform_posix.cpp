/*
 * Serves the engine's streams, clock and table memory with direct POSIX calls. Bytes pass through
 * descriptors 0 and 1, not the stdio buffers, so select sees all input not yet read. Reads and
 * writes broken off by a signal are retried.
 */
#include <sys/mman.h>
#include <sys/select.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>

#include "platform/platform.h"

void standard_streams_init() {
    std::setbuf(stdin, nullptr);
    std::setbuf(stdout, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

bool output_write(const char* bytes, size_t length) {
    while (length > 0) {
        // A write may take only part: of 10 bytes with 4 taken, the next pass sends the other 6.
        const ssize_t written = write(1, bytes, length);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        length -= size_t(written);
    }
    return true;
}

bool input_read_byte(char& c) {
    for (;;) {
        const ssize_t got = read(0, &c, 1);
        if (got == 1) return true;
        if (got < 0 && errno == EINTR) continue;
        return false;
    }
}

bool input_waiting() {
    fd_set read_set;
    FD_ZERO(&read_set);
    FD_SET(0, &read_set);
    timeval timeout = {0, 0};
    return select(1, &read_set, nullptr, nullptr, &timeout) > 0;
}

int32_t time_now_ms() {
    timeval tv;
    gettimeofday(&tv, nullptr);
    const uint64_t ms = uint64_t(tv.tv_sec) * 1000u + uint64_t(tv.tv_usec) / 1000u;
    // Keeps the low 32 bits, so the result may be negative.
    return int32_t(uint32_t(ms));
}

namespace {

constexpr size_t HUGE_PAGE = size_t(2) << 20;

}  // namespace

// Aligned to 2 MB, so every bucket fills one cache line and the kernel can back
// the table with huge pages, which spare the probe most of its address-translation
// misses. The slack around the aligned part goes back at once.
void* table_memory_allocate(size_t bytes) {
    if (bytes > SIZE_MAX - HUGE_PAGE) return nullptr;
    const size_t mapped = bytes + HUGE_PAGE;
    void* memory = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return nullptr;
    const uintptr_t base = reinterpret_cast<uintptr_t>(memory);
    // Rounds up to a 2 MB boundary: a base at 3 MB gives a start at 4 MB, with 1 MB to return
    // before the table and 1 MB after it.
    const uintptr_t start = (base + HUGE_PAGE - 1) & ~uintptr_t(HUGE_PAGE - 1);
    if (start > base) munmap(memory, start - base);
    const size_t tail = base + mapped - (start + bytes);
    if (tail) munmap(reinterpret_cast<void*>(start + bytes), tail);
    void* table = reinterpret_cast<void*>(start);
#ifdef MADV_HUGEPAGE
    // Only a hint: if it is refused, the table stays on ordinary pages.
    madvise(table, bytes, MADV_HUGEPAGE);
#endif
    return table;
}

void table_memory_release(void* memory, size_t bytes) {
    // The slack is gone already, so the size must be the one asked for at allocation.
    if (memory) munmap(memory, bytes);
}

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

// What the JavaScript host gives the engine (src/platform/platform_wasm.js): the
// input is a ring of bytes that another thread fills, the output goes to its
// standard output under node or to the page in a browser.
extern "C" {
int velmora_host_read_byte();  // the next byte, waiting for it; -1 at the end of input
int velmora_host_line_waiting();
int velmora_host_write(const char* bytes, size_t length);
double velmora_host_now_ms();
}

// The host has no buffers of its own to set up: the loader writes each block
// the engine hands it at once, and a closed output shows as a failed write.
void standard_streams_init() {}

bool output_write(const char* bytes, size_t length) { return length == 0 || velmora_host_write(bytes, length) != 0; }

bool input_read_byte(char& c) {
    const int byte = velmora_host_read_byte();
    if (byte < 0) return false;
    c = char(byte);
    return true;
}

// As with a reader thread: ready when a whole line, the end of input, or a
// ring full without a line end is waiting, so the poll never waits for the
// rest of a line.
bool input_waiting() { return velmora_host_line_waiting() != 0; }

int32_t time_now_ms() {
    const uint64_t ms = uint64_t(velmora_host_now_ms());
    return int32_t(uint32_t(ms));
}

namespace {

// A bucket is one cache line.
constexpr size_t TABLE_ALIGNMENT = 64;

}  // namespace

// From the module's own heap, which grows the memory as needed; a host may
// refuse a growth, and then the table asks for half as much.
void* table_memory_allocate(size_t bytes) {
    if (bytes > SIZE_MAX - TABLE_ALIGNMENT) return nullptr;
    void* memory = std::aligned_alloc(TABLE_ALIGNMENT, bytes);
    if (memory) std::memset(memory, 0, bytes);
    return memory;
}

void table_memory_release(void* memory, size_t) { std::free(memory); }

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "platform/platform.h"

namespace {

// How the poll learns whether input is waiting, chosen once from what standard
// input is.
enum class InputKind {
    FILE,       // always ready: a read never waits for a writer
    PIPE,       // PeekNamedPipe says how many bytes are there
    THREAD,     // a reader thread queues what arrives (a console, or a pipe that cannot be peeked)
    UNWATCHED,  // no thread could be started: read when the command loop asks, never polled
};

HANDLE input_handle = INVALID_HANDLE_VALUE;
HANDLE output_handle = INVALID_HANDLE_VALUE;
InputKind input_kind = InputKind::FILE;

// On Windows a line ends in "\r\n" as often as in "\n" (a console, text-mode
// writers), so a carriage return is held back until the next byte shows whether
// it ends the line. The held byte, or the end of input met while looking.
bool byte_held = false;
char held_byte = 0;
bool input_ended = false;

// The reader thread's queue: a ring of bytes taken from standard input and not
// yet handed out, shared under queue_lock.
constexpr int QUEUE_SIZE = 1 << 16;
char queue[QUEUE_SIZE];
int queue_start = 0;
int queue_count = 0;
int queue_newlines = 0;  // complete lines in the queue
bool queue_ended = false;
SRWLOCK queue_lock = SRWLOCK_INIT;
CONDITION_VARIABLE queue_changed = CONDITION_VARIABLE_INIT;

// Under Wine, a pipe made on the Linux side cannot be peeked (error 50): the
// thread's blocking reads work on every kind of input.
DWORD WINAPI read_input(void*) {
    char chunk[4096];
    for (;;) {
        DWORD got = 0;
        const bool read = ReadFile(input_handle, chunk, sizeof chunk, &got, nullptr) && got > 0;
        AcquireSRWLockExclusive(&queue_lock);
        if (!read) {
            queue_ended = true;
            WakeAllConditionVariable(&queue_changed);
            ReleaseSRWLockExclusive(&queue_lock);
            return 0;
        }
        for (DWORD i = 0; i < got; i++) {
            while (queue_count == QUEUE_SIZE) {
                WakeAllConditionVariable(&queue_changed);
                SleepConditionVariableSRW(&queue_changed, &queue_lock, INFINITE, 0);
            }
            queue[(queue_start + queue_count) % QUEUE_SIZE] = chunk[i];
            queue_count++;
            if (chunk[i] == '\n') queue_newlines++;
        }
        WakeAllConditionVariable(&queue_changed);
        ReleaseSRWLockExclusive(&queue_lock);
    }
}

bool queue_read_byte(char& c) {
    AcquireSRWLockExclusive(&queue_lock);
    while (queue_count == 0 && !queue_ended) SleepConditionVariableSRW(&queue_changed, &queue_lock, INFINITE, 0);
    const bool got = queue_count > 0;
    if (got) {
        c = queue[queue_start];
        queue_start = (queue_start + 1) % QUEUE_SIZE;
        queue_count--;
        if (c == '\n') queue_newlines--;
        WakeAllConditionVariable(&queue_changed);
    }
    ReleaseSRWLockExclusive(&queue_lock);
    return got;
}

// A whole line is there (or the end of input, or a queue full without a line
// end), so the poll's read_line cannot wait for the rest of a line.
bool queue_waiting() {
    AcquireSRWLockShared(&queue_lock);
    const bool waiting = queue_newlines > 0 || queue_ended || queue_count == QUEUE_SIZE;
    ReleaseSRWLockShared(&queue_lock);
    return waiting;
}

// True when bytes are waiting or the writer has gone (a read then returns the
// end of input at once); sets peekable to whether the pipe can be peeked at all.
bool pipe_waiting(bool& peekable) {
    DWORD available = 0;
    if (PeekNamedPipe(input_handle, nullptr, 0, nullptr, &available, nullptr)) {
        peekable = true;
        return available > 0;
    }
    peekable = GetLastError() == ERROR_BROKEN_PIPE;
    return peekable;
}

// A read from a file or a pipe takes what is there in one call (a pipe's read
// waits only for its first byte). Under Wine each call is a round trip to its
// server: read byte by byte, the long "position" lines late in a game on a
// short clock cost enough to lose on time.
char input_buffer[4096];
DWORD buffer_start = 0;
DWORD buffer_count = 0;

bool read_system_byte(char& c) {
    if (input_kind == InputKind::THREAD) return queue_read_byte(c);
    if (buffer_count == 0) {
        DWORD got = 0;
        if (!ReadFile(input_handle, input_buffer, sizeof input_buffer, &got, nullptr) || got == 0) return false;
        buffer_start = 0;
        buffer_count = got;
    }
    c = input_buffer[buffer_start++];
    buffer_count--;
    return true;
}

bool read_unheld_byte(char& c) {
    if (byte_held) {
        byte_held = false;
        c = held_byte;
        return true;
    }
    if (input_ended) return false;
    if (read_system_byte(c)) return true;
    input_ended = true;
    return false;
}

}  // namespace

void standard_streams_init() {
    std::setbuf(stdin, nullptr);
    std::setbuf(stdout, nullptr);
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    input_handle = GetStdHandle(STD_INPUT_HANDLE);
    output_handle = GetStdHandle(STD_OUTPUT_HANDLE);
    byte_held = false;
    input_ended = false;
    buffer_count = 0;
    bool peekable = false;
    switch (GetFileType(input_handle)) {
        case FILE_TYPE_DISK: input_kind = InputKind::FILE; break;
        case FILE_TYPE_PIPE:
            pipe_waiting(peekable);
            input_kind = peekable ? InputKind::PIPE : InputKind::THREAD;
            break;
        default: input_kind = InputKind::THREAD; break;
    }
    // Without its thread such input is never seen as waiting: a search then ends
    // on its clock alone, where taking it as always ready would block the poll.
    if (input_kind == InputKind::THREAD) {
        const HANDLE thread = CreateThread(nullptr, 0, read_input, nullptr, 0, nullptr);
        if (thread)
            CloseHandle(thread);
        else
            input_kind = InputKind::UNWATCHED;
    }
}

bool output_write(const char* bytes, size_t length) {
    while (length > 0) {
        const DWORD part = length > 1u << 30 ? DWORD(1u << 30) : DWORD(length);
        DWORD written = 0;
        if (!WriteFile(output_handle, bytes, part, &written, nullptr) || written == 0) return false;
        bytes += written;
        length -= written;
    }
    return true;
}

// The byte after a carriage return is read at once; a writer sends its line end
// whole, so that read waits no longer than a line's last byte would.
bool input_read_byte(char& c) {
    if (!read_unheld_byte(c)) return false;
    if (c != '\r') return true;
    char next = 0;
    if (!read_unheld_byte(next)) return true;
    if (next == '\n') {
        c = '\n';
    } else {
        held_byte = next;
        byte_held = true;
    }
    return true;
}

bool input_waiting() {
    if (byte_held || input_ended || buffer_count > 0) return true;
    bool peekable = false;
    switch (input_kind) {
        case InputKind::FILE: return true;
        case InputKind::PIPE: return pipe_waiting(peekable);
        case InputKind::THREAD: return queue_waiting();
        case InputKind::UNWATCHED: return false;
    }
    return false;
}

// The system clock counts 100 ns steps from 1601; the engine's clock counts
// milliseconds from 1970, as on every other platform. The precise clock: the
// plain one moves in steps of about 15.6 ms, a whole budget of a fast game.
int32_t time_now_ms() {
    constexpr uint64_t STEPS_FROM_1601_TO_1970 = 116444736000000000ull;
    constexpr uint64_t STEPS_PER_MS = 10000;
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    const uint64_t steps = (uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    return int32_t(uint32_t((steps - STEPS_FROM_1601_TO_1970) / STEPS_PER_MS));
}

// Reserved and committed at once; the system hands out zeroed pages aligned to
// 64 KB, so every bucket fills one cache line.
void* table_memory_allocate(size_t bytes) {
    return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void table_memory_release(void* memory, size_t) {
    if (memory) VirtualFree(memory, 0, MEM_RELEASE);
}

// What differs between operating systems: the standard streams, the clock and
// the table's memory. The rest of the engine calls these and sees no #ifdef.
#pragma once

#include <cstddef>
#include <cstdint>

// Makes the standard streams ready for the protocol: unbuffered, output byte
// for byte (each line ends in "\n" alone), and a closed output an error to
// output_write instead of a fatal signal. Called once at start-up, before any
// input is read.
void standard_streams_init();

// Writes the bytes to standard output at once; false when the output is closed
// or the write fails.
bool output_write(const char* bytes, size_t length);

// One byte of standard input, waiting for it; false at the end of input. Where
// the system's line end is "\r\n", that pair is read as the "\n" alone; any
// other carriage return is a byte like the rest.
bool input_read_byte(char& c);

// Whether input_read_byte would return at once (a byte or the end of input).
bool input_waiting();

// Wall-clock milliseconds, wrapping at 32 bits.
int32_t time_now_ms();

// `bytes` of zeroed memory from the system for the transposition table, or
// nullptr when it refuses. Its pages may be backed only at their first write,
// which the table makes at once. Released only with table_memory_release.
void* table_memory_allocate(size_t bytes);
void table_memory_release(void* memory, size_t bytes);

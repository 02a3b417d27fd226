// The one writer of protocol lines.
#pragma once

// The longest line of moves an info line carries, and room for the longest line:
// such an info line with its other fields.
constexpr int PV_TEXT_SIZE = 512;
constexpr int OUTPUT_LINE_SIZE = PV_TEXT_SIZE + 128;

// Formats one line and writes it to standard output in a single write. When the
// output is closed the program ends with status 0, as at the end of input.
void print_line(const char* format, ...) __attribute__((format(printf, 1, 2)));

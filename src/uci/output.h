// The one writer of protocol lines.
#pragma once

#include "uci/control.h"

// Room for the longest line: an info line with the longest PV text.
constexpr int OUTPUT_LINE_SIZE = PV_TEXT_SIZE + 128;

// Formats one line and writes it to standard output in a single write. When the
// output is closed the program ends with status 0, as at the end of input.
void print_line(const char* format, ...) __attribute__((format(printf, 1, 2)));

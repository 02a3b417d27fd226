#include "uci/output.h"

#include <cassert>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

void print_line(const char* format, ...) {
    char line[OUTPUT_LINE_SIZE];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    assert(length >= 0 && length < OUTPUT_LINE_SIZE);
    if (length < 0) return;
    size_t written = size_t(length);
    // A line cut to the buffer still ends where a line ends, so the next one
    // never runs into it.
    if (length >= OUTPUT_LINE_SIZE) {
        written = OUTPUT_LINE_SIZE - 1;
        line[written - 1] = '\n';
    }
    if (!output_write(line, written)) std::exit(0);
}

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
    const size_t written = length < 0 ? 0 : length < OUTPUT_LINE_SIZE ? size_t(length) : size_t(OUTPUT_LINE_SIZE - 1);
    if (!output_write(line, written)) std::exit(0);
}

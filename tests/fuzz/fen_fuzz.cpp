// Arbitrary text as a FEN; an accepted position must be sound throughout.
#include <cstdint>
#include <cstring>

#include "fuzz_setup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_setup();
    static char text[4096];
    if (size >= sizeof text) size = sizeof text - 1;
    std::memcpy(text, data, size);
    text[size] = 0;

    static Position pos, before;
    set_position(pos, START_FEN);
    before = pos;
    if (!set_playable_position(pos, text)) {
        check_or_abort(std::memcmp(&pos, &before, sizeof pos) == 0, "a refused text leaves the position alone");
        return 0;
    }
    exercise_position(pos);
    return 0;
}

// Arbitrary move lists after a known position, through the position command.
#include <cstdint>
#include <cstring>

#include "fuzz_setup.h"
#include "uci/position_command.h"

namespace {

// Turns fuzz bytes into the argument of a position command: the first byte picks one of these
// starts and the rest becomes the move text. The resulting position is then checked, walked and
// searched.
const char* const FUZZ_FENS[] = {
    "startpos",
    "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "fen r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "fen rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "fen rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "fen 4k3/1P6/8/8/8/8/6p1/4K3 w - - 0 1",
    "fen r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1",
};
constexpr int FUZZ_FEN_COUNT = int(sizeof FUZZ_FENS / sizeof FUZZ_FENS[0]);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_setup();
    if (size == 0) return 0;
    static char command[8192];
    // snprintf returns the untruncated length, so a start must fit in 256 bytes for length to be a
    // valid index.
    int length = std::snprintf(command, 256, "%s moves ", FUZZ_FENS[data[0] % FUZZ_FEN_COUNT]);
    size_t tail = size - 1;
    if (tail > 4000) tail = 4000;
    for (size_t i = 0; i < tail; i++) {
        char c = char(data[1 + i]);
        // A zero byte would cut the text short.
        command[length++] = (c == '\n' || c == 0) ? ' ' : c;
    }
    command[length] = 0;

    static Position pos;
    // pos is static and still holds the previous input's result.
    set_position(pos, START_FEN);
    position_command(pos, command);
    check_or_abort(!mover_left_in_check(pos), "the side not to move is safe");
    // The search adds its own keys after those of the game.
    check_or_abort(pos.key_count <= KEY_HISTORY_GAME_LIMIT, "room for the search in the key history");
    exercise_position(pos);
    return 0;
}

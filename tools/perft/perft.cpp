// velmora-perft "<FEN>" <depth> [--divide]: leaf count of the legal move tree,
// then nodes per second; --divide first lists each root move's count.
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/move_text.h"
#include "board/position.h"
#include "movegen/perft.h"
#include "perft/bulk_perft.h"

// Deep enough for any count a machine finishes, shallow enough for the key history.
constexpr int MAX_DEPTH = 20;

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "--divide") != 0)) {
        std::fprintf(stderr, "usage: velmora-perft \"<FEN>\" <depth> [--divide]\n");
        return 2;
    }
    init_tables();
    static Position pos;
    // With the side not to move in check, the tree would start by taking that
    // king and then walk a kingless board.
    if (!set_playable_position(pos, argv[1])) {
        std::fprintf(stderr, "velmora-perft: the position is refused (or the side not to move is in check): %s\n",
                     argv[1]);
        return 2;
    }
    int depth = 0;
    const char* digit = argv[2];
    for (; *digit >= '0' && *digit <= '9' && depth <= MAX_DEPTH; digit++) depth = depth * 10 + (*digit - '0');
    if (*argv[2] == 0 || *digit != 0 || depth > MAX_DEPTH) {
        std::fprintf(stderr, "velmora-perft: depth must be a number from 0 to %d\n", MAX_DEPTH);
        return 2;
    }
    const bool divide = argc == 4;

    auto start = std::chrono::steady_clock::now();
    uint64_t total = 0;
    if (divide && depth > 0) {
        for_each_legal_move(pos, [&](Move m) {
            const uint64_t nodes = bulk_perft(pos, depth - 1);
            char text[MOVE_TEXT_SIZE];
            move_to_text(m, text);
            std::printf("%s: %" PRIu64 "\n", text, nodes);
            total += nodes;
        });
    } else {
        total = bulk_perft(pos, depth);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%" PRIu64 "\n", total);
    std::printf("%.0f nps\n", seconds > 0 ? double(total) / seconds : 0.0);
    return 0;
}

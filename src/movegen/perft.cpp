/*
 * Counts leaves by recursion, making and unmaking each legal move on one shared position.
 */
#include "movegen/perft.h"

uint64_t perft(Position& pos, int depth) {
    if (depth <= 0) return 1;
    uint64_t nodes = 0;
    for_each_legal_move(pos, [&](Move) { nodes += perft(pos, depth - 1); });
    return nodes;
}

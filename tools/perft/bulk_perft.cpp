#include "perft/bulk_perft.h"

#include "board/make_move.h"

namespace {

// depth >= 1: the moves of the last ply are counted where they are generated.
uint64_t bulk_count(Position& pos, int depth) {
    if (depth == 1) return uint64_t(count_legal_moves(pos));
    Move list[MAX_MOVES];
    const Move* end = generate_legal_moves(pos, list);
    uint64_t nodes = 0;
    for (const Move* m = list; m < end; m++) {
        UndoInfo undo;
        make_move(pos, *m, undo);
        nodes += bulk_count(pos, depth - 1);
        unmake_move(pos, *m, undo);
    }
    return nodes;
}

}  // namespace

uint64_t bulk_perft(Position& pos, int depth) { return depth <= 0 ? 1 : bulk_count(pos, depth); }

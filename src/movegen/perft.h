// Leaf counts of the legal move tree by making every move, the standard proof
// of move generation, and its loop over a node's legal moves, which the tests'
// tree walks share. The perft tool counts with a generator of its own
// (tools/perft), which the tests hold to this one.
#pragma once

#include <cassert>
#include <cstdint>

#include "board/make_move.h"
#include "board/position.h"
#include "movegen/movegen.h"

// Calls visit(m) with each legal move m of pos made on pos, in the generators'
// order (captures, then quiet moves), and takes it back after.
template <class Visit>
void for_each_legal_move(Position& pos, Visit&& visit) {
    Move list[MAX_MOVES];
    const Move* end = generate_quiet_moves(pos, generate_captures(pos, list));
    assert(end - list <= MAX_MOVES);
    for (const Move* m = list; m < end; m++) {
        UndoInfo undo;
        make_move(pos, *m, undo);
        if (!mover_left_in_check(pos)) visit(*m);
        unmake_move(pos, *m, undo);
    }
}

uint64_t perft(Position& pos, int depth);

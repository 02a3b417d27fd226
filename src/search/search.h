// Principal-variation search and the capture-only quiescence search.
#pragma once

#include "board/position.h"

constexpr int PLY_LIMIT = MAX_PLY - 1;  // no node at this ply or deeper is searched
constexpr int PV_SIZE = PLY_LIMIT + 1;  // a line of at most PLY_LIMIT moves ended by 0
static_assert(MATE_SCORE - PLY_LIMIT > MATE_BOUND, "a mate at any ply scores beyond every evaluation");

// Fail-soft negamax search of depth plies; fills pv with the node's line and
// leaves the position exactly as it found it, on every path.
int search(Position& pos, int ply, int alpha, int beta, int depth, Move* pv);
int quiescence(Position& pos, int ply, int alpha, int beta, Move* pv);

// Iterative deepening from a new search's state (move ordering cleared, the
// count and stop flag reset, the table's date moved on, the clock started)
// until aborted or depth_limit is done; pv holds the best line found, empty
// when the root has no legal move.
void think(Position& pos, Move* pv);

// Moves that credit history and killers: a target square that is empty, and
// neither a promotion nor en passant.
inline bool is_quiet(const Position& pos, Move m) {
    return pos.board[move_to(m)] == EMPTY && !is_promotion(m) && move_kind(m) != EN_PASSANT;
}

inline void copy_line(Move* pv, Move m, const Move* child) {
    pv[0] = m;
    int i = 0;
    do {
        pv[i + 1] = child[i];
    } while (child[i++] != 0);
}

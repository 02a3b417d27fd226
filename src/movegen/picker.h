// Staged move ordering: hash move, good captures, killers, quiet moves by history,
// losing captures; and the capture-only picker of quiescence.
#pragma once

#include "board/position.h"

enum ListOrder : int { ORDER_UNSORTED = 0, ORDER_FIRST_TAKEN = 1, ORDER_SORTED = 2 };

struct MovePicker {
    const Position* pos;
    int stage;
    Move hash_move;
    Move killer1;
    Move killer2;
    int next;
    int last;
    // moves[ranked_last, last) score below every move before them and are in
    // their final order already; the selection ranks only moves[next, ranked_last).
    int ranked_last;
    int order;  // how far moves[next, ranked_last) is in its final order
    Move moves[MAX_MOVES];
    int scores[MAX_MOVES];
    int bad_last;
    Move bad_captures[MAX_MOVES];
};

// Credit of quiet moves by moving piece and target; cleared by every search.
extern int32_t history[12][64];
// Two most recent quiet best moves per ply, slot 0 the newest.
extern Move killers[MAX_PLY][2];

void clear_move_ordering();

void init_move_picker(MovePicker& mp, const Position& pos, Move hash_move, int ply);
Move next_move(MovePicker& mp);
// A move next_move will probably return next, when that is known without
// changing the picker; 0 otherwise.
Move upcoming_move(const MovePicker& mp);

void init_capture_picker(MovePicker& mp, const Position& pos);
Move next_capture(MovePicker& mp);

// Ordering score of a move from generate_captures whose mover is of mover_type.
// Most valuable victim first, then least valuable attacker, from 0 for a king
// taking a pawn; promotions without a capture below them all, the queen first;
// en passant as a pawn taking a pawn.
inline int capture_score(const Position& pos, Move m, int mover_type) {
    const int victim = pos.board[move_to(m)];
    if (victim != EMPTY) return NO_TYPE * piece_type_of(victim) - mover_type + KING;
    if (is_promotion(m)) return promotion_type(m) - QUEEN - 1;
    return NO_TYPE * PAWN - PAWN + KING;
}

inline int capture_score(const Position& pos, Move m) {
    return capture_score(pos, m, piece_type_of(pos.board[move_from(m)]));
}

// Staged move ordering: hash move, good captures, killers, quiet moves by history,
// losing captures; and the capture-only picker of quiescence.
#pragma once

#include <cassert>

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
extern int32_t history[PIECE_CODE_COUNT][SQUARE_COUNT];
// Two most recent quiet best moves per ply, slot 0 the newest.
extern Move killers[MAX_PLY][2];

void clear_move_ordering();

void init_move_picker(MovePicker& mp, const Position& pos, Move hash_move, int ply);
Move next_move(MovePicker& mp);
// A move next_move will probably return next, when that is known without
// changing the picker; 0 otherwise.
Move upcoming_move(const MovePicker& mp);

// A pawn a step from promoting has two captures and a step, four pieces each;
// a queen, knight or king takes on eight squares at most, a rook or bishop four.
constexpr int MOST_CAPTURES_OF_A_PIECE = 12;
// Room for every capture and promotion of any accepted position.
constexpr int MAX_CAPTURES = MAX_PIECES_PER_COLOUR * MOST_CAPTURES_OF_A_PIECE;
static_assert(MAX_CAPTURES <= MAX_MOVES, "every capture list fits a move list");

// Quiescence's picker: its captures and promotions only. Speed: so that each
// of its frames is small.
struct CapturePicker {
    const Position* pos;
    int next;
    int last;
    Move moves[MAX_CAPTURES];
    int scores[MAX_CAPTURES];
};

void init_capture_picker(CapturePicker& mp, const Position& pos);
// generate_captures' moves in the order the pickers hand them out, by
// capture_score descending and ties in the generated order, each with its score
// at the same index. Returns how many.
int generate_ordered_captures(const Position& pos, Move* moves, int* scores);
Move next_capture(CapturePicker& mp);

// Most valuable victim first, then least valuable attacker, from 0 for a king
// taking a pawn.
constexpr int victim_mover_score(int victim_type, int mover_type) { return NO_TYPE * victim_type - mover_type + KING; }
// The scores of captures lie below this: the highest is a pawn taking a king.
constexpr int CAPTURE_SCORE_LIMIT = victim_mover_score(KING, PAWN) + 1;
// Promotions without a capture score below every capture, the queen first.
constexpr int promotion_score(int type) { return type - QUEEN - 1; }
constexpr int PROMOTION_SCORE_FLOOR = promotion_score(KNIGHT);

// victim_mover_score by mover type and the piece code on the target. Speed:
// one load where the mover is known. An empty target is en passant's, a pawn taken.
constexpr int CAPTURE_POINTS_ROW = 16;  // Speed: a power of two, the index scales by a shift
static_assert(EMPTY < CAPTURE_POINTS_ROW, "every piece code and EMPTY fit a row");

struct CapturePoints {
    int by_code[NO_TYPE][CAPTURE_POINTS_ROW];
};

constexpr CapturePoints make_capture_points() {
    CapturePoints t{};
    for (int mover = PAWN; mover <= KING; mover++) {
        for (int code = 0; code < PIECE_CODE_COUNT; code++)
            t.by_code[mover][code] = victim_mover_score(piece_type_of(code), mover);
        t.by_code[mover][EMPTY] = victim_mover_score(PAWN, mover);
    }
    return t;
}

inline constexpr CapturePoints capture_points = make_capture_points();

// Ordering score of a move from generate_captures whose mover is of mover_type
// and target `to`: victim_mover_score for a capture; promotions without a
// capture below them all, the queen first; en passant as a pawn taking a pawn.
inline int capture_score(const Position& pos, Move m, int mover_type, SquareIndex to) {
    assert(int(to) == move_to(m));
    const int victim = pos.board[to];
    // Only a pawn moves to an empty square here. Speed: for the other movers,
    // known where the generator inlines this, the test folds away.
    assert(mover_type == PAWN || victim != EMPTY);
    if (mover_type == PAWN && is_promotion(m) && victim == EMPTY) [[unlikely]]
        return promotion_score(promotion_type(m));
    return capture_points.by_code[mover_type][victim];
}

inline int capture_score(const Position& pos, Move m) {
    return capture_score(pos, m, piece_type_of(pos.board[move_from(m)]), move_to(m));
}

#include "movegen/movegen.h"

#include "board/pawn_geometry.h"
#include "movegen/legality.h"

namespace {

template <int CASTLE_INDEX>
bool castle_is_playable(const Position& pos, int from, int to) {
    constexpr Castle c = CASTLES[CASTLE_INDEX];
    return from == c.king_from && to == c.king_to && castle_is_allowed<CASTLE_INDEX>(pos, occupancy(pos));
}

bool castle_is_playable(const Position& pos, int from, int to) {
    // The direction only picks a candidate; the template then demands that castle's exact squares,
    // so any other target fails.
    const int side = to > from ? KING_SIDE : QUEEN_SIDE;
    if (pos.side == WHITE)
        return side == KING_SIDE ? castle_is_playable<castle_index(WHITE, KING_SIDE)>(pos, from, to)
                                 : castle_is_playable<castle_index(WHITE, QUEEN_SIDE)>(pos, from, to);
    return side == KING_SIDE ? castle_is_playable<castle_index(BLACK, KING_SIDE)>(pos, from, to)
                             : castle_is_playable<castle_index(BLACK, QUEEN_SIDE)>(pos, from, to);
}

// A pawn's single step or capture for US to move; one onto the last rank must promote.
template <int US>
bool pawn_step_is_playable(const Position& pos, int from, int to, bool promotion) {
    const bool occupied = pos.board[to] != EMPTY;
    const int d = to - from, file = square_file(from);
    if ((RANK_BEFORE_LAST<US> & square_bb(from)) && !promotion) return false;
    if (d == FORWARD<US>) return !occupied;
    if (d == TOWARD_A<US>) return file != FILE_A && occupied;
    if (d == TOWARD_H<US>) return file != FILE_H && occupied;
    return false;
}

}  // namespace

bool is_move_playable(const Position& pos, Move m) {
    const int from = move_from(m), to = move_to(m), kind = move_kind(m);
    const int piece = pos.board[from];
    if (piece == EMPTY) return false;
    if (colour_of(piece) != pos.side) return false;
    if (pos.board[to] != EMPTY && colour_of(pos.board[to]) == pos.side) return false;

    const bool is_pawn = piece_type_of(piece) == PAWN;
    switch (kind) {
        case CASTLE: return castle_is_playable(pos, from, to);
        case EN_PASSANT: return is_pawn && to == pos.ep_square;
        case DOUBLE_STEP:
            return is_pawn && pos.board[to] == EMPTY && pos.board[en_passant_pair(to)] == EMPTY &&
                   (pos.side == WHITE ? to > from : to < from);
        default:
            if (is_pawn)
                return pos.side == WHITE ? pawn_step_is_playable<WHITE>(pos, from, to, is_promotion(m))
                                         : pawn_step_is_playable<BLACK>(pos, from, to, is_promotion(m));
            if (is_promotion(m)) return false;
            return (attacks_from(pos, from) & square_bb(to)) != 0;
    }
}

#include "movegen/movegen.h"

namespace {

bool castle_is_playable(const Position& pos, int from, int to) {
    const Bitboard occ = occupancy(pos);
    if (pos.side == WHITE) {
        if (from != 4) return false;
        if (to > from)
            return (pos.castle_rights & 1) && !(occ & 0x60ULL) && !is_attacked(pos, 4, BLACK) &&
                   !is_attacked(pos, 5, BLACK);
        return (pos.castle_rights & 2) && !(occ & 0x0EULL) && !is_attacked(pos, 4, BLACK) &&
               !is_attacked(pos, 3, BLACK);
    }
    if (from != 60) return false;
    if (to > from)
        return (pos.castle_rights & 4) && !(occ & 0x6000000000000000ULL) && !is_attacked(pos, 60, WHITE) &&
               !is_attacked(pos, 61, WHITE);
    return (pos.castle_rights & 8) && !(occ & 0x0E00000000000000ULL) && !is_attacked(pos, 60, WHITE) &&
           !is_attacked(pos, 59, WHITE);
}

bool pawn_step_is_playable(const Position& pos, int from, int to, bool promotion) {
    const bool occupied = pos.board[to] != EMPTY;
    const int d = to - from, file = square_file(from);
    if (pos.side == WHITE) {
        if (square_rank(from) == 6 && !promotion) return false;
        if (d == 8) return !occupied;
        if (d == 7) return file != 0 && occupied;
        if (d == 9) return file != 7 && occupied;
        return false;
    }
    if (square_rank(from) == 1 && !promotion) return false;
    if (d == -8) return !occupied;
    if (d == -9) return file != 0 && occupied;
    if (d == -7) return file != 7 && occupied;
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
            return is_pawn && pos.board[to] == EMPTY && pos.board[to ^ 8] == EMPTY &&
                   (pos.side == WHITE ? to > from : to < from);
        default:
            if (is_pawn) return pawn_step_is_playable(pos, from, to, is_promotion(m));
            if (is_promotion(m)) return false;
            return (attacks_from(pos, from) & square_bb(to)) != 0;
    }
}

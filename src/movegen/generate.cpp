#include "movegen/movegen.h"

namespace {

constexpr Bitboard NOT_FILE_A = 0xFEFEFEFEFEFEFEFEULL;
constexpr Bitboard NOT_FILE_H = 0x7F7F7F7F7F7F7F7FULL;

// Writes one move per target square; from = to - offset.
inline Move* add_pawn_moves(Move* list, Bitboard targets, int offset, int kind) {
    for (; targets; targets = clear_lowest_bit(targets)) {
        int to = first_bit(targets);
        *list++ = make_move_code(to - offset, to, kind);
    }
    return list;
}

inline Move* add_promotions(Move* list, Bitboard targets, int offset) {
    for (; targets; targets = clear_lowest_bit(targets)) {
        int to = first_bit(targets), from = to - offset;
        *list++ = make_move_code(from, to, PROMOTE_QUEEN);
        *list++ = make_move_code(from, to, PROMOTE_ROOK);
        *list++ = make_move_code(from, to, PROMOTE_BISHOP);
        *list++ = make_move_code(from, to, PROMOTE_KNIGHT);
    }
    return list;
}

inline Move* add_piece_moves(Move* list, int from, Bitboard targets) {
    for (; targets; targets = clear_lowest_bit(targets)) *list++ = make_move_code(from, first_bit(targets), NORMAL);
    return list;
}

// Knights, then bishops, rooks and queens, then the king, each onto `allowed`.
inline Move* add_all_piece_moves(const Position& pos, Move* list, Bitboard allowed) {
    const int us = pos.side;
    const Bitboard occ = occupancy(pos);
    for (Bitboard b = pieces(pos, us, KNIGHT); b; b = clear_lowest_bit(b)) {
        int s = first_bit(b);
        list = add_piece_moves(list, s, knight_attacks[s] & allowed);
    }
    for (Bitboard b = pieces(pos, us, BISHOP); b; b = clear_lowest_bit(b)) {
        int s = first_bit(b);
        list = add_piece_moves(list, s, bishop_attacks(s, occ) & allowed);
    }
    for (Bitboard b = pieces(pos, us, ROOK); b; b = clear_lowest_bit(b)) {
        int s = first_bit(b);
        list = add_piece_moves(list, s, rook_attacks(s, occ) & allowed);
    }
    for (Bitboard b = pieces(pos, us, QUEEN); b; b = clear_lowest_bit(b)) {
        int s = first_bit(b);
        list = add_piece_moves(list, s, queen_attacks(s, occ) & allowed);
    }
    const int k = pos.king_square[us];
    return add_piece_moves(list, k, king_attacks[k] & allowed);
}

}  // namespace

Move* generate_captures(const Position& pos, Move* list) {
    const Bitboard P = pieces(pos, pos.side, PAWN);
    const Bitboard E = pos.colour_bb[pos.side ^ 1];
    const Bitboard O = occupancy(pos);

    if (pos.side == WHITE) {
        list = add_promotions(list, ((P & 0x00FE000000000000ULL) << 7) & E, 7);
        list = add_promotions(list, ((P & 0x007F000000000000ULL) << 9) & E, 9);
        list = add_promotions(list, ((P & 0x00FF000000000000ULL) << 8) & ~O, 8);
        list = add_pawn_moves(list, ((P & 0xFE00FEFEFEFEFEFEULL) << 7) & E, 7, NORMAL);
        list = add_pawn_moves(list, ((P & 0x7F007F7F7F7F7F7FULL) << 9) & E, 9, NORMAL);
        if (pos.ep_square != NO_SQUARE) {
            const Bitboard ep = square_bb(pos.ep_square);
            if (((P & NOT_FILE_A) << 7) & ep) *list++ = make_move_code(pos.ep_square - 7, pos.ep_square, EN_PASSANT);
            if (((P & NOT_FILE_H) << 9) & ep) *list++ = make_move_code(pos.ep_square - 9, pos.ep_square, EN_PASSANT);
        }
    } else {
        list = add_promotions(list, ((P & 0xFE00ULL) >> 9) & E, -9);
        list = add_promotions(list, ((P & 0x7F00ULL) >> 7) & E, -7);
        list = add_promotions(list, ((P & 0xFF00ULL) >> 8) & ~O, -8);
        list = add_pawn_moves(list, ((P & 0xFEFEFEFEFEFE00FEULL) >> 9) & E, -9, NORMAL);
        list = add_pawn_moves(list, ((P & 0x7F7F7F7F7F7F007FULL) >> 7) & E, -7, NORMAL);
        if (pos.ep_square != NO_SQUARE) {
            const Bitboard ep = square_bb(pos.ep_square);
            if (((P & NOT_FILE_A) >> 9) & ep) *list++ = make_move_code(pos.ep_square + 9, pos.ep_square, EN_PASSANT);
            if (((P & NOT_FILE_H) >> 7) & ep) *list++ = make_move_code(pos.ep_square + 7, pos.ep_square, EN_PASSANT);
        }
    }

    return add_all_piece_moves(pos, list, E);
}

Move* generate_quiet_moves(const Position& pos, Move* list) {
    const int us = pos.side, them = us ^ 1;
    const Bitboard P = pieces(pos, us, PAWN);
    const Bitboard O = occupancy(pos);
    const Bitboard empty = ~O;

    if (us == WHITE) {
        if ((pos.castle_rights & 1) && !(O & 0x60ULL) && !is_attacked(pos, 4, them) && !is_attacked(pos, 5, them))
            *list++ = make_move_code(4, 6, CASTLE);
        if ((pos.castle_rights & 2) && !(O & 0x0EULL) && !is_attacked(pos, 4, them) && !is_attacked(pos, 3, them))
            *list++ = make_move_code(4, 2, CASTLE);
        const Bitboard single = ((P & 0x000000000000FF00ULL) << 8) & empty;
        list = add_pawn_moves(list, (single << 8) & empty, 16, DOUBLE_STEP);
        list = add_pawn_moves(list, ((P & 0xFF00FFFFFFFFFFFFULL) << 8) & empty, 8, NORMAL);
    } else {
        if ((pos.castle_rights & 4) && !(O & 0x6000000000000000ULL) && !is_attacked(pos, 60, them) &&
            !is_attacked(pos, 61, them))
            *list++ = make_move_code(60, 62, CASTLE);
        if ((pos.castle_rights & 8) && !(O & 0x0E00000000000000ULL) && !is_attacked(pos, 60, them) &&
            !is_attacked(pos, 59, them))
            *list++ = make_move_code(60, 58, CASTLE);
        const Bitboard single = ((P & 0x00FF000000000000ULL) >> 8) & empty;
        list = add_pawn_moves(list, (single >> 8) & empty, -16, DOUBLE_STEP);
        list = add_pawn_moves(list, ((P & 0xFFFFFFFFFFFF00FFULL) >> 8) & empty, -8, NORMAL);
    }

    return add_all_piece_moves(pos, list, empty);
}

#include "movegen/movegen.h"

#include "movegen/legality.h"

namespace {

constexpr Bitboard NOT_FILE_A = ~FILE_A_BB;
constexpr Bitboard NOT_FILE_H = ~FILE_H_BB;
// A white pawn's captures towards file a and towards file h; a black pawn's are
// the negatives, towards file h and file a.
constexpr int CAPTURE_WEST = PAWN_STEP - 1;
constexpr int CAPTURE_EAST = PAWN_STEP + 1;

// Writes one move per target square; from = to - offset.
inline Move* add_pawn_moves(Move* list, Bitboard targets, int offset, int kind) {
    for_each_square(targets, [&](int to) { *list++ = make_move_code(to - offset, to, kind); });
    return list;
}

inline Move* add_promotions(Move* list, Bitboard targets, int offset) {
    for_each_square(targets, [&](int to) {
        const int from = to - offset;
        *list++ = make_move_code(from, to, PROMOTE_QUEEN);
        *list++ = make_move_code(from, to, PROMOTE_ROOK);
        *list++ = make_move_code(from, to, PROMOTE_BISHOP);
        *list++ = make_move_code(from, to, PROMOTE_KNIGHT);
    });
    return list;
}

inline Move* add_piece_moves(Move* list, int from, Bitboard targets) {
    for_each_square(targets, [&](int to) { *list++ = make_move_code(from, to, NORMAL); });
    return list;
}

// The castle's squares as constants: read through a reference they would be
// loads on every quiet generation.
template <int CASTLE_INDEX>
inline Move* add_castle(const Position& pos, Move* list, Bitboard occ) {
    constexpr Castle c = CASTLES[CASTLE_INDEX];
    if (castle_is_allowed(pos, c, occ)) *list++ = make_move_code(c.king_from, c.king_to, CASTLE);
    return list;
}

// Knights, then bishops, rooks and queens, then the king, each onto `allowed`.
[[gnu::always_inline]] inline Move* add_all_piece_moves(const Position& pos, Move* list, Bitboard allowed) {
    const int us = pos.side;
    const Bitboard occ = occupancy(pos);
    for_each_square(pieces(pos, us, KNIGHT),
                    [&](int s) { list = add_piece_moves(list, s, knight_attacks[s] & allowed); });
    for_each_square(pieces(pos, us, BISHOP),
                    [&](int s) { list = add_piece_moves(list, s, bishop_attacks(s, occ) & allowed); });
    for_each_square(pieces(pos, us, ROOK),
                    [&](int s) { list = add_piece_moves(list, s, rook_attacks(s, occ) & allowed); });
    for_each_square(pieces(pos, us, QUEEN),
                    [&](int s) { list = add_piece_moves(list, s, queen_attacks(s, occ) & allowed); });
    const int k = pos.king_square[us];
    return add_piece_moves(list, k, king_attacks[k] & allowed);
}

}  // namespace

Move* generate_captures(const Position& pos, Move* list) {
    const Bitboard P = pieces(pos, pos.side, PAWN);
    const Bitboard E = pos.colour_bb[pos.side ^ 1];
    const Bitboard O = occupancy(pos);

    if (pos.side == WHITE) {
        constexpr Bitboard LAST = rank_bb(RANK_7), OTHERS = ~rank_bb(RANK_7);
        // Most positions have no pawn a step from promoting.
        if (P & LAST) [[unlikely]] {
            list = add_promotions(list, ((P & (LAST & NOT_FILE_A)) << CAPTURE_WEST) & E, CAPTURE_WEST);
            list = add_promotions(list, ((P & (LAST & NOT_FILE_H)) << CAPTURE_EAST) & E, CAPTURE_EAST);
            list = add_promotions(list, ((P & LAST) << PAWN_STEP) & ~O, PAWN_STEP);
        }
        list = add_pawn_moves(list, ((P & (OTHERS & NOT_FILE_A)) << CAPTURE_WEST) & E, CAPTURE_WEST, NORMAL);
        list = add_pawn_moves(list, ((P & (OTHERS & NOT_FILE_H)) << CAPTURE_EAST) & E, CAPTURE_EAST, NORMAL);
        if (pos.ep_square != NO_SQUARE) {
            const Bitboard ep = square_bb(pos.ep_square);
            if (((P & NOT_FILE_A) << CAPTURE_WEST) & ep)
                *list++ = make_move_code(pos.ep_square - CAPTURE_WEST, pos.ep_square, EN_PASSANT);
            if (((P & NOT_FILE_H) << CAPTURE_EAST) & ep)
                *list++ = make_move_code(pos.ep_square - CAPTURE_EAST, pos.ep_square, EN_PASSANT);
        }
    } else {
        constexpr Bitboard LAST = rank_bb(RANK_2), OTHERS = ~rank_bb(RANK_2);
        if (P & LAST) [[unlikely]] {
            list = add_promotions(list, ((P & (LAST & NOT_FILE_A)) >> CAPTURE_EAST) & E, -CAPTURE_EAST);
            list = add_promotions(list, ((P & (LAST & NOT_FILE_H)) >> CAPTURE_WEST) & E, -CAPTURE_WEST);
            list = add_promotions(list, ((P & LAST) >> PAWN_STEP) & ~O, -PAWN_STEP);
        }
        list = add_pawn_moves(list, ((P & (OTHERS & NOT_FILE_A)) >> CAPTURE_EAST) & E, -CAPTURE_EAST, NORMAL);
        list = add_pawn_moves(list, ((P & (OTHERS & NOT_FILE_H)) >> CAPTURE_WEST) & E, -CAPTURE_WEST, NORMAL);
        if (pos.ep_square != NO_SQUARE) {
            const Bitboard ep = square_bb(pos.ep_square);
            if (((P & NOT_FILE_A) >> CAPTURE_EAST) & ep)
                *list++ = make_move_code(pos.ep_square + CAPTURE_EAST, pos.ep_square, EN_PASSANT);
            if (((P & NOT_FILE_H) >> CAPTURE_WEST) & ep)
                *list++ = make_move_code(pos.ep_square + CAPTURE_WEST, pos.ep_square, EN_PASSANT);
        }
    }

    return add_all_piece_moves(pos, list, E);
}

Move* generate_quiet_moves(const Position& pos, Move* list) {
    const int us = pos.side;
    const Bitboard P = pieces(pos, us, PAWN);
    const Bitboard O = occupancy(pos);
    const Bitboard empty = ~O;

    if (us == WHITE) {
        list = add_castle<castle_index(WHITE, KING_SIDE)>(pos, list, O);
        list = add_castle<castle_index(WHITE, QUEEN_SIDE)>(pos, list, O);
        const Bitboard single = ((P & rank_bb(RANK_2)) << PAWN_STEP) & empty;
        list = add_pawn_moves(list, (single << PAWN_STEP) & empty, 2 * PAWN_STEP, DOUBLE_STEP);
        list = add_pawn_moves(list, ((P & ~rank_bb(RANK_7)) << PAWN_STEP) & empty, PAWN_STEP, NORMAL);
    } else {
        list = add_castle<castle_index(BLACK, KING_SIDE)>(pos, list, O);
        list = add_castle<castle_index(BLACK, QUEEN_SIDE)>(pos, list, O);
        const Bitboard single = ((P & rank_bb(RANK_7)) >> PAWN_STEP) & empty;
        list = add_pawn_moves(list, (single >> PAWN_STEP) & empty, -2 * PAWN_STEP, DOUBLE_STEP);
        list = add_pawn_moves(list, ((P & ~rank_bb(RANK_2)) >> PAWN_STEP) & empty, -PAWN_STEP, NORMAL);
    }

    return add_all_piece_moves(pos, list, empty);
}

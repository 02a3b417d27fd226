// The generators' move walks: each hands its moves, in the engine's fixed
// order, to add(move, mover's type, target), which writes them as its caller
// needs (a plain list, or a list ranked as it fills). Inlined into every caller.
#pragma once

#include "board/pawn_geometry.h"
#include "board/position.h"
#include "movegen/legality.h"

// The target comes as the square in hand, so no caller takes it apart again.

// One move per target square; from = to - offset.
template <class Add>
[[gnu::always_inline]] inline void add_pawn_moves(Add&& add, Bitboard targets, int offset, int kind) {
    for_each_square(targets, [&](SquareIndex to) { add(make_move_code(int(to) - offset, to, kind), PAWN, to); });
}

template <class Add>
[[gnu::always_inline]] inline void add_promotions(Add&& add, Bitboard targets, int offset) {
    for_each_square(targets, [&](SquareIndex to) {
        const int from = int(to) - offset;
        add(make_move_code(from, to, PROMOTE_QUEEN), PAWN, to);
        add(make_move_code(from, to, PROMOTE_ROOK), PAWN, to);
        add(make_move_code(from, to, PROMOTE_BISHOP), PAWN, to);
        add(make_move_code(from, to, PROMOTE_KNIGHT), PAWN, to);
    });
}

template <class Add>
[[gnu::always_inline]] inline void add_piece_moves(Add&& add, int from, Bitboard targets, int type) {
    for_each_square(targets, [&](SquareIndex to) { add(make_move_code(from, to, NORMAL), type, to); });
}

template <int CASTLE_INDEX, class Add>
[[gnu::always_inline]] inline void add_castle(const Position& pos, Add&& add, Bitboard occ) {
    constexpr Castle c = CASTLES[CASTLE_INDEX];
    if (castle_is_allowed<CASTLE_INDEX>(pos, occ)) add(make_move_code(c.king_from, c.king_to, CASTLE), KING, c.king_to);
}

// Knights, then bishops, rooks and queens, then the king, each onto `allowed`;
// us: the side to move.
template <class Add>
[[gnu::always_inline]] inline void add_all_piece_moves(const Position& pos, Add&& add, Bitboard allowed, int us) {
    const Bitboard occ = occupancy(pos);
    for_each_square(pieces(pos, us, KNIGHT),
                    [&](SquareIndex s) { add_piece_moves(add, s, knight_attacks[s] & allowed, KNIGHT); });
    for_each_square(pieces(pos, us, BISHOP),
                    [&](SquareIndex s) { add_piece_moves(add, s, bishop_attacks(s, occ) & allowed, BISHOP); });
    for_each_square(pieces(pos, us, ROOK),
                    [&](SquareIndex s) { add_piece_moves(add, s, rook_attacks(s, occ) & allowed, ROOK); });
    for_each_square(pieces(pos, us, QUEEN),
                    [&](SquareIndex s) { add_piece_moves(add, s, queen_attacks(s, occ) & allowed, QUEEN); });
    const int k = pos.king_square[us];
    add_piece_moves(add, k, king_attacks[k] & allowed, KING);
}

template <class Add>
[[gnu::always_inline]] inline void add_all_piece_moves(const Position& pos, Add&& add, Bitboard allowed) {
    add_all_piece_moves(pos, add, allowed, pos.side);
}

// The pawns' captures and promotions for US to move, in the engine's fixed order:
// P the pawns of US, E the other side's pieces, O every piece.
template <int US, class Add>
[[gnu::always_inline]] inline void add_pawn_captures(const Position& pos, Add&& add, Bitboard P, Bitboard E,
                                                     Bitboard O) {
    constexpr Bitboard LAST = RANK_BEFORE_LAST<US>, OTHERS = ~RANK_BEFORE_LAST<US>;
    // Speed: most positions have no pawn a step from promoting.
    if (P & LAST) [[unlikely]] {
        add_promotions(add, capture_toward_a<US>(P & LAST) & E, TOWARD_A<US>);
        add_promotions(add, capture_toward_h<US>(P & LAST) & E, TOWARD_H<US>);
        add_promotions(add, step_forward<US>(P & LAST) & ~O, FORWARD<US>);
    }
    add_pawn_moves(add, capture_toward_a<US>(P & OTHERS) & E, TOWARD_A<US>, NORMAL);
    add_pawn_moves(add, capture_toward_h<US>(P & OTHERS) & E, TOWARD_H<US>, NORMAL);
    if (pos.ep_square != NO_SQUARE) {
        const Bitboard ep = square_bb(pos.ep_square);
        if (capture_toward_a<US>(P) & ep)
            add(make_move_code(pos.ep_square - TOWARD_A<US>, pos.ep_square, EN_PASSANT), PAWN, pos.ep_square);
        if (capture_toward_h<US>(P) & ep)
            add(make_move_code(pos.ep_square - TOWARD_H<US>, pos.ep_square, EN_PASSANT), PAWN, pos.ep_square);
    }
}

// Captures, en-passant captures and every promotion, in the engine's fixed order.
// Speed: the 64-bit build has a copy of the pieces' part for each side, so that each
// branch learns the pieces of one side; with 32-bit registers the copies
// outgrow what the compiler inlines.
template <class Add>
[[gnu::always_inline]] inline void add_captures(const Position& pos, Add&& add) {
    if constexpr (WIDE_REGISTERS) {
        const Bitboard O = occupancy(pos);
        if (pos.side == WHITE) {
            const Bitboard E = pos.colour_bb[BLACK];
            add_pawn_captures<WHITE>(pos, add, pieces(pos, WHITE, PAWN), E, O);
            add_all_piece_moves(pos, add, E, WHITE);
        } else {
            const Bitboard E = pos.colour_bb[WHITE];
            add_pawn_captures<BLACK>(pos, add, pieces(pos, BLACK, PAWN), E, O);
            add_all_piece_moves(pos, add, E, BLACK);
        }
    } else {
        const Bitboard P = pieces(pos, pos.side, PAWN);
        const Bitboard E = pos.colour_bb[pos.side ^ 1];
        const Bitboard O = occupancy(pos);
        if (pos.side == WHITE) {
            add_pawn_captures<WHITE>(pos, add, P, E, O);
        } else {
            add_pawn_captures<BLACK>(pos, add, P, E, O);
        }
        add_all_piece_moves(pos, add, E);
    }
}

// Castling and pawn steps that do not promote for US to move.
template <int US, class Add>
[[gnu::always_inline]] inline void add_castles_and_pawn_steps(const Position& pos, Add&& add, Bitboard O) {
    const Bitboard P = pieces(pos, US, PAWN), empty = ~O;
    add_castle<castle_index(US, KING_SIDE)>(pos, add, O);
    add_castle<castle_index(US, QUEEN_SIDE)>(pos, add, O);
    const Bitboard single = step_forward<US>(P & START_RANK<US>) & empty;
    add_pawn_moves(add, step_forward<US>(single) & empty, 2 * FORWARD<US>, DOUBLE_STEP);
    add_pawn_moves(add, step_forward<US>(P & ~RANK_BEFORE_LAST<US>) & empty, FORWARD<US>, NORMAL);
}

// Castling, pawn steps that do not promote, and piece moves to empty squares.
template <class Add>
[[gnu::always_inline]] inline void add_quiets(const Position& pos, Add&& add) {
    const Bitboard O = occupancy(pos);
    if (pos.side == WHITE)
        add_castles_and_pawn_steps<WHITE>(pos, add, O);
    else
        add_castles_and_pawn_steps<BLACK>(pos, add, O);
    add_all_piece_moves(pos, add, ~O);
}

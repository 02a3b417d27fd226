// Legality known before a move is made, and check known after it without a full
// attack test: whether a castle is allowed, and the search's shortcuts (the
// squares that answer a check, the moves that cannot expose the king, a king
// step's own test, put together as the node's test before the make; the
// squares that give check).
#pragma once

#include <cassert>

#include "board/castling.h"
#include "board/position.h"

// The pieces of the side not to move that attack the king of the side to move.
inline Bitboard checkers(const Position& pos) {
    return attackers_of(pos, pos.king_square[pos.side], pos.side ^ 1, occupancy(pos));
}

// The squares a move other than the king's must land on to answer a check: all
// of them out of check, none in double check, else the checker's square and
// those between it and the king. Moves elsewhere cannot be legal.
inline Bitboard evasion_squares(const Position& pos, Bitboard checking) {
    // Else a move could be "legal" that leaves the other king to be taken.
    assert(!mover_left_in_check(pos));
    if (!checking) return ~Bitboard(0);
    if (clear_lowest_bit(checking)) return 0;
    const int k = pos.king_square[pos.side];
    const SquareIndex c = first_bit(checking);
    const Bitboard occ = occupancy(pos);
    // Along the line they share, the squares both see are those between.
    const Bitboard diag = diag_attacks[k][diag_index(k, occ)];
    if (diag & checking) return checking | (diag & diag_attacks[c][diag_index(c, occ)]);
    const Bitboard antidiag = antidiag_attacks[k][antidiag_index(k, occ)];
    if (antidiag & checking) return checking | (antidiag & antidiag_attacks[c][antidiag_index(c, occ)]);
    const Bitboard rank = rank_attacks[k][rank_index(k, occ)];
    if (rank & checking) return checking | (rank & rank_attacks[c][rank_index(c, occ)]);
    const Bitboard file = file_attacks[k][file_index(k, occ)];
    if (file & checking) return checking | (file & file_attacks[c][file_index(c, occ)]);
    return checking;
}

// Out of check, a move other than the king's or en passant can expose the king
// only along the line through the king and the square it leaves, to a slider of
// the other side that moves along that line. The squares a move may leave only
// with the test after it: every square in check; else the king's own (a castle
// starts there) and the king's lines that hold such a slider.
inline Bitboard exposing_squares(const Position& pos, Bitboard checking) {
    assert(!mover_left_in_check(pos));
    if (checking) return ~Bitboard(0);
    const int k = pos.king_square[pos.side];
    const Bitboard them = pos.colour_bb[pos.side ^ 1];
    const Bitboard straight = them & straight_sliders(pos), diagonal = them & diagonal_sliders(pos);
    const Bitboard rank = rank_bb(square_rank(k)), file = file_bb(square_file(k));
    Bitboard exposing = square_bb(k);
    if (rank & straight) exposing |= rank;
    if (file & straight) exposing |= file;
    if (diag_mask[k] & diagonal) exposing |= diag_mask[k];
    if (antidiag_mask[k] & diagonal) exposing |= antidiag_mask[k];
    return exposing;
}

// True when m, not a king step, surely leaves the king safe; exposing:
// exposing_squares of the position, which a node's moves share.
inline bool cannot_expose_king(Move m, Bitboard exposing) {
    return !(exposing & square_bb(move_from(m))) && move_kind(m) != EN_PASSANT;
}

// Whether the king, stepping from `from` to `to` (no castling), would stand
// attacked there: the legality test after the step, made before it.
inline bool king_step_is_attacked(const Position& pos, int from, int to) {
    const Bitboard occ = (occupancy(pos) ^ square_bb(from)) | square_bb(to);
    return is_attacked_through(pos, to, pos.side ^ 1, occ);
}

// What a node's moves share for their legality test before the make; checking:
// checkers of the position.
struct PreMakeTest {
    Bitboard evasions;  // evasion_squares
    Bitboard exposing;  // exposing_squares
};

inline PreMakeTest pre_make_test(const Position& pos, Bitboard checking) {
    return {evasion_squares(pos, checking), exposing_squares(pos, checking)};
}

// What the test before the make knows of a pseudo-legal move.
enum KnownLegality : int {
    ILLEGAL = 0,          // skip it unmade
    LEGAL = 1,            // surely legal
    TEST_AFTER_MAKE = 2,  // mover_left_in_check once it is made decides
};

// A king step is decided whole before it is made; another move that misses
// the evasion squares (en passant aside) cannot be legal, and one that cannot
// expose the king surely is.
[[gnu::always_inline]] inline KnownLegality legality_before_make(const Position& pos, const PreMakeTest& t, Move m) {
    const int from = move_from(m), to = move_to(m);
    if (from == pos.king_square[pos.side] && move_kind(m) == NORMAL)
        return king_step_is_attacked(pos, from, to) ? ILLEGAL : LEGAL;
    if (!(t.evasions & square_bb(to)) && move_kind(m) != EN_PASSANT) return ILLEGAL;
    return cannot_expose_king(m, t.exposing) ? LEGAL : TEST_AFTER_MAKE;
}

// What a node's moves share for finding their checks: by piece type, the
// squares from which a piece of the side to move would attack the other king
// with the pieces as they stand; and the squares a move may uncover a check
// from: the side's pieces that stand first from that king on a line holding one
// of the side's sliders that moves along it.
struct CheckSquares {
    Bitboard by_type[NO_TYPE];
    Bitboard uncovering;
};

inline CheckSquares check_squares(const Position& pos) {
    const int us = pos.side, them = us ^ 1;
    const SquareIndex k = SquareIndex(pos.king_square[them]);
    const Bitboard occ = occupancy(pos), ours = pos.colour_bb[us];
    const Bitboard diagonal = bishop_attacks(k, occ), straight = rook_attacks(k, occ);
    CheckSquares cs;
    cs.by_type[PAWN] = pawn_attacks[them][k];
    cs.by_type[KNIGHT] = knight_attacks[k];
    cs.by_type[BISHOP] = diagonal;
    cs.by_type[ROOK] = straight;
    cs.by_type[QUEEN] = diagonal | straight;
    cs.by_type[KING] = 0;
    const Bitboard straight_sliders_ours = ours & straight_sliders(pos);
    const Bitboard diagonal_sliders_ours = ours & diagonal_sliders(pos);
    Bitboard lines = 0;
    const Bitboard rank = rank_bb(square_rank(int(k))), file = file_bb(square_file(int(k)));
    if (rank & straight_sliders_ours) lines |= rank & straight;
    if (file & straight_sliders_ours) lines |= file & straight;
    if (diag_mask[k] & diagonal_sliders_ours) lines |= diag_mask[k] & diagonal;
    if (antidiag_mask[k] & diagonal_sliders_ours) lines |= antidiag_mask[k] & diagonal;
    cs.uncovering = lines & ours;
    return cs;
}

// in_check just after m was made, in a position where the side that moved had
// not been attacking the other king; cs: check_squares of the position before
// it. A plain move or double step that uncovers nothing checks only from where
// the piece landed, whose lines to the king the move cannot have opened: the
// square it left, were it between, would have stood a slider there that gave
// check already. Castling, en passant and promotions take the full test.
inline bool in_check_after(const Position& pos, Move m, const CheckSquares& cs) {
    const int kind = move_kind(m);
    if (kind == CASTLE || kind == EN_PASSANT || kind > DOUBLE_STEP || (cs.uncovering & square_bb(move_from(m))))
        return in_check(pos);
    const int to = move_to(m);
    const bool check = (cs.by_type[piece_type_of(pos.board[to])] & square_bb(to)) != 0;
    // Holds only if the side that moved was not attacking this king before.
    assert(check == in_check(pos));
    return check;
}

// Whether the side to move, c's colour, may castle now (occ: the occupied
// squares): the right kept, the squares between empty, and the king neither in
// check nor passing an attacked square. Whether it lands attacked is left to the
// legality test that follows every move.
[[gnu::always_inline]] inline bool castle_is_allowed(const Position& pos, const Castle& c, Bitboard occ) {
    const int them = c.colour ^ 1;
    return (pos.castle_rights & c.right) && !(occ & c.must_be_empty) &&
           !is_attacked_through(pos, c.must_be_safe[0], them, occ) &&
           !is_attacked_through(pos, c.must_be_safe[1], them, occ);
}

// The same for CASTLES[CASTLE_INDEX]. Speed: its squares as constants; read
// through a reference they would be loads on every quiet generation.
template <int CASTLE_INDEX>
[[gnu::always_inline]] inline bool castle_is_allowed(const Position& pos, Bitboard occ) {
    constexpr Castle c = CASTLES[CASTLE_INDEX];
    return castle_is_allowed(pos, c, occ);
}

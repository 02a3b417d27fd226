// Making and unmaking moves. Speed: every node makes and unmakes moves, so the
// two are inline and always folded into their callers.
#pragma once

#include <cassert>

#include "board/castling.h"
#include "board/position.h"

// The castling rights left once a move from `from` to `to` is made.
inline int castle_rights_after(const Position& pos, int from, int to) {
    return pos.castle_rights & castle_mask[from] & castle_mask[to];
}

// The key after `piece` leaves `from` and `arrives` (the same piece, or what a
// promotion makes) stands on `to`, taking `victim` there (EMPTY for none), with
// the rights going from `rights_before` to `rights_after`, the en-passant square
// `ep_before` gone and the other side to move. Castling, en passant and a new
// en-passant square add terms of their own.
[[gnu::always_inline]] inline uint64_t plain_move_key(uint64_t key, int piece, int arrives, int victim, int from,
                                                      int to, int rights_before, int rights_after, int ep_before) {
    key ^= zobrist_piece[piece][from] ^ zobrist_piece[arrives][to];
    if (victim != EMPTY) key ^= zobrist_piece[victim][to];
    key ^= zobrist_castle[rights_before] ^ zobrist_castle[rights_after];
    if (ep_before != NO_SQUARE) key ^= zobrist_ep[square_file(ep_before)];
    return other_side_key(key);
}

// Speed: the key make_move will give for m unless m castles, takes en passant, promotes
// or leaves an en-passant square; then most likely another. It only chooses which
// table bucket to fetch early, so a miss costs nothing.
inline uint64_t likely_child_key(const Position& pos, Move m) {
    const int from = move_from(m), to = move_to(m), piece = pos.board[from];
    if (piece == EMPTY) return pos.key;  // a stored move that does not fit here
    return plain_move_key(pos.key, piece, piece, pos.board[to], from, to, pos.castle_rights,
                          castle_rights_after(pos, from, to), pos.ep_square);
}

// What a make keeps up. WITH_KEY: everything. KEY_LATER: everything but the
// key, the key history and the castling rights, which complete_key adds once
// the child is known to need them. WITHOUT_KEY: not those either, for
// quiescence, whose moves all capture or promote. The unmake of the same kind
// puts back what its make changed.
// Speed: only a node that probes the table or tests a repetition reads the key.
// A quiescence node never probes, tests a repetition only where may_repeat
// holds (a capture or promotion restarts the count), and never castles, so a
// make for it may leave those three as they were.
enum KeyUpkeep : int { WITH_KEY, KEY_LATER, WITHOUT_KEY };

// The key, its history and the castling rights once make_move<KEY_LATER>(pos, m,
// undo) has moved the pieces: then the position is as make_move<WITH_KEY> leaves it.
[[gnu::always_inline]] inline void complete_key(Position& pos, Move m, const UndoInfo& undo) {
    const int mover_colour = pos.side ^ 1;
    const int from = move_from(m), to = move_to(m), kind = move_kind(m);
    const int arrives = pos.board[to];
    const int piece = is_promotion(m) ? make_piece(PAWN, mover_colour) : arrives;
    const int victim = undo.captured == NO_TYPE ? int(EMPTY) : make_piece(undo.captured, pos.side);
    const int rights = castle_rights_after(pos, from, to);
    uint64_t key =
        plain_move_key(undo.key, piece, arrives, victim, from, to, pos.castle_rights, rights, undo.ep_square);
    if (kind == CASTLE) [[unlikely]] {
        const Castle& c = castle_of_move(mover_colour, from, to);
        const int rook = make_piece(ROOK, mover_colour);
        key ^= zobrist_piece[rook][c.rook_from] ^ zobrist_piece[rook][c.rook_to];
    } else if (kind == EN_PASSANT) [[unlikely]] {
        key ^= zobrist_piece[make_piece(PAWN, pos.side)][en_passant_pair(to)];
    }
    if (pos.ep_square != NO_SQUARE) key ^= zobrist_ep[square_file(pos.ep_square)];
    pos.key_history[pos.key_count++] = undo.key;
    pos.castle_rights = rights;
    pos.key = key;
}

// Puts a piece of the given colour and type on, or takes it off, the squares
// of `squares` in the bitboards; the board array is written apart.
[[gnu::always_inline]] inline void toggle_piece(Position& pos, int colour, int type, Bitboard squares) {
    pos.colour_bb[colour] ^= squares;
    pos.type_bb[type] ^= squares;
}

template <KeyUpkeep KEYS = WITH_KEY>
[[gnu::always_inline]] inline void make_move(Position& pos, Move m, UndoInfo& undo) {
    const int side = pos.side, opponent = side ^ 1;
    const int from = move_from(m), to = move_to(m), kind = move_kind(m);
    // The mover's type indexes type_bb: an empty square would reach past it.
    assert(pos.board[from] != EMPTY && colour_of(pos.board[from]) == side);
    const int mover = piece_type_of(pos.board[from]);
    const int victim = pos.board[to], captured = piece_type_of(victim);
    // The reversible count restarts, so the stale key is never compared.
    assert(KEYS != WITHOUT_KEY || mover == PAWN || victim != EMPTY);

    undo.captured = captured;
    undo.ep_square = pos.ep_square;
    undo.reversible_count = pos.reversible_count;
    if constexpr (KEYS != WITHOUT_KEY) {
        undo.castle_rights = pos.castle_rights;
        undo.key = pos.key;
    }
    undo.material[WHITE] = pos.material[WHITE];
    undo.material[BLACK] = pos.material[BLACK];
    undo.pst_sum[WHITE] = pos.pst_sum[WHITE];
    undo.pst_sum[BLACK] = pos.pst_sum[BLACK];

    const bool irreversible = KEYS == WITHOUT_KEY || mover == PAWN || victim != EMPTY;
    pos.reversible_count = irreversible ? 0 : pos.reversible_count + 1;
    if (pos.ep_square != NO_SQUARE) pos.ep_square = NO_SQUARE;

    const int piece = make_piece(mover, side);
    const Bitboard from_to = square_bb(from) | square_bb(to);
    pos.board[from] = EMPTY;
    pos.board[to] = piece;
    toggle_piece(pos, side, mover, from_to);
    pos.pst_sum[side] += pst[mover][to] - pst[mover][from];
    if (mover == KING) pos.king_square[side] = to;

    if (victim != EMPTY) {
        toggle_piece(pos, opponent, captured, square_bb(to));
        pos.material[opponent] -= piece_value[captured];
        pos.pst_sum[opponent] -= pst[captured][to];
    }

    // Speed: most moves are plain ones, which need nothing more.
    if (kind != NORMAL) [[unlikely]] {
        switch (kind) {
            case CASTLE: {
                const Castle& c = castle_of_move(side, from, to);
                const int rook_from = c.rook_from, rook_to = c.rook_to;
                const Bitboard rook_bits = square_bb(rook_from) | square_bb(rook_to);
                pos.board[rook_from] = EMPTY;
                pos.board[rook_to] = make_piece(ROOK, side);
                toggle_piece(pos, side, ROOK, rook_bits);
                pos.pst_sum[side] += pst[ROOK][rook_to] - pst[ROOK][rook_from];
                break;
            }
            case EN_PASSANT: {
                const int cap = en_passant_pair(to);
                pos.board[cap] = EMPTY;
                toggle_piece(pos, opponent, PAWN, square_bb(cap));
                pos.material[opponent] -= piece_value[PAWN];
                pos.pst_sum[opponent] -= pst[PAWN][cap];
                break;
            }
            case DOUBLE_STEP: {
                const int passed = en_passant_pair(to);
                if (pawn_attackers(pos, passed, opponent)) pos.ep_square = passed;
                break;
            }
            default: {
                const int t = promotion_type(m);
                pos.board[to] = make_piece(t, side);
                pos.type_bb[PAWN] ^= square_bb(to);
                pos.type_bb[t] ^= square_bb(to);
                pos.material[side] += piece_value[t] - piece_value[PAWN];
                pos.pst_sum[side] += pst[t][to] - pst[PAWN][to];
                break;
            }
        }
    }

    pos.side = opponent;
    if constexpr (KEYS == WITH_KEY) complete_key(pos, m, undo);
}

// Takes back what complete_key added.
[[gnu::always_inline]] inline void undo_key(Position& pos, const UndoInfo& undo) {
    pos.castle_rights = undo.castle_rights;
    pos.key = undo.key;
    pos.key_count--;
}

// Undoes make_move<KEYS>(pos, m, undo).
template <KeyUpkeep KEYS = WITH_KEY>
[[gnu::always_inline]] inline void unmake_move(Position& pos, Move m, const UndoInfo& undo) {
    const int opponent = pos.side, mover_colour = opponent ^ 1;
    const int from = move_from(m), to = move_to(m), kind = move_kind(m);

    if constexpr (KEYS == WITH_KEY) undo_key(pos, undo);
    pos.ep_square = undo.ep_square;
    pos.reversible_count = undo.reversible_count;
    pos.material[WHITE] = undo.material[WHITE];
    pos.material[BLACK] = undo.material[BLACK];
    pos.pst_sum[WHITE] = undo.pst_sum[WHITE];
    pos.pst_sum[BLACK] = undo.pst_sum[BLACK];

    const int t = piece_type_of(pos.board[to]);
    const Bitboard from_to = square_bb(from) | square_bb(to);
    pos.board[from] = make_piece(t, mover_colour);
    pos.board[to] = EMPTY;
    toggle_piece(pos, mover_colour, t, from_to);
    if (t == KING) pos.king_square[mover_colour] = from;

    const int captured = undo.captured;
    if (captured != NO_TYPE) {
        pos.board[to] = make_piece(captured, opponent);
        toggle_piece(pos, opponent, captured, square_bb(to));
    }

    // Speed: most moves are plain ones, which need nothing more.
    if (kind != NORMAL) [[unlikely]] {
        switch (kind) {
            case DOUBLE_STEP: break;
            case CASTLE: {
                const Castle& c = castle_of_move(mover_colour, from, to);
                const int rook_from = c.rook_from, rook_to = c.rook_to;
                const Bitboard rook_bits = square_bb(rook_from) | square_bb(rook_to);
                pos.board[rook_to] = EMPTY;
                pos.board[rook_from] = make_piece(ROOK, mover_colour);
                toggle_piece(pos, mover_colour, ROOK, rook_bits);
                break;
            }
            case EN_PASSANT: {
                const int cap = en_passant_pair(to);
                pos.board[cap] = make_piece(PAWN, opponent);
                toggle_piece(pos, opponent, PAWN, square_bb(cap));
                break;
            }
            default: {
                pos.board[from] = make_piece(PAWN, mover_colour);
                pos.type_bb[PAWN] ^= square_bb(from);
                pos.type_bb[t] ^= square_bb(from);
                break;
            }
        }
    }

    pos.side = mover_colour;
}

// Speed: the search's make in two halves. make_move<KEY_LATER> moves the
// pieces; once the move is known legal and the child's depth is known,
// complete_key_for adds the key only where the child reads it: a child of depth
// above 0 probes the table, a quiescence child tests a repetition only where
// may_repeat holds. It returns whether it did, for unmake_key_later, which
// takes back both halves.
[[gnu::always_inline]] inline bool complete_key_for(Position& pos, Move m, const UndoInfo& undo, int child_depth) {
    const bool keyed = child_depth > 0 || may_repeat(pos);
    if (keyed) complete_key(pos, m, undo);
    return keyed;
}

[[gnu::always_inline]] inline void unmake_key_later(Position& pos, Move m, const UndoInfo& undo, bool keyed) {
    if (keyed) undo_key(pos, undo);
    unmake_move<KEY_LATER>(pos, m, undo);
}

inline void make_null_move(Position& pos) {
    pos.key_history[pos.key_count++] = pos.key;
    pos.reversible_count++;
    pos.key = other_side_key(toggle_en_passant_key(pos, pos.key));
    pos.ep_square = NO_SQUARE;
    pos.side ^= 1;
}

inline void unmake_null_move(Position& pos, int saved_ep_square, uint64_t saved_key) {
    pos.key_count--;
    pos.ep_square = saved_ep_square;
    pos.reversible_count--;
    pos.key = saved_key;
    pos.side ^= 1;
}

// Making and unmaking moves. Every node makes and unmakes moves, so the two
// are inline and always folded into their callers.
#pragma once

#include <cassert>

#include "board/castling.h"
#include "board/position.h"

// The castling rights left once a move from `from` to `to` is made.
inline int castle_rights_after(const Position& pos, int from, int to) {
    return pos.castle_rights & castle_mask[from] & castle_mask[to];
}

// The key after the piece on `from` goes to `to`, taking what stands there, with
// the rights becoming `rights` and the other side to move. Castling, en passant,
// promotions and a new en-passant square add terms of their own.
[[gnu::always_inline]] inline uint64_t key_after_plain_move(const Position& pos, int from, int to, int rights) {
    const int piece = pos.board[from], victim = pos.board[to];
    uint64_t key = pos.key ^ zobrist_piece[piece][from] ^ zobrist_piece[piece][to];
    if (victim != EMPTY) key ^= zobrist_piece[victim][to];
    key ^= zobrist_castle[pos.castle_rights] ^ zobrist_castle[rights];
    return other_side_key(toggle_en_passant_key(pos, key));
}

// The key make_move will give for m unless m castles, takes en passant, promotes
// or leaves an en-passant square; then most likely another. It only chooses which
// table bucket to fetch early, so a miss costs nothing.
inline uint64_t likely_child_key(const Position& pos, Move m) {
    const int from = move_from(m), to = move_to(m);
    if (pos.board[from] == EMPTY) return pos.key;  // a stored move that does not fit here
    return key_after_plain_move(pos, from, to, castle_rights_after(pos, from, to));
}

// What a make keeps up. Below a capture in quiescence every move is a capture
// or a promotion, so no node there looks back for a repetition or castles: its
// makes may leave the key, the key history and the castling rights as they were,
// and the unmake then finds them still right.
enum KeyUpkeep : int { WITH_KEY, WITHOUT_KEY };

template <KeyUpkeep KEYS = WITH_KEY>
[[gnu::always_inline]] inline void make_move(Position& pos, Move m, UndoInfo& undo) {
    const int side = pos.side, opponent = side ^ 1;
    const int from = move_from(m), to = move_to(m), kind = move_kind(m);
    // The mover's type indexes type_bb: an empty square would reach past it.
    assert(pos.board[from] != EMPTY && colour_of(pos.board[from]) == side);
    const int mover = piece_type_of(pos.board[from]);
    const int victim = pos.board[to], captured = piece_type_of(victim);

    // The reversible count restarts, so the stale key is never compared.
    assert(KEYS == WITH_KEY || mover == PAWN || victim != EMPTY);
    undo.captured = captured;
    undo.ep_square = pos.ep_square;
    undo.reversible_count = pos.reversible_count;
    undo.material[WHITE] = pos.material[WHITE];
    undo.material[BLACK] = pos.material[BLACK];
    undo.pst_sum[WHITE] = pos.pst_sum[WHITE];
    undo.pst_sum[BLACK] = pos.pst_sum[BLACK];

    if constexpr (KEYS == WITH_KEY) {
        undo.castle_rights = pos.castle_rights;
        undo.key = pos.key;
        pos.key_history[pos.key_count++] = pos.key;
        pos.reversible_count = (mover == PAWN || victim != EMPTY) ? 0 : pos.reversible_count + 1;
    } else {
        pos.reversible_count = 0;
    }

    const int rights = castle_rights_after(pos, from, to);
    uint64_t key = key_after_plain_move(pos, from, to, rights);
    if constexpr (KEYS == WITH_KEY) pos.castle_rights = rights;
    if (pos.ep_square != NO_SQUARE) pos.ep_square = NO_SQUARE;

    const int piece = make_piece(mover, side);
    const Bitboard from_to = square_bb(from) | square_bb(to);
    pos.board[from] = EMPTY;
    pos.board[to] = piece;
    pos.colour_bb[side] ^= from_to;
    pos.type_bb[mover] ^= from_to;
    pos.pst_sum[side] += pst[mover][to] - pst[mover][from];
    if (mover == KING) pos.king_square[side] = to;

    if (victim != EMPTY) {
        pos.colour_bb[opponent] ^= square_bb(to);
        pos.type_bb[captured] ^= square_bb(to);
        pos.material[opponent] -= piece_value[captured];
        pos.pst_sum[opponent] -= pst[captured][to];
    }

    // Most moves are plain ones, which need nothing more.
    if (kind != NORMAL) [[unlikely]] {
        switch (kind) {
            case CASTLE: {
                const Castle& c = castle_of_move(side, from, to);
                const int rook_from = c.rook_from, rook_to = c.rook_to;
                const int rook = make_piece(ROOK, side);
                const Bitboard rook_bits = square_bb(rook_from) | square_bb(rook_to);
                pos.board[rook_from] = EMPTY;
                pos.board[rook_to] = rook;
                key ^= zobrist_piece[rook][rook_from] ^ zobrist_piece[rook][rook_to];
                pos.colour_bb[side] ^= rook_bits;
                pos.type_bb[ROOK] ^= rook_bits;
                pos.pst_sum[side] += pst[ROOK][rook_to] - pst[ROOK][rook_from];
                break;
            }
            case EN_PASSANT: {
                const int cap = en_passant_pair(to);
                pos.board[cap] = EMPTY;
                key ^= zobrist_piece[make_piece(PAWN, opponent)][cap];
                pos.colour_bb[opponent] ^= square_bb(cap);
                pos.type_bb[PAWN] ^= square_bb(cap);
                pos.material[opponent] -= piece_value[PAWN];
                pos.pst_sum[opponent] -= pst[PAWN][cap];
                break;
            }
            case DOUBLE_STEP: {
                const int passed = en_passant_pair(to);
                if (pawn_attacks[side][passed] & pos.colour_bb[opponent] & pos.type_bb[PAWN]) {
                    pos.ep_square = passed;
                    key ^= zobrist_ep[square_file(passed)];
                }
                break;
            }
            default: {
                const int t = promotion_type(m);
                pos.board[to] = make_piece(t, side);
                key ^= zobrist_piece[make_piece(PAWN, side)][to] ^ zobrist_piece[make_piece(t, side)][to];
                pos.type_bb[PAWN] ^= square_bb(to);
                pos.type_bb[t] ^= square_bb(to);
                pos.material[side] += piece_value[t] - piece_value[PAWN];
                pos.pst_sum[side] += pst[t][to] - pst[PAWN][to];
                break;
            }
        }
    }

    pos.side = opponent;
    if constexpr (KEYS == WITH_KEY) pos.key = key;
}

// Undoes make_move<KEYS>(pos, m, undo).
template <KeyUpkeep KEYS = WITH_KEY>
[[gnu::always_inline]] inline void unmake_move(Position& pos, Move m, const UndoInfo& undo) {
    const int opponent = pos.side, mover_colour = opponent ^ 1;
    const int from = move_from(m), to = move_to(m), kind = move_kind(m);

    if constexpr (KEYS == WITH_KEY) {
        pos.castle_rights = undo.castle_rights;
        pos.key = undo.key;
        pos.key_count--;
    }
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
    pos.colour_bb[mover_colour] ^= from_to;
    pos.type_bb[t] ^= from_to;
    if (t == KING) pos.king_square[mover_colour] = from;

    const int captured = undo.captured;
    if (captured != NO_TYPE) {
        pos.board[to] = make_piece(captured, opponent);
        pos.colour_bb[opponent] ^= square_bb(to);
        pos.type_bb[captured] ^= square_bb(to);
    }

    // Most moves are plain ones, which need nothing more.
    if (kind != NORMAL) [[unlikely]] {
        switch (kind) {
            case DOUBLE_STEP: break;
            case CASTLE: {
                const Castle& c = castle_of_move(mover_colour, from, to);
                const int rook_from = c.rook_from, rook_to = c.rook_to;
                const Bitboard rook_bits = square_bb(rook_from) | square_bb(rook_to);
                pos.board[rook_to] = EMPTY;
                pos.board[rook_from] = make_piece(ROOK, mover_colour);
                pos.colour_bb[mover_colour] ^= rook_bits;
                pos.type_bb[ROOK] ^= rook_bits;
                break;
            }
            case EN_PASSANT: {
                const int cap = en_passant_pair(to);
                pos.board[cap] = make_piece(PAWN, opponent);
                pos.colour_bb[opponent] ^= square_bb(cap);
                pos.type_bb[PAWN] ^= square_bb(cap);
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

#include "movegen/exchange.h"

#include <cassert>

namespace {

// Every piece of either colour that attacks `to` through the occupancy occ.
inline Bitboard attackers_to(const Position& pos, int to, Bitboard occ) {
    return (piece_attackers(pos, to, occ) | pawn_attackers(pos, to, WHITE) | pawn_attackers(pos, to, BLACK)) & occ;
}

// The cheapest piece type in a non-empty set.
inline int cheapest_type(const Position& pos, Bitboard set) {
    int t = PAWN;
    while (!(set & pos.type_bb[t])) t++;
    return t;
}

// The swap list once the piece on `from` has taken: occ and attackers without it.
// Speed: out of line; folded into the capture test, its table reads for `to` move
// ahead of the shortcuts that decide most captures, and are spilled there.
[[gnu::noinline]] int exchange_after_capture(const Position& pos, int from, int to, Bitboard occ, Bitboard attackers) {
    int gain[2 * MAX_PIECES_PER_COLOUR];  // an entry a capture, and no piece takes twice
    gain[0] = piece_value[piece_type_of(pos.board[to])];
    const Bitboard diagonal = diagonal_sliders(pos), straight = straight_sliders(pos);

    int on_square = piece_type_of(pos.board[from]);
    int side = pos.side ^ 1;
    int n = 1;
    while (attackers & pos.colour_bb[side]) {
        if (on_square == KING) {
            // Taking the king outweighs any material.
            gain[n++] = INFINITE_SCORE;
            break;
        }
        gain[n] = piece_value[on_square] - gain[n - 1];
        const Bitboard own = attackers & pos.colour_bb[side];
        on_square = cheapest_type(pos, own);
        occ ^= square_bb(first_bit(own & pos.type_bb[on_square]));
        // Only the line the capturer left can open: a knight stands on none.
        if (on_square == PAWN || on_square == BISHOP || on_square >= QUEEN)
            attackers |= bishop_attacks(to, occ) & diagonal;
        if (on_square == ROOK || on_square >= QUEEN) attackers |= rook_attacks(to, occ) & straight;
        attackers &= occ;
        n++;
        side ^= 1;
    }

    for (int k = n - 2; k >= 0; k--) gain[k] = -(-gain[k] > gain[k + 1] ? -gain[k] : gain[k + 1]);
    return gain[0];
}

}  // namespace

bool is_good_capture(const Position& pos, Move m) {
    const int victim = piece_type_of(pos.board[move_to(m)]);
    const int mover = piece_type_of(pos.board[move_from(m)]);
    // The shortcuts below would call taking a king bad: no admitted position offers it.
    assert(victim != KING);
    if (piece_value[victim] >= piece_value[mover]) return true;
    if (move_kind(m) == EN_PASSANT) return true;
    return dearer_capture_is_good(pos, m);
}

// Speed: out of line; folded into the pickers it burdens the search's frame
// more than the call costs.
[[gnu::noinline]] bool dearer_capture_is_good(const Position& pos, Move m) {
    const int them = pos.side ^ 1, from = move_from(m), to = move_to(m);
    const int victim = piece_type_of(pos.board[to]), mover = piece_type_of(pos.board[from]);
    assert(victim != KING && piece_value[victim] < piece_value[mover] && move_kind(m) != EN_PASSANT);
    // A defender worth d takes back, so the exchange is worth at most
    // victim - mover + d: below zero when a pawn defends, the mover being dearer
    // than the victim by more than a pawn here.
    const int loss = piece_value[mover] - piece_value[victim];
    if (pawn_attackers(pos, to, them)) return false;
    if (loss > piece_value[KNIGHT] && (knight_attacks[to] & pieces(pos, them, KNIGHT))) return false;
    const Bitboard occ = occupancy(pos) ^ square_bb(from);
    const Bitboard attackers = attackers_to(pos, to, occ);
    const Bitboard defenders = attackers & pos.colour_bb[them];
    if (!defenders) return true;
    // The same bound for a defender of any kind but the king, which cannot
    // take back while another piece attacks; no loss outweighs a queen.
    static_assert(piece_value[KNIGHT] == piece_value[BISHOP], "the minor pieces share one bound");
    if (loss > piece_value[BISHOP] && (defenders & (pos.type_bb[KNIGHT] | pos.type_bb[BISHOP]))) return false;
    if (loss > piece_value[ROOK] && (defenders & pos.type_bb[ROOK])) return false;
    // Their recapture ends the exchange, at the loss, when no piece of ours
    // attacks the square or stands on a line through it to be uncovered.
    const Bitboard ours = occ & pos.colour_bb[pos.side];
    if (!(attackers & ours) && !(queen_rays[to] & ours & (diagonal_sliders(pos) | straight_sliders(pos)))) return false;
    return exchange_after_capture(pos, from, to, occ, attackers) >= 0;
}

// Swap-list evaluation of the exchange on `to`; pins and checks are ignored.
int static_exchange(const Position& pos, int from, int to) {
    const Bitboard occ = occupancy(pos) ^ square_bb(from);
    return exchange_after_capture(pos, from, to, occ, attackers_to(pos, to, occ));
}

// Legal moves straight from the position: the checkers and the pinned pieces are
// found first, so that no move has to be made to learn whether it is legal.
#include <cassert>

#include "perft/bulk_perft.h"

#include "board/castling.h"
#include "board/pawn_geometry.h"

namespace {

constexpr int PROMOTION_CHOICES = 4;

// The lines out of each square: the squares strictly between two squares that
// share a rank, file or diagonal (empty for any other pair), and every square a
// rook or a bishop on the square reaches on an empty board.
struct LineTable {
    Bitboard between[64][64];
    Bitboard straight_rays[64];
    Bitboard diagonal_rays[64];
};

constexpr LineTable make_line_table() {
    LineTable t{};
    for (int a = 0; a < 64; a++) {
        for (int b = 0; b < 64; b++) {
            const int file_step = square_file(b) - square_file(a), rank_step = square_rank(b) - square_rank(a);
            const int file_distance = file_step < 0 ? -file_step : file_step;
            const int rank_distance = rank_step < 0 ? -rank_step : rank_step;
            if (a == b) continue;
            if (file_step == 0 || rank_step == 0)
                t.straight_rays[a] |= square_bb(b);
            else if (file_distance == rank_distance)
                t.diagonal_rays[a] |= square_bb(b);
            else
                continue;
            const int offset = 8 * ((rank_step > 0) - (rank_step < 0)) + (file_step > 0) - (file_step < 0);
            for (int s = a + offset; s != b; s += offset) t.between[a][b] |= square_bb(s);
        }
    }
    return t;
}

constexpr LineTable lines = make_line_table();

// The generator writes into one of two sinks: a running count or a move list.
// The count overloads let the compiler drop the move codes altogether.
inline void add_move(int& count, Move) { count++; }
inline void add_move(Move*& list, Move m) { *list++ = m; }

inline void add_piece_moves(int& count, int, Bitboard targets) { count += popcount(targets); }
inline void add_piece_moves(Move*& list, int from, Bitboard targets) {
    for (; targets; targets = clear_lowest_bit(targets)) *list++ = make_move_code(from, first_bit(targets), NORMAL);
}

inline void add_pawn_moves(int& count, Bitboard targets, int, int) { count += popcount(targets); }
inline void add_pawn_moves(Move*& list, Bitboard targets, int offset, int kind) {
    for (; targets; targets = clear_lowest_bit(targets)) {
        const int to = first_bit(targets);
        *list++ = make_move_code(to - offset, to, kind);
    }
}

inline void add_promotions(int& count, Bitboard targets, int) { count += PROMOTION_CHOICES * popcount(targets); }
inline void add_promotions(Move*& list, Bitboard targets, int offset) {
    for (; targets; targets = clear_lowest_bit(targets)) {
        const int to = first_bit(targets), from = to - offset;
        for (int kind = PROMOTE_KNIGHT; kind <= PROMOTE_QUEEN; kind++) *list++ = make_move_code(from, to, kind);
    }
}

// Single and double steps never share a target: the pawn that would step onto a
// double step's target stands on the square that double step must cross.
template <int US>
inline void add_pawn_steps(int& count, Bitboard single, Bitboard two) {
    count += popcount(single | two);
}
template <int US>
inline void add_pawn_steps(Move*& list, Bitboard single, Bitboard two) {
    add_pawn_moves(list, single, FORWARD<US>, NORMAL);
    add_pawn_moves(list, two, 2 * FORWARD<US>, DOUBLE_STEP);
}

// Pushes and captures of the given pawns that land on `allowed`.
template <int US, class Sink>
inline void add_pawn_moves_onto(Sink& out, Bitboard pawns, Bitboard empty, Bitboard enemy, Bitboard allowed) {
    const Bitboard one = step_forward<US>(pawns) & empty;
    const Bitboard two = step_forward<US>(one & DOUBLE_STEP_RANK<US>) & empty & allowed;
    const Bitboard push = one & allowed;
    const Bitboard toward_a = capture_toward_a<US>(pawns) & enemy & allowed;
    const Bitboard toward_h = capture_toward_h<US>(pawns) & enemy & allowed;
    add_pawn_steps<US>(out, push & ~LAST_RANK<US>, two);
    add_pawn_moves(out, toward_a & ~LAST_RANK<US>, TOWARD_A<US>, NORMAL);
    add_pawn_moves(out, toward_h & ~LAST_RANK<US>, TOWARD_H<US>, NORMAL);
    if ((push | toward_a | toward_h) & LAST_RANK<US>) {
        add_promotions(out, push & LAST_RANK<US>, FORWARD<US>);
        add_promotions(out, toward_a & LAST_RANK<US>, TOWARD_A<US>);
        add_promotions(out, toward_h & LAST_RANK<US>, TOWARD_H<US>);
    }
}

// A piece pinned to its king moves only along the pin line, `ray`: the squares
// between the king and the pinner, and the pinner's own square. One pin at most
// on each of the eight lines out of the king.
struct Pin {
    int square;
    Bitboard ray;
};
constexpr int KING_LINES = 8;

template <int US, class Sink>
inline void add_pinned_moves(Sink& out, const Position& pos, int s, Bitboard ray, Bitboard occ) {
    switch (piece_type_of(pos.board[s])) {
        case PAWN: add_pawn_moves_onto<US>(out, square_bb(s), ~occ, pos.colour_bb[US ^ 1], ray); break;
        case BISHOP: add_piece_moves(out, s, bishop_attacks(s, occ) & ray); break;
        case ROOK: add_piece_moves(out, s, rook_attacks(s, occ) & ray); break;
        case QUEEN: add_piece_moves(out, s, queen_attacks(s, occ) & ray); break;
        default: break;  // a pinned knight has no move at all
    }
}

// An en-passant capture takes two pawns off one rank at once, which may open a
// line to the king that no pin test sees; so it is tried on the board it leaves.
inline bool en_passant_is_legal(const Position& pos, int from, int to) {
    const int us = pos.side, them = us ^ 1, k = pos.king_square[us], captured = en_passant_pair(to);
    const Bitboard occ = (occupancy(pos) ^ square_bb(from) ^ square_bb(captured)) | square_bb(to);
    const Bitboard enemy = pos.colour_bb[them] ^ square_bb(captured);
    const Bitboard straight = pos.type_bb[ROOK] | pos.type_bb[QUEEN];
    const Bitboard diagonal = pos.type_bb[BISHOP] | pos.type_bb[QUEEN];
    const Bitboard attackers = (rook_attacks(k, occ) & straight) | (bishop_attacks(k, occ) & diagonal) |
                               (knight_attacks[k] & pos.type_bb[KNIGHT]) | (pawn_attacks[us][k] & pos.type_bb[PAWN]);
    return (attackers & enemy) == 0;
}

// Whether an enemy slider attacks s through the occupancy occ; a line is looked
// up only when an enemy slider of its kind stands somewhere on it.
inline bool slider_attacks(int s, Bitboard occ, Bitboard straight, Bitboard diagonal) {
    if ((lines.straight_rays[s] & straight) && (rook_attacks(s, occ) & straight)) return true;
    return (lines.diagonal_rays[s] & diagonal) && (bishop_attacks(s, occ) & diagonal);
}

// Whether the enemy attacks s through the occupancy occ.
template <int US>
inline bool square_is_attacked(const Position& pos, int s, Bitboard occ, Bitboard straight, Bitboard diagonal) {
    const Bitboard leapers = (pawn_attacks[US][s] & pos.type_bb[PAWN]) | (knight_attacks[s] & pos.type_bb[KNIGHT]) |
                             (king_attacks[s] & pos.type_bb[KING]);
    return (leapers & pos.colour_bb[US ^ 1]) || slider_attacks(s, occ, straight, diagonal);
}

template <int US, class Sink>
void generate(const Position& pos, Sink& out) {
    constexpr int THEM = US ^ 1;
    const int k = pos.king_square[US];
    const Bitboard own = pos.colour_bb[US], enemy = pos.colour_bb[THEM];
    const Bitboard occ = own | enemy, empty = ~occ;
    assert(!is_attacked(pos, pos.king_square[THEM], US));

    // Enemy sliders on a line through the king: with nothing between they give
    // check, with one piece of ours between they pin it.
    const Bitboard straight = enemy & (pos.type_bb[ROOK] | pos.type_bb[QUEEN]);
    const Bitboard diagonal = enemy & (pos.type_bb[BISHOP] | pos.type_bb[QUEEN]);
    Bitboard checking = enemy & ((pawn_attacks[US][k] & pos.type_bb[PAWN]) | (knight_attacks[k] & pos.type_bb[KNIGHT]));
    Bitboard pinned = 0;
    Pin pins[KING_LINES];
    int pin_count = 0;
    Bitboard snipers = (lines.straight_rays[k] & straight) | (lines.diagonal_rays[k] & diagonal);
    for (; snipers; snipers = clear_lowest_bit(snipers)) {
        const int sniper = first_bit(snipers);
        const Bitboard blockers = lines.between[k][sniper] & occ;
        if (!blockers) {
            checking |= square_bb(sniper);
        } else if (!clear_lowest_bit(blockers) && (blockers & own)) {
            pinned |= blockers;
            pins[pin_count++] = {int(first_bit(blockers)), lines.between[k][sniper] | square_bb(sniper)};
        }
    }

    // The king steps onto any square, taken or empty, that the enemy would not
    // attack once the king has left its own square.
    const Bitboard occ_without_king = occ ^ square_bb(k);
    for (Bitboard b = king_attacks[k] & ~own; b; b = clear_lowest_bit(b)) {
        const int to = first_bit(b);
        if (!square_is_attacked<US>(pos, to, occ_without_king, straight, diagonal))
            add_move(out, make_move_code(k, to, NORMAL));
    }
    if (checking && clear_lowest_bit(checking)) return;  // in double check only the king moves

    // Out of check every square not our own is a target; in check only the
    // checker's square and the squares between it and the king, and a pinned
    // piece cannot help at all.
    Bitboard allowed = ~own;
    if (checking) {
        allowed = checking | lines.between[k][first_bit(checking)];
    } else {
        for (int i = 0; i < pin_count; i++) add_pinned_moves<US>(out, pos, pins[i].square, pins[i].ray, occ);
        // Out of check the king's own square is safe; the square it crosses and
        // the one it lands on must be too.
        for (int side = KING_SIDE; side <= QUEEN_SIDE; side++) {
            const Castle& c = CASTLES[castle_index(US, side)];
            if ((pos.castle_rights & c.right) && !(occ & c.must_be_empty) &&
                !square_is_attacked<US>(pos, c.must_be_safe[1], occ, straight, diagonal) &&
                !square_is_attacked<US>(pos, c.king_to, occ, straight, diagonal))
                add_move(out, make_move_code(c.king_from, c.king_to, CASTLE));
        }
    }

    if (pos.ep_square != NO_SQUARE) {
        for (Bitboard b = pawn_attacks[THEM][pos.ep_square] & own & pos.type_bb[PAWN]; b; b = clear_lowest_bit(b)) {
            const int from = first_bit(b);
            if (en_passant_is_legal(pos, from, pos.ep_square))
                add_move(out, make_move_code(from, pos.ep_square, EN_PASSANT));
        }
    }

    const Bitboard free = ~pinned;
    add_pawn_moves_onto<US>(out, own & pos.type_bb[PAWN] & free, empty, enemy, allowed);
    for (Bitboard b = own & pos.type_bb[KNIGHT] & free; b; b = clear_lowest_bit(b)) {
        const int s = first_bit(b);
        add_piece_moves(out, s, knight_attacks[s] & allowed);
    }
    for (Bitboard b = own & pos.type_bb[BISHOP] & free; b; b = clear_lowest_bit(b)) {
        const int s = first_bit(b);
        add_piece_moves(out, s, bishop_attacks(s, occ) & allowed);
    }
    for (Bitboard b = own & pos.type_bb[ROOK] & free; b; b = clear_lowest_bit(b)) {
        const int s = first_bit(b);
        add_piece_moves(out, s, rook_attacks(s, occ) & allowed);
    }
    for (Bitboard b = own & pos.type_bb[QUEEN] & free; b; b = clear_lowest_bit(b)) {
        const int s = first_bit(b);
        add_piece_moves(out, s, queen_attacks(s, occ) & allowed);
    }
}

}  // namespace

Move* generate_legal_moves(const Position& pos, Move* list) {
    Move* end = list;
    if (pos.side == WHITE)
        generate<WHITE>(pos, end);
    else
        generate<BLACK>(pos, end);
    return end;
}

int count_legal_moves(const Position& pos) {
    int count = 0;
    if (pos.side == WHITE)
        generate<WHITE>(pos, count);
    else
        generate<BLACK>(pos, count);
    return count;
}

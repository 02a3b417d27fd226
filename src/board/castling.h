// The four castles: what each needs and what each moves. Generation, the test of
// stored moves, FEN reading, castle_mask and make_move all read this one table;
// movegen/legality.h holds the test of whether one is allowed now.
#pragma once

#include "board/types.h"

struct Castle {
    int colour;
    int right;    // its bit in castle_rights
    char letter;  // its letter in a FEN rights field
    int king_from, king_to;
    int rook_from, rook_to;
    Bitboard must_be_empty;  // the squares between king and rook
    int must_be_safe[2];     // the king's square and the one it passes
};

// White king side, white queen side, black king side, black queen side: the
// order of the rights in FEN and of the castles in a move list.
constexpr Castle CASTLES[4] = {
    {WHITE, WHITE_KING_SIDE, 'K', E1, G1, H1, F1, square_bb(F1) | square_bb(G1), {E1, F1}},
    {WHITE, WHITE_QUEEN_SIDE, 'Q', E1, C1, A1, D1, square_bb(B1) | square_bb(C1) | square_bb(D1), {E1, D1}},
    {BLACK, BLACK_KING_SIDE, 'k', E8, G8, H8, F8, square_bb(F8) | square_bb(G8), {E8, F8}},
    {BLACK, BLACK_QUEEN_SIDE, 'q', E8, C8, A8, D8, square_bb(B8) | square_bb(C8) | square_bb(D8), {E8, D8}},
};

// A king that moves two files castles.
constexpr int CASTLING_KING_STEP = G1 - E1;

enum CastleSide : int { KING_SIDE = 0, QUEEN_SIDE = 1 };

constexpr int castle_index(int colour, int side) { return 2 * colour + side; }

// The castle a castling move of the given colour makes.
constexpr const Castle& castle_of_move(int colour, int king_from, int king_to) {
    return CASTLES[castle_index(colour, king_to < king_from ? QUEEN_SIDE : KING_SIDE)];
}

#include "board/position.h"

#include <cstring>

uint64_t compute_hash_key(const Position& pos) {
    uint64_t key = 0;
    for (int s = A1; s <= H8; s++)
        if (pos.board[s] != EMPTY) key ^= zobrist_piece[pos.board[s]][s];
    key = toggle_en_passant_key(pos, key ^ zobrist_castle[pos.castle_rights]);
    // Complementing commutes with XOR, so one complement at the end gives the same key as
    // make_move, which complements on every move.
    return pos.side == BLACK ? other_side_key(key) : key;
}

bool position_is_consistent(const Position& pos) {
    if (pos.colour_bb[WHITE] & pos.colour_bb[BLACK]) return false;
    Bitboard all_types = 0;
    for (int t = PAWN; t <= KING; t++) {
        if (all_types & pos.type_bb[t]) return false;
        all_types |= pos.type_bb[t];
    }
    if (all_types != occupancy(pos)) return false;

    int material[2] = {0, 0}, pst_total[2] = {0, 0};
    for (int s = A1; s <= H8; s++) {
        int piece = pos.board[s];
        if (piece == EMPTY) {
            if (occupancy(pos) & square_bb(s)) return false;
            continue;
        }
        if (piece < 0 || piece >= EMPTY) return false;
        int type = piece_type_of(piece), colour = colour_of(piece);
        if (!(pos.colour_bb[colour] & pos.type_bb[type] & square_bb(s))) return false;
        material[colour] += piece_value[type];
        pst_total[colour] += pst[type][s];
    }
    for (int c = WHITE; c <= BLACK; c++) {
        Bitboard king = pieces(pos, c, KING);
        if (popcount(king) != 1 || int(first_bit(king)) != pos.king_square[c]) return false;
        if (material[c] != pos.material[c] || pst_total[c] != pos.pst_sum[c]) return false;
    }
    if (pos.side != WHITE && pos.side != BLACK) return false;
    if (pos.castle_rights < 0 || pos.castle_rights > ALL_CASTLE_RIGHTS) return false;
    if (pos.ep_square != NO_SQUARE && (pos.ep_square < A1 || pos.ep_square > H8)) return false;
    if (pos.key_count < 0 || pos.key_count > KEY_HISTORY_SIZE) return false;
    // This comes last because the hash indexes its tables with the castling rights and en-passant
    // square checked just above.
    return pos.key == compute_hash_key(pos);
}

// Pawns give their capture squares, not their pushes. A slider's set includes the first occupied
// square on each ray, whichever colour stands there. An empty square gives 0.
Bitboard attacks_from(const Position& pos, int s) {
    int piece = pos.board[s];
    Bitboard occ = occupancy(pos);
    switch (piece_type_of(piece)) {
        case PAWN: return pawn_attacks[colour_of(piece)][s];
        case KNIGHT: return knight_attacks[s];
        case BISHOP: return bishop_attacks(s, occ);
        case ROOK: return rook_attacks(s, occ);
        case QUEEN: return queen_attacks(s, occ);
        case KING: return king_attacks[s];
        default: return 0;
    }
}

void keep_game_keys(Position& pos) {
    if (pos.reversible_count == 0) pos.key_count = 0;
    if (pos.key_count <= KEY_HISTORY_GAME_LIMIT) return;
    const int drop = pos.key_count - KEY_HISTORY_GAME_LIMIT;
    std::memmove(pos.key_history, pos.key_history + drop, sizeof(uint64_t) * size_t(KEY_HISTORY_GAME_LIMIT));
    pos.key_count = KEY_HISTORY_GAME_LIMIT;
}

#include "board/position.h"

#include <cstring>

#include "board/castling.h"

namespace {

int piece_of_letter(char c) {
    if (c == 0) return -1;
    const char* p = std::strchr(PIECE_LETTERS, c);
    return p ? int(p - PIECE_LETTERS) : -1;
}

void put_piece(Position& pos, int piece, int s) {
    int type = piece_type_of(piece), colour = colour_of(piece);
    pos.board[s] = piece;
    pos.colour_bb[colour] ^= square_bb(s);
    pos.type_bb[type] ^= square_bb(s);
    if (type == KING) pos.king_square[colour] = s;
    pos.material[colour] += piece_value[type];
    pos.pst_sum[colour] += pst[type][s];
}

// Reads the placement field; false unless it is eight ranks of eight files
// separated by slashes and followed by a space or the end of the text.
bool read_placement(Position& pos, const char*& p) {
    for (int rank = RANK_8; rank >= RANK_1; rank--) {
        int file = FILE_A;
        while (file <= FILE_H) {
            char c = *p;
            // A digit counts empty squares.
            if (c >= '1' && c <= '0' + FILE_COUNT) {
                int run = c - '0';
                if (file + run > FILE_COUNT) return false;
                for (int i = 0; i < run; i++) pos.board[make_square(file + i, rank)] = EMPTY;
                file += run;
            } else {
                int piece = piece_of_letter(c);
                if (piece < 0) return false;
                put_piece(pos, piece, make_square(file, rank));
                file++;
            }
            p++;
        }
        char separator = *p;
        if (rank > RANK_1) {
            if (separator != '/') return false;
            p++;
        } else {
            if (separator != ' ' && separator != 0) return false;
            if (separator) p++;
        }
    }
    return true;
}

bool placement_is_safe(const Position& pos) {
    for (int c = WHITE; c <= BLACK; c++) {
        if (popcount(pieces(pos, c, KING)) != 1) return false;
        if (popcount(pos.colour_bb[c]) > MAX_PIECES_PER_COLOUR) return false;
    }
    return true;
}

// A right survives only with its king and rook at home.
int consistent_castle_rights(const Position& pos, int rights) {
    for (const Castle& c : CASTLES)
        if (pos.board[c.king_from] != make_piece(KING, c.colour) ||
            pos.board[c.rook_from] != make_piece(ROOK, c.colour))
            rights &= ~c.right;
    return rights;
}

// An en-passant square stands only right behind a pawn that has just double-stepped
// and where a pawn of the side to move can capture onto it.
bool ep_square_is_consistent(const Position& pos, int s) {
    int us = pos.side, them = us ^ 1;
    if (square_rank(s) != (us == WHITE ? RANK_6 : RANK_3)) return false;
    int behind = us == WHITE ? s + PAWN_STEP : s - PAWN_STEP;  // where the pawn started
    int pawn = en_passant_pair(s);                             // where it stands now
    if (pos.board[s] != EMPTY || pos.board[behind] != EMPTY) return false;
    if (pos.board[pawn] != make_piece(PAWN, them)) return false;
    return pawn_attackers(pos, s, us) != 0;
}

}  // namespace

bool set_position(Position& target, const char* fen) {
    static Position pos;
    std::memset(&pos, 0, sizeof pos);
    for (int& piece : pos.board) piece = EMPTY;

    const char* p = fen;
    if (!read_placement(pos, p) || !placement_is_safe(pos)) return false;

    pos.side = *p == 'w' ? WHITE : BLACK;
    pos.castle_rights = 0;
    pos.ep_square = NO_SQUARE;
    if (*p && p[1]) {
        p += 2;
        if (*p == '-') {
            p++;
        } else {
            for (const Castle& c : CASTLES)
                if (*p == c.letter) pos.castle_rights |= c.right, p++;
        }
        const int s = *p ? square_of_text(p + 1) : NO_SQUARE;
        if (s != NO_SQUARE && ep_square_is_consistent(pos, s)) pos.ep_square = s;
    }
    pos.castle_rights = consistent_castle_rights(pos, pos.castle_rights);
    pos.reversible_count = 0;
    pos.key_count = 0;
    pos.key = compute_hash_key(pos);
    target = pos;
    return true;
}

bool set_playable_position(Position& target, const char* fen) {
    static Position pos;
    if (!set_position(pos, fen) || mover_left_in_check(pos)) return false;
    target = pos;
    return true;
}

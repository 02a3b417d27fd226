#include "board/move_text.h"

#include <cstdlib>

#include "board/castling.h"

void move_to_text(Move m, char* text) {
    const int from = move_from(m), to = move_to(m);
    text[0] = char('a' + square_file(from));
    text[1] = char('1' + square_rank(from));
    text[2] = char('a' + square_file(to));
    text[3] = char('1' + square_rank(to));
    if (is_promotion(m)) {
        text[4] = PIECE_LETTERS[make_piece(promotion_type(m), BLACK)];
        text[5] = 0;
    } else {
        text[4] = 0;
    }
}

Move text_to_move(const Position& pos, const char* text) {
    const int from = square_of_text(text);
    const int to = from == NO_SQUARE ? NO_SQUARE : square_of_text(text + 2);
    if (to == NO_SQUARE) return 0;
    const int type = piece_type_of(pos.board[from]);
    int kind = NORMAL;
    if (type == KING) {
        if (std::abs(to - from) == CASTLING_KING_STEP) kind = CASTLE;
    } else if (type == PAWN) {
        if (to == pos.ep_square)
            kind = EN_PASSANT;
        else if (std::abs(to - from) == 2 * PAWN_STEP)
            kind = DOUBLE_STEP;
        else
            kind = promotion_kind_of_letter(text[4]);
    }
    return make_move_code(from, to, kind);
}

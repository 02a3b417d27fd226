// Moves as coordinate text ("e2e4", "e7e8q"), read and written; a square's
// text is read by square_of_text (types.h), which FEN reading shares.
#pragma once

#include "board/position.h"

// The longest move text and its terminating zero.
constexpr int MOVE_TEXT_SIZE = 6;

// The promotion a move text's letter names ("e7e8q"), NORMAL for any other character.
constexpr int promotion_kind_of_letter(char c) {
    for (int type = KNIGHT; type <= QUEEN; type++)
        if (c == PIECE_LETTERS[make_piece(type, BLACK)]) return promotion_kind(type);
    return NORMAL;
}

// Writes m's text into text, which holds MOVE_TEXT_SIZE characters.
void move_to_text(Move m, char* text);

// The move code that the text names in pos, without a legality test; 0 when
// the text does not begin with two squares.
Move text_to_move(const Position& pos, const char* text);

// Square sets as text, for the board tests' worked examples: "b1 c1 d1".
#pragma once

#include <string>

#include "fixtures.h"

// Squares of a bitboard in ascending order, "b1 c1 d1"; "" for an empty set.
inline std::string squares_text(Bitboard b) {
    std::string text;
    for (; b; b = clear_lowest_bit(b)) {
        if (!text.empty()) text += ' ';
        text += square_name(first_bit(b));
    }
    return text;
}

// Bitboard of a square list written as squares_text writes it.
inline Bitboard squares_bb(const char* text) {
    Bitboard b = 0;
    for (const char* p = text; p[0] && p[1]; p += (p[2] == ' ' ? 3 : 2)) b |= square_bb(square_of(p));
    return b;
}

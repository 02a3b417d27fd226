// Positions compared field by field, without the test framework, so that the
// fuzz targets share it.
#pragma once

#include <string>

#include "board/position.h"

inline std::string square_name(int s) {
    if (s == NO_SQUARE) return "-";
    return {char('a' + square_file(s)), char('1' + square_rank(s))};
}

// "" when the two positions agree in every field, key_history compared over the
// valid entries only; otherwise the first field that differs with both values.
inline std::string position_difference(const Position& a, const Position& b) {
    auto differ = [](const std::string& field, auto x, auto y) {
        return field + ": " + std::to_string(x) + " vs " + std::to_string(y);
    };
    for (int c = 0; c < 2; c++)
        if (a.colour_bb[c] != b.colour_bb[c])
            return differ("colour_bb[" + std::to_string(c) + "]", a.colour_bb[c], b.colour_bb[c]);
    for (int t = 0; t < 6; t++)
        if (a.type_bb[t] != b.type_bb[t])
            return differ("type_bb[" + std::to_string(t) + "]", a.type_bb[t], b.type_bb[t]);
    for (int s = 0; s < 64; s++)
        if (a.board[s] != b.board[s]) return differ("board[" + square_name(s) + "]", a.board[s], b.board[s]);
    for (int c = 0; c < 2; c++) {
        const std::string colour = c == WHITE ? "[WHITE]" : "[BLACK]";
        if (a.king_square[c] != b.king_square[c])
            return differ("king_square" + colour, a.king_square[c], b.king_square[c]);
        if (a.material[c] != b.material[c]) return differ("material" + colour, a.material[c], b.material[c]);
        if (a.pst_sum[c] != b.pst_sum[c]) return differ("pst_sum" + colour, a.pst_sum[c], b.pst_sum[c]);
    }
    if (a.side != b.side) return differ("side", a.side, b.side);
    if (a.castle_rights != b.castle_rights) return differ("castle_rights", a.castle_rights, b.castle_rights);
    if (a.ep_square != b.ep_square) return differ("ep_square", a.ep_square, b.ep_square);
    if (a.reversible_count != b.reversible_count)
        return differ("reversible_count", a.reversible_count, b.reversible_count);
    if (a.key_count != b.key_count) return differ("key_count", a.key_count, b.key_count);
    if (a.key != b.key) return differ("key", a.key, b.key);
    for (int i = 0; i < a.key_count && i < KEY_HISTORY_SIZE; i++)
        if (a.key_history[i] != b.key_history[i])
            return differ("key_history[" + std::to_string(i) + "]", a.key_history[i], b.key_history[i]);
    return "";
}

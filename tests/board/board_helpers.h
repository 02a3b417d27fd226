// Small helpers shared by the board and move-generation tests: square and move
// text, positions from FEN, field-by-field comparison and a walk over the legal
// move tree. The tables are built by the environment in tables_init.cpp.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/make_move.h"
#include "board/position.h"
#include "movegen/movegen.h"
#include "movegen/perft.h"

namespace board_test {

inline int square_of(const char* text) { return (text[1] - '1') * 8 + (text[0] - 'a'); }

inline std::string square_name(int s) {
    if (s == NO_SQUARE) return "-";
    return {char('a' + square_file(s)), char('1' + square_rank(s))};
}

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

// Coordinate text, with the promotion letter, and the kind for the two special
// moves the coordinates do not show: "e7e8q", "f5e6(ep)", "e1g1(castle)".
inline std::string move_text(Move m) {
    std::string text = square_name(move_from(m)) + square_name(move_to(m));
    switch (move_kind(m)) {
        case CASTLE: return text + "(castle)";
        case EN_PASSANT: return text + "(ep)";
        case DOUBLE_STEP: return text + "(double)";
        case PROMOTE_KNIGHT: return text + "n";
        case PROMOTE_BISHOP: return text + "b";
        case PROMOTE_ROOK: return text + "r";
        case PROMOTE_QUEEN: return text + "q";
        default: return text;
    }
}

inline std::string moves_text(const Move* begin, const Move* end) {
    std::string text;
    for (const Move* m = begin; m < end; m++) {
        if (!text.empty()) text += ' ';
        text += move_text(*m);
    }
    return text;
}

inline std::string moves_text(const std::vector<Move>& moves) {
    return moves_text(moves.data(), moves.data() + moves.size());
}

// Move code from coordinate text and a kind: code("e1g1", CASTLE).
inline Move code(const char* text, int kind = NORMAL) {
    return make_move_code(square_of(text), square_of(text + 2), kind);
}

inline Position position_of(const char* fen) {
    Position pos;
    std::memset(&pos, 0, sizeof pos);
    EXPECT_TRUE(set_position(pos, fen)) << "refused: " << fen;
    return pos;
}

inline std::vector<Move> captures_of(const Position& pos) {
    Move list[MAX_MOVES];
    return {list, generate_captures(pos, list)};
}

inline std::vector<Move> quiet_moves_of(const Position& pos) {
    Move list[MAX_MOVES];
    const Move* end = generate_quiet_moves(pos, list);
    std::vector<Move> moves;
    for (const Move* m = list; m < end; m++) moves.push_back(*m);
    return moves;
}

// Captures first, then quiet moves, each in generation order.
inline std::vector<Move> pseudo_legal_moves(const Position& pos) {
    Move list[MAX_MOVES];
    const Move* end = generate_quiet_moves(pos, generate_captures(pos, list));
    std::vector<Move> moves;
    for (const Move* m = list; m < end; m++) moves.push_back(*m);
    return moves;
}

// The generated move that coordinate text such as "e7e8q" names, 0 if none.
inline Move find_move(const Position& pos, const char* text) {
    const int promotion = text[4] == 'q'   ? PROMOTE_QUEEN
                          : text[4] == 'r' ? PROMOTE_ROOK
                          : text[4] == 'b' ? PROMOTE_BISHOP
                          : text[4] == 'n' ? PROMOTE_KNIGHT
                                           : 0;
    for (Move m : pseudo_legal_moves(pos)) {
        if (move_from(m) != square_of(text) || move_to(m) != square_of(text + 2)) continue;
        if ((is_promotion(m) ? move_kind(m) : 0) == promotion) return m;
    }
    return 0;
}

// The engine's own legality test, under the name the perft test still uses.
using ::mover_left_in_check;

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

// Calls visit(pos, path) for every position reached by legal moves within depth
// plies, the root included; path holds the moves from the root.
template <class Visit>
void walk_legal_tree(Position& pos, int depth, Visit&& visit, std::vector<Move>& path) {
    visit(static_cast<const Position&>(pos), static_cast<const std::vector<Move>&>(path));
    if (depth == 0) return;
    for_each_legal_move(pos, [&](Move m) {
        path.push_back(m);
        walk_legal_tree(pos, depth - 1, visit, path);
        path.pop_back();
    });
}

template <class Visit>
void walk_legal_tree(Position& pos, int depth, Visit&& visit) {
    std::vector<Move> path;
    walk_legal_tree(pos, depth, visit, path);
}

struct NamedFen {
    const char* name;
    const char* fen;
};

// The six positions whose perft counts are published; between them they hold
// every kind of move, castling both ways for both colours and capture-promotions.
constexpr NamedFen PERFT_POSITIONS[] = {
    {"initial", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"},
    {"rook endgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"},
    {"promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1"},
    {"knight on f2", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8"},
    {"symmetric middlegame", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10"},
};

inline std::string path_text(const std::vector<Move>& path) { return path.empty() ? "(root)" : moves_text(path); }

}  // namespace board_test

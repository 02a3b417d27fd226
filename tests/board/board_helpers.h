// Helpers of the board and move-generation tests beyond the shared fixtures:
// square sets and move lists as text, the generators' lists, and a walk over
// the legal move tree.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/make_move.h"
#include "board/position.h"
#include "fixtures.h"
#include "movegen/movegen.h"
#include "movegen/perft.h"

namespace board_test {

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
    const int promotion = promotion_kind_of_letter(text[4]);
    for (Move m : pseudo_legal_moves(pos)) {
        if (move_from(m) != square_of(text) || move_to(m) != square_of(text + 2)) continue;
        if ((is_promotion(m) ? move_kind(m) : NORMAL) == promotion) return m;
    }
    return 0;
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
    {"kiwipete", KIWIPETE},
    {"rook endgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"},
    {"promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1"},
    {"knight on f2", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8"},
    {"symmetric middlegame", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10"},
};

inline std::string path_text(const std::vector<Move>& path) { return path.empty() ? "(root)" : moves_text(path); }

}  // namespace board_test

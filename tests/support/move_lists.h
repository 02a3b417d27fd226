// The moves of a position as the tests see them: the generators' lists, moves
// as text, the generated move a text names, and a walk over the legal move tree.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "board/position.h"
#include "fixtures.h"
#include "movegen/movegen.h"
#include "movegen/perft.h"

// Coordinate text written without the engine's writer: "e2e4", "e7e8q".
inline std::string move_text(Move m) {
    std::string text = square_name(move_from(m)) + square_name(move_to(m));
    if (is_promotion(m)) text += PIECE_LETTERS[make_piece(promotion_type(m), BLACK)];
    return text;
}

// Coordinate text with the kinds the coordinates do not show: "f5e6(ep)",
// "e1g1(castle)", "e2e4(double)".
inline std::string move_code_text(Move m) {
    switch (move_kind(m)) {
        case CASTLE: return move_text(m) + "(castle)";
        case EN_PASSANT: return move_text(m) + "(ep)";
        case DOUBLE_STEP: return move_text(m) + "(double)";
        default: return move_text(m);
    }
}

inline std::string moves_text(const std::vector<Move>& moves) {
    std::string text;
    for (Move m : moves) {
        if (!text.empty()) text += ' ';
        text += move_code_text(m);
    }
    return text;
}

inline std::string path_text(const std::vector<Move>& path) { return path.empty() ? "(root)" : moves_text(path); }

inline std::vector<Move> captures_of(const Position& pos) {
    Move list[MAX_MOVES];
    return {list, generate_captures(pos, list)};
}

inline std::vector<Move> quiet_moves_of(const Position& pos) {
    Move list[MAX_MOVES];
    return {list, generate_quiet_moves(pos, list)};
}

// Captures first, then quiet moves, each in generation order.
inline std::vector<Move> pseudo_legal_moves(const Position& pos) {
    Move list[MAX_MOVES];
    return {list, generate_quiet_moves(pos, generate_captures(pos, list))};
}

// The generated move whose coordinate text is text ("e1g1", "e7e8q"), 0 if none.
inline Move find_move(const Position& pos, std::string_view text) {
    for (Move m : pseudo_legal_moves(pos))
        if (move_text(m) == text) return m;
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

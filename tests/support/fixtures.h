// What the in-process tests are written in: positions from FEN (the tables are
// built before any test, by tables_environment.cpp), move codes and squares
// from coordinate text, a field-by-field comparison of positions, and the
// positions several tests share.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/position.h"
#include "position_difference.h"

// Positions with published perft counts, beside the engine's START_FEN. Kiwipete
// holds castling both ways for both colours, pins, en passant after a double
// step and captures everywhere: the position that exercises the most rules at once.
constexpr const char KIWIPETE[] = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
constexpr const char ROOK_ENDGAME[] = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1";
constexpr const char PROMOTIONS[] = "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1";
constexpr const char KNIGHT_ON_F2[] = "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8";
constexpr const char SYMMETRIC_MIDDLEGAME[] =
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10";

constexpr const char AFTER_E4[] = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1";
constexpr const char FOOLS_MATE[] = "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3";
constexpr const char STALEMATE[] = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";

struct NamedFen {
    const char* name;
    const char* fen;
};

// The six positions with published perft counts; between them they hold every
// kind of move, castling both ways for both colours and capture-promotions.
constexpr NamedFen PERFT_POSITIONS[] = {
    {"initial", START_FEN},     {"kiwipete", KIWIPETE},         {"rook endgame", ROOK_ENDGAME},
    {"promotions", PROMOTIONS}, {"knight on f2", KNIGHT_ON_F2}, {"symmetric middlegame", SYMMETRIC_MIDDLEGAME},
};

// Composed boards whose first iteration runs for seconds or for good, far past
// the bound beyond which it is polled: crowded with queens and captures.
struct CrowdedBoard {
    const char* fen;
    bool root_move_finishes;  // whether a root move finishes within the bound
};
constexpr CrowdedBoard CROWDED_BOARDS[] = {
    {"QQQQQQQQ/QQPQQQQK/8/8/8/8/qqqqqqqk/qqqqqqqq w - -", false},
    {"qqqqkqqq/qqqqqqqq/8/8/8/8/QQQQQQQQ/QQQQKQQQ w - -", false},
    {"rnbqkbnr/qqqqqqqq/8/8/8/8/QQQQQQQQ/RNBQKBNR b - -", false},
    {"rnbqkbnr/qqqq1qqq/4q3/8/8/4Q3/QQQQ1QQQ/RNBQKBNR w - -", false},  // nine queens a side
    {"qqqqkqqq/8/1q5q/8/8/6QQ/8/QQQQKQQQ w - -", true},                // nine queens a side
};

// The position of fen, every field set even where set_position leaves scratch.
inline Position position_of(const char* fen) {
    Position pos;
    std::memset(&pos, 0, sizeof pos);
    EXPECT_TRUE(set_position(pos, fen)) << "refused: " << fen;
    return pos;
}

inline int square_of(const char* text) { return square_of_text(text); }

// Move code from coordinate text and a kind, built without the engine's reader:
// mv("e2e4"), mv("e1g1", CASTLE).
inline Move mv(const char* text, int kind = NORMAL) {
    return make_move_code(square_of(text), square_of(text + 2), kind);
}

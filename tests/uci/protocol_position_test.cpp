// The position command seen through the search: the position a "go" searches
// after each kind of "position" line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine_process.h"
#include "game_board.h"
#include "search_output.h"

namespace {

// Longer than 79 characters with its move counters.
constexpr const char* LONG_FEN = "r1b1k1n1/1p1p1p1p/p1p1p1p1/1n1b1q1r/R1B1Q1N1/1P1P1P1P/P1P1P1P1/1N1B1K1R w - - 10 20";

// Searches with a spent clock; the answer must be legal in the position the
// engine should hold.
void search_expecting(EngineProcess& e, const char* fen, const std::vector<std::string>& moves) {
    Position pos;
    ASSERT_TRUE(board_after(pos, fen, moves));
    std::vector<std::string> lines;
    ASSERT_TRUE(run_search(e, "go wtime 100 btime 100", lines, 5000));
    expect_sound_answer(lines, pos);
}

// In every case a move played too many or too few would leave the other side
// to move, or another position, so the bestmove would not be legal.
TEST(ProtocolPosition, MoveListsArePlayedUpToTheFirstRefusedMove) {
    struct Case {
        std::string command;
        const char* fen;
        std::vector<std::string> played;
    };
    const Case cases[] = {
        {"position startpos moves e2e4 e7e5", START_FEN, {"e2e4", "e7e5"}},
        {"position startpos moves e2e4", START_FEN, {"e2e4"}},
        {"position   startpos   moves   e2e4   e7e5   g1f3  ", START_FEN, {"e2e4", "e7e5", "g1f3"}},
        {"position startpos moves", START_FEN, {}},
        {"position", START_FEN, {}},
        // A first word other than "fen" is the start position, and the moves
        // follow only when the next word is "moves".
        {"position moves e2e4", START_FEN, {}},
        {"position xyzzy moves e2e4", START_FEN, {"e2e4"}},
        {"position startpos extra moves e2e4", START_FEN, {}},
        {std::string("position fen ") + AFTER_E4 + " moves e7e5", AFTER_E4, {"e7e5"}},
        {"position fen rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - moves e7e5", AFTER_E4, {"e7e5"}},
        {"position fen  rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR   b   KQkq   e3   0   1", AFTER_E4, {}},
        {std::string("position fen ") + LONG_FEN + " moves g4e3", LONG_FEN, {"g4e3"}},
        // A refused move ends the list there.
        {"position startpos moves e2e4 e2e4 d7d5", START_FEN, {"e2e4"}},  // from an empty square
        {"position startpos moves e7e5 e2e4", START_FEN, {}},             // a piece of the side not to move
        {"position startpos moves d1d2", START_FEN, {}},                  // onto its own piece
        {"position startpos moves g1f3 g8f6 e1g1 b8c6", START_FEN, {"g1f3", "g8f6"}},  // castling through a piece
        {"position startpos moves g1f3 a7a6 f2f4", START_FEN, {"g1f3", "a7a6"}},       // double step over a piece
        {"position startpos moves e2e4 z9z9 e7e5", START_FEN, {"e2e4"}},
        {"position startpos moves e2e4 e7e9 e7e5", START_FEN, {"e2e4"}},
        {"position startpos moves e2e4 e7", START_FEN, {"e2e4"}},
        // Castling without the right; the king onto its own rook; into check; a
        // pinned piece; a reply that leaves the check standing.
        {"position fen 4k3/8/8/8/8/8/8/4K2R w - - 0 1 moves e1g1", "4k3/8/8/8/8/8/8/4K2R w - - 0 1", {}},
        {"position fen 4k3/8/8/8/8/8/8/4K2R w K - 0 1 moves e1h1", "4k3/8/8/8/8/8/8/4K2R w K - 0 1", {}},
        {"position fen 4k3/3r4/8/8/8/8/8/4K3 w - - 0 1 moves e1d1", "4k3/3r4/8/8/8/8/8/4K3 w - - 0 1", {}},
        {"position fen 4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1 moves e2d3", "4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1", {}},
        {"position fen 4k3/7p/8/8/8/8/8/R3K3 w - - 0 1 moves a1a8 h7h6", "4k3/7p/8/8/8/8/8/R3K3 w - - 0 1", {"a1a8"}},
    };
    ScopedEngine s;
    ASSERT_TRUE(engine_start(s.e));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(engine_send(s.e, "position startpos"));
        ASSERT_TRUE(engine_send(s.e, c.command));
        search_expecting(s.e, c.fen, c.played);
    }
    ASSERT_TRUE(engine_send(s.e, "quit"));
    EXPECT_EQ(engine_wait_exit(s.e, 2000), 0);
}

// A refused FEN leaves the position as it was, and its move list is not played.
TEST(ProtocolPosition, RefusedFenKeepsThePreviousPosition) {
    const char* const fens[] = {
        "",
        "8/8/8/8/8/8/8/8 w - - 0 1",                    // no king
        "4k3/8/8/8/8/8/8/4KK2 w - - 0 1",               // two white kings
        "8/8/8/8/8/8/8/4K3 w - - 0 1",                  // no black king
        "4k3/8/8/8/8/8/8 w - - 0 1",                    // seven ranks
        "4k3/8/8/8/8/8/8/4K3/8 w - - 0 1",              // nine ranks
        "4k4/8/8/8/8/8/8/4K3 w - - 0 1",                // nine files
        "4k3/8/8/8/8/8/8/4K2 w - - 0 1",                // seven files
        "4k3/8/8/8/8/8/8/4K13 w - - 0 1",               // a run past the edge
        "4k3/8/8/8/8/8/8/4X3 w - - 0 1",                // unknown letter
        "4k3/8/8/8/8/PPPPPPPP/PPPPPPPP/4K3 w - - 0 1",  // seventeen white pieces
        "4k3/8/8/8/8/8/8/4R1K1 w - - 0 1",              // black, not to move, stands in check
    };
    ScopedEngine s;
    ASSERT_TRUE(engine_start(s.e));
    for (const char* fen : fens) {
        const std::string command = std::string("position fen ") + fen + " moves e7e5";
        SCOPED_TRACE(command);
        ASSERT_TRUE(engine_send(s.e, "position startpos moves e2e4"));
        ASSERT_TRUE(engine_send(s.e, command));
        search_expecting(s.e, START_FEN, {"e2e4"});
    }
    ASSERT_TRUE(engine_send(s.e, "quit"));
    EXPECT_EQ(engine_wait_exit(s.e, 2000), 0);
}

// Castling, en passant and promotion texts build the moves they name: each
// resulting position has a mate in one, or is mate or stalemate, only when the
// move was read right.
TEST(ProtocolPosition, SpecialMoveTextsBuildTheirMoves) {
    struct Case {
        std::string command;
        std::vector<std::string> bests;  // "0000" when the side to move has no move
        int mate;                        // the mate score expected, 0 for none
    };
    const std::string promote = "position fen 7k/4P3/6K1/8/8/8/8/8 w - - 0 1";
    const Case cases[] = {
        // The rook comes to f1 with the king: Rf8 mates.
        {"position fen 7k/p5pp/8/8/8/8/8/4K2R w K - 0 1 moves e1g1 a7a6", {"f1f8"}, 1},
        // Black castles long: Rd1 mates.
        {"position fen r3k3/8/8/8/8/8/PP5P/K7 b q - 0 1 moves e8c8 h2h3", {"d8d1"}, 1},
        // e5xd6 en passant takes the d5 pawn, black's last mobile unit: stalemate.
        {"position fen k7/2Kp4/1P6/4P3/8/8/8/8 b - - 0 1 moves d7d5 e5d6", {"0000"}, 0},
        {promote, {"e7e8q", "e7e8r"}, 1},
        {promote + " moves e7e8q", {"0000"}, 0},
        {promote + " moves e7e8r", {"0000"}, 0},
        {promote + " moves e7e8n", {"h8g8"}, 0},
        {promote + " moves e7e8b", {"h8g8"}, 0},
        // A capital letter is no promotion letter: a plain pawn move, played.
        {promote + " moves e7e8Q", {"h8g8"}, 0},
        {promote + " moves e7e8", {"h8g8"}, 0},
    };
    ScopedEngine s;
    ASSERT_TRUE(engine_start(s.e));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        std::vector<std::string> lines;
        ASSERT_TRUE(run_search(s.e, c.command + "\ngo wtime 100 btime 100", lines, 5000));
        SearchAnswer a;
        EXPECT_EQ(check_search_answer(lines, a), "");
        EXPECT_TRUE(std::count(c.bests.begin(), c.bests.end(), a.best)) << "bestmove " << a.best;
        if (c.mate != 0) {
            ASSERT_FALSE(a.infos.empty());
            EXPECT_EQ(a.infos.back().score_kind, "mate");
            EXPECT_EQ(a.infos.back().score, c.mate);
        }
    }
    ASSERT_TRUE(engine_send(s.e, "quit"));
    EXPECT_EQ(engine_wait_exit(s.e, 2000), 0);
}

}  // namespace

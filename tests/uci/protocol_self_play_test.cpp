// A whole game between two processes of the program on a short clock, relayed
// the way a match manager does it, with every move checked by the board code.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine_process.h"
#include "game_board.h"
#include "search_output.h"

namespace {

constexpr int START_CLOCK_MS = 1000;
constexpr int INCREMENT_MS = 10;
constexpr int MAX_PLIES = 200;
// What a match manager allows beyond the clock for the pipe and a busy machine:
// at a few milliseconds a move late in the game, a loaded two-core machine can
// deliver the move that late; an engine that ignores its clock overshoots by far more.
constexpr int TIME_MARGIN_MS = 50;

TEST(ProtocolSelfPlay, TwoProcessesPlayAGameOnAShortClock) {
    ScopedEngine players[2];
    for (ScopedEngine& p : players) {
        ASSERT_TRUE(engine_start(p.e));
        std::vector<std::string> lines;
        ASSERT_TRUE(engine_send(p.e, "uci"));
        ASSERT_TRUE(engine_read_until(p.e, "uciok", lines, 2000));
        ASSERT_TRUE(engine_send(p.e, "ucinewgame"));
        ASSERT_TRUE(engine_send(p.e, "isready"));
        ASSERT_TRUE(engine_read_until(p.e, "readyok", lines, 2000));
    }

    Position pos = position_of(START_FEN);
    std::vector<uint64_t> keys = {pos.key};
    std::string moves;
    int clock[2] = {START_CLOCK_MS, START_CLOCK_MS};
    std::string result = "200 plies";

    for (int ply = 0; ply < MAX_PLIES; ply++) {
        if (legal_moves(pos).empty()) {
            result = is_attacked(pos, pos.king_square[pos.side], pos.side ^ 1) ? "checkmate" : "stalemate";
            break;
        }
        if (std::count(keys.begin(), keys.end(), pos.key) >= 3) {
            result = "threefold repetition";
            break;
        }
        if (pos.reversible_count >= 100) {
            result = "fifty-move rule";
            break;
        }

        const int side = pos.side;
        EngineProcess& e = players[side].e;
        SCOPED_TRACE("ply " + std::to_string(ply) + ", position startpos moves" + moves);
        ASSERT_TRUE(engine_send(e, "position startpos" + (moves.empty() ? "" : " moves" + moves)));
        const std::string go = "go wtime " + std::to_string(clock[0]) + " btime " + std::to_string(clock[1]) +
                               " winc " + std::to_string(INCREMENT_MS) + " binc " + std::to_string(INCREMENT_MS);
        std::vector<std::string> lines;
        const long long started = monotonic_ms();
        ASSERT_TRUE(run_search(e, go, lines, clock[side] + 2000)) << "no bestmove";
        clock[side] -= int(monotonic_ms() - started);
        ASSERT_GE(clock[side], -TIME_MARGIN_MS) << "lost on time";
        if (clock[side] < 0) clock[side] = 0;
        clock[side] += INCREMENT_MS;

        SearchAnswer a;
        ASSERT_EQ(check_search_answer(lines, a), "");
        for (const InfoLine& info : a.infos) EXPECT_EQ(first_illegal_move(pos, info.pv), "") << "depth " << info.depth;
        ASSERT_TRUE(play_move_text(pos, a.best)) << "illegal bestmove " << a.best;
        moves += " " + a.best;
        keys.push_back(pos.key);
    }

    for (ScopedEngine& p : players) {
        ASSERT_TRUE(engine_send(p.e, "quit"));
        EXPECT_EQ(engine_wait_exit(p.e, 2000), 0);
    }
    RecordProperty("game_end", result);
    RecordProperty("plies", int(keys.size()) - 1);
    RecordProperty("clocks_ms", std::to_string(clock[0]) + " " + std::to_string(clock[1]));
}

}  // namespace

// The search as the program shows it: info lines, bestmove, the clock, and the
// lines that reach it while it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine_process.h"
#include "game_board.h"
#include "search_output.h"
#include "uci/input.h"

namespace {

constexpr const char* BACK_RANK_MATE_IN_ONE = "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1";
constexpr const char* MATED_IN_ONE = "7k/8/6K1/8/8/8/8/R7 b - - 0 1";
constexpr const char* CHECKMATED = "R5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1";

// A budget of 0: depth 1 completes and the first poll ends the search.
constexpr const char* SPENT_CLOCK = "go wtime 100 btime 100";

struct GamePosition {
    const char* fen;
    std::vector<std::string> moves;
};

std::string position_line(const GamePosition& s) {
    std::string line = std::string("position fen ") + s.fen;
    if (!s.moves.empty()) {
        line += " moves";
        for (const std::string& m : s.moves) line += " " + m;
    }
    return line;
}

Position board_of(const GamePosition& s) {
    Position pos;
    EXPECT_TRUE(board_after(pos, s.fen, s.moves)) << position_line(s);
    return pos;
}

long long deepest_nodes(const SearchAnswer& a) {
    long long n = 0;
    for (const InfoLine& info : a.infos) n = std::max(n, info.nodes);
    return n;
}

bool has_completed_depth_one(const SearchAnswer& a) {
    return a.iterations.size() >= 2 && !a.infos.empty() && a.infos.front().depth == 1;
}

void expect_quit(EngineProcess& e) {
    EXPECT_TRUE(engine_send(e, "quit"));
    EXPECT_EQ(engine_wait_exit(e, 2000), 0);
}

TEST(ProtocolSearch, AnswersFollowTheInfoFormat) {
    const GamePosition setups[] = {
        {START_FEN, {}},
        {START_FEN, {"e2e4", "e7e5", "g1f3"}},
        {KIWIPETE, {}},
        {ROOK_ENDGAME, {}},
    };
    ScopedEngine s;
    ASSERT_TRUE(engine_start(s.e));
    for (const GamePosition& setup : setups) {
        SCOPED_TRACE(position_line(setup));
        std::vector<std::string> lines;
        ASSERT_TRUE(run_search(s.e, position_line(setup) + "\n" + SPENT_CLOCK, lines, 5000));
        EXPECT_EQ(lines.front(), "info depth 1");
        const SearchAnswer a = expect_sound_answer(lines, board_of(setup));
        EXPECT_TRUE(has_completed_depth_one(a));
        for (const InfoLine& info : a.infos) EXPECT_EQ(info.score_kind, "cp");
    }
    expect_quit(s.e);
}

// The first iteration is never polled; the first poll after it reads the
// "stop" that came with the "go", at the 4096th node. No "position" is sent:
// the program starts in the initial position and every search gives it back.
TEST(ProtocolSearch, StopWrittenWithGoEndsTheSearchAtTheFirstPoll) {
    const char* const gos[] = {"go", "go infinite", "go ponder", "go depth 40", "go wtime 600000 btime 600000"};
    ScopedEngine s;
    ASSERT_TRUE(engine_start(s.e));
    for (const char* go : gos) {
        SCOPED_TRACE(go);
        std::vector<std::string> lines;
        const long long started = monotonic_ms();
        ASSERT_TRUE(run_search(s.e, std::string(go) + "\nstop", lines, 5000));
        EXPECT_LT(monotonic_ms() - started, 2000);
        const SearchAnswer a = expect_sound_answer(lines, board_of({START_FEN, {}}));
        EXPECT_TRUE(has_completed_depth_one(a));
        EXPECT_LT(deepest_nodes(a), 4096);
        // Nothing is left over to be read as a command.
        EXPECT_TRUE(engine_expect_silence(s.e, 50));
    }
    expect_quit(s.e);
}

TEST(ProtocolSearch, MateScoresCountMovesToMate) {
    struct Case {
        const char* fen;
        const char* best;
        const char* ponder;
        int mate;
    };
    const Case cases[] = {
        {BACK_RANK_MATE_IN_ONE, "d1d8", "", 1},  // a one-move line: no ponder move
        {MATED_IN_ONE, "h8g8", "a1a8", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        ScopedEngine s;
        ASSERT_TRUE(engine_start(s.e));
        std::vector<std::string> lines;
        ASSERT_TRUE(run_search(s.e, std::string("position fen ") + c.fen + "\n" + SPENT_CLOCK, lines, 5000));
        const SearchAnswer a = expect_sound_answer(lines, board_of({c.fen, {}}));
        EXPECT_EQ(a.best, c.best);
        EXPECT_EQ(a.ponder, c.ponder);
        EXPECT_EQ(lines.back(),
                  std::string("bestmove ") + c.best + (*c.ponder ? std::string(" ponder ") + c.ponder : ""));
        ASSERT_FALSE(a.infos.empty());
        EXPECT_EQ(a.infos.back().score_kind, "mate");
        EXPECT_EQ(a.infos.back().score, c.mate);
        for (const InfoLine& info : a.infos) {
            if (info.score_kind != "mate") continue;
            EXPECT_EQ(info.score, c.mate) << "depth " << info.depth;
        }
        expect_quit(s.e);
    }
}

// Fifty rounds of a queen and king shuffling out and back: 200 reversible
// plies, every key kept. The root's own repetitions are no draw, and the
// lines that avoid repeating still win the queen's worth.
TEST(ProtocolSearch, LongReversibleRunStillScoresTheQueen) {
    GamePosition run{"4k3/8/8/8/8/8/8/3QK3 w - - 0 1", {}};
    for (int round = 0; round < 50; round++)
        for (const char* m : {"d1a4", "e8e7", "a4d1", "e7e8"}) run.moves.push_back(m);
    const Position pos = board_of(run);
    ASSERT_EQ(pos.reversible_count, 200);
    ASSERT_EQ(pos.key_count, pos.reversible_count) << "every key of the run is kept";
    const std::string line = position_line(run);
    ASSERT_LT(line.size(), size_t(LINE_SIZE)) << "the command must fit the engine's line";

    ScopedEngine s;
    ASSERT_TRUE(engine_start(s.e));
    std::vector<std::string> lines;
    ASSERT_TRUE(run_search(s.e, line + "\n" + SPENT_CLOCK, lines, 5000));
    const SearchAnswer a = expect_sound_answer(lines, pos);
    EXPECT_EQ(a.best, "d1d4");
    ASSERT_FALSE(a.infos.empty());
    EXPECT_EQ(a.infos.back().score_kind, "cp");
    EXPECT_EQ(a.infos.back().score, 1009) << "a queen up, not a draw";
    expect_quit(s.e);
}

// With no legal move the answer is the null move, never the line of an
// earlier search, and each iteration ends at once.
TEST(ProtocolSearch, RootWithoutLegalMoveAnswersNullMove) {
    const char* const gos[] = {"go wtime 1000 btime 1000", "go infinite", "go"};
    for (const char* fen : {CHECKMATED, STALEMATE}) {
        ScopedEngine s;
        ASSERT_TRUE(engine_start(s.e));
        for (const char* go : gos) {
            SCOPED_TRACE(std::string(fen) + " / " + go);
            std::vector<std::string> lines;
            ASSERT_TRUE(run_search(s.e, std::string("position startpos\n") + SPENT_CLOCK, lines, 5000));
            lines.clear();
            const long long started = monotonic_ms();
            ASSERT_TRUE(run_search(s.e, std::string("position fen ") + fen + "\n" + go, lines, 5000));
            EXPECT_LT(monotonic_ms() - started, 2000);
            const SearchAnswer a = expect_sound_answer(lines, board_of({fen, {}}));
            EXPECT_TRUE(a.infos.empty()) << "only \"info depth\" lines";
            EXPECT_EQ(lines.back(), "bestmove 0000");
        }
        expect_quit(s.e);
    }
}

// The budget comes from the clock of the side to move only. A search with a
// budget of 0 ends at the first poll after depth 1.
TEST(ProtocolSearch, ClockedSearchEndsWhenItsBudgetIsSpent) {
    struct Case {
        GamePosition setup;
        const char* go;
        int budget_ms;
    };
    const GamePosition white = {START_FEN, {}}, black = {START_FEN, {"e2e4"}};
    const Case cases[] = {
        {white, "go wtime 100 btime 100", 0},
        {white, "go wtime 300 btime 100000", 0},
        {black, "go wtime 100000 btime 100 binc 0", 0},
        {white, "go wtime 0 btime 0", 0},
        {white, "go wtime -5 wtime 100 btime 100000", 0},  // the last value counts
        {white, "go wtime 4000 btime 4000", 90},
        {black, "go wtime 100000 btime 4000", 90},
        {white, "go wtime 100 winc 200 btime 100", 90},  // the time left caps the share
        {white, "go wtime 200 btime 200 movestogo 1", 170},
        {white, "go wtime 4000 btime 4000 movestogo 0", 90},  // as if not given
        {white, "go wtime 4000 btime 4000 movestogo -7", 90},
    };
    ScopedEngine s;
    ASSERT_TRUE(engine_start(s.e));
    ASSERT_TRUE(engine_wait_ready(s.e));
    for (const Case& c : cases) {
        SCOPED_TRACE(position_line(c.setup) + " / " + c.go);
        std::vector<std::string> lines;
        ASSERT_TRUE(engine_send(s.e, position_line(c.setup)));
        const long long started = monotonic_ms();
        ASSERT_TRUE(run_search(s.e, c.go, lines, 5000));
        const long long took = monotonic_ms() - started;
        const SearchAnswer a = expect_sound_answer(lines, board_of(c.setup));
        EXPECT_TRUE(has_completed_depth_one(a));
        // Both clocks count whole milliseconds.
        EXPECT_GE(took, c.budget_ms - 2);
        EXPECT_LT(took, c.budget_ms + 1000);
        if (c.budget_ms == 0) {
            EXPECT_LT(deepest_nodes(a), 4096);
        }
    }
    expect_quit(s.e);
}

// On crowded composed boards the first iteration runs for seconds or for good;
// past its bound it hears the clock and "stop" as later iterations do, and the
// answer is a legal move. The engine goes on from where it was: the second
// search of a board has no "position" before it, and a search of the initial
// position after them all prints a fresh engine's lines.
TEST(ProtocolSearch, CrowdedBoardsStillHearTheClockAndStop) {
    // The bound is reached in tens of milliseconds by a release build on an idle
    // machine; the 32-bit program on a busy one takes several times that, and
    // an emulator or the sanitizers several times more. A hang takes seconds.
    const long long allowance = program_slowed(engine_program()) ? 1500 : 500;
    ScopedEngine s;
    ASSERT_TRUE(engine_start(s.e));
    ASSERT_TRUE(engine_wait_ready(s.e));
    for (const CrowdedBoard& board : CROWDED_BOARDS) {
        SCOPED_TRACE(board.fen);
        const Position pos = board_of({board.fen, {}});
        std::vector<std::string> lines;
        ASSERT_TRUE(engine_send(s.e, std::string("position fen ") + board.fen));
        const long long started = monotonic_ms();
        ASSERT_TRUE(run_search(s.e, "go wtime 1000 btime 1000", lines, 5000));
        const long long to_bound = monotonic_ms() - started;
        EXPECT_LT(to_bound, 15 + allowance) << "a budget of 15 ms";
        expect_sound_answer(lines, pos);

        // Before its bound the first iteration hears nothing, so "stop" goes
        // once the bound has surely passed, where a slow build reaches it late.
        lines.clear();
        ASSERT_TRUE(engine_send(s.e, "go infinite"));
        const int before_stop = static_cast<int>(std::max<long long>(300, 2 * to_bound));
        EXPECT_FALSE(engine_read_until(s.e, "bestmove", lines, before_stop)) << "answered before stop";
        ASSERT_TRUE(engine_send(s.e, "stop"));
        const long long stopped = monotonic_ms();
        ASSERT_TRUE(engine_read_until(s.e, "bestmove", lines, 5000));
        EXPECT_LT(monotonic_ms() - stopped, 50);
        expect_sound_answer(lines, pos);
    }

    const std::string initial = std::string("position startpos\n") + SPENT_CLOCK;
    std::vector<std::string> after, fresh;
    ASSERT_TRUE(run_search(s.e, initial, after, 5000));
    ScopedEngine other;
    ASSERT_TRUE(engine_start(other.e));
    ASSERT_TRUE(run_search(other.e, initial, fresh, 5000));
    ASSERT_EQ(after.size(), fresh.size());
    for (size_t i = 0; i < after.size(); i++) EXPECT_EQ(strip_time_field(after[i]), strip_time_field(fresh[i]));
    expect_quit(s.e);
    expect_quit(other.e);
}

// Engines run side by side so that the cases share one wait.
struct RunningSearch {
    RunningSearch(std::string n, GamePosition p) : name(std::move(n)), setup(std::move(p)) {}
    std::string name;
    GamePosition setup;
    std::unique_ptr<ScopedEngine> engine = std::make_unique<ScopedEngine>();
    std::vector<std::string> lines;
};

void start_search(RunningSearch& r, const std::string& go) {
    ASSERT_TRUE(engine_start(r.engine->e));
    ASSERT_TRUE(engine_wait_ready(r.engine->e));
    ASSERT_TRUE(engine_send(r.engine->e, position_line(r.setup)));
    ASSERT_TRUE(engine_send(r.engine->e, go));
}

TEST(ProtocolSearch, SearchWithoutTimeLimitRunsUntilStop) {
    const GamePosition white = {START_FEN, {}}, black = {START_FEN, {"e2e4"}};
    struct Case {
        GamePosition setup;
        const char* go;
    };
    const Case cases[] = {
        {white, "go"},
        {white, "go infinite"},
        {white, "go movetime 50"},
        {white, "go depth 1"},
        {white, "go nodes 100"},
        {white, "go mate 1"},
        {white, "go searchmoves e2e4 a2a3"},
        {white, "go btime 100 binc 0"},
        {black, "go wtime 100 winc 0"},
        {white, "go ponder wtime 100 btime 100"},
        {white, "go wtime 99999999999999999999 btime 99999999999999999999"},
        {white, "go wtime 2000000000 winc 2147483647 movestogo 2147483647"},
        {{KIWIPETE, {}}, "go infinite"},
    };
    std::vector<RunningSearch> runs;
    for (const Case& c : cases) {
        runs.emplace_back(position_line(c.setup) + " / " + c.go, c.setup);
        ASSERT_NO_FATAL_FAILURE(start_search(runs.back(), c.go)) << runs.back().name;
    }
    const long long until = monotonic_ms() + 300;
    for (RunningSearch& r : runs) {
        SCOPED_TRACE(r.name);
        const long long left = std::max(0LL, until - monotonic_ms());
        EXPECT_FALSE(engine_read_until(r.engine->e, "bestmove", r.lines, int(left))) << "answered before stop";
    }
    for (RunningSearch& r : runs) ASSERT_TRUE(engine_send(r.engine->e, "stop"));
    for (RunningSearch& r : runs) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(engine_read_until(r.engine->e, "bestmove", r.lines, 2000));
        const SearchAnswer a = expect_sound_answer(r.lines, board_of(r.setup));
        EXPECT_GE(a.iterations.size(), 2u);
        expect_quit(r.engine->e);
    }
}

// "ponderhit" turns a ponder search into a timed one whose budget counts from
// the "go": spent already, so the search ends at the next poll.
TEST(ProtocolSearch, PonderSearchEndsOnlyAfterPonderhit) {
    RunningSearch spent("budget spent", {START_FEN, {}}), unlimited("no clock", {START_FEN, {}});
    ASSERT_NO_FATAL_FAILURE(start_search(spent, "go ponder wtime 1000 btime 1000"));
    ASSERT_NO_FATAL_FAILURE(start_search(unlimited, "go ponder"));
    EXPECT_FALSE(engine_read_until(spent.engine->e, "bestmove", spent.lines, 300));
    ASSERT_TRUE(engine_send(spent.engine->e, "ponderhit"));
    ASSERT_TRUE(engine_send(unlimited.engine->e, "ponderhit"));
    const long long hit = monotonic_ms();
    ASSERT_TRUE(engine_read_until(spent.engine->e, "bestmove", spent.lines, 2000));
    EXPECT_LT(monotonic_ms() - hit, 1000);
    expect_sound_answer(spent.lines, board_of(spent.setup));

    EXPECT_FALSE(engine_read_until(unlimited.engine->e, "bestmove", unlimited.lines, 200))
        << "without a clock, ponderhit leaves the search unlimited";
    ASSERT_TRUE(engine_send(unlimited.engine->e, "stop"));
    ASSERT_TRUE(engine_read_until(unlimited.engine->e, "bestmove", unlimited.lines, 2000));
    expect_sound_answer(unlimited.lines, board_of(unlimited.setup));
    expect_quit(spent.engine->e);
    expect_quit(unlimited.engine->e);
}

// "stop" during an infinite search, and "ponderhit" during a ponder search
// whose budget is spent, are answered within 50 ms, each caught at whatever
// point of the search it meets. A round over the limit is run once more: a
// busy machine can hold the engine back once, a poll that comes too late
// holds it back every time.
TEST(ProtocolSearch, StopAndPonderhitAreAnsweredWithin50Ms) {
    constexpr long long ANSWER_MS = 50;
    struct Case {
        const char* go;
        const char* command;
    };
    const Case cases[] = {{"go infinite", "stop"}, {"go ponder wtime 1000 btime 1000", "ponderhit"}};
    ScopedEngine s;
    ASSERT_TRUE(engine_start(s.e));
    ASSERT_TRUE(engine_wait_ready(s.e));
    for (const Case& c : cases) {
        std::string answer_times;
        for (int round = 0; round < 5; round++) {
            SCOPED_TRACE(std::string(c.go) + " / " + c.command + ", round " + std::to_string(round));
            long long took = 0;
            for (int attempt = 0; attempt < 2 && (attempt == 0 || took > ANSWER_MS); attempt++) {
                std::vector<std::string> lines;
                ASSERT_TRUE(engine_send(s.e, round % 2 ? "position startpos moves e2e4" : "position startpos"));
                ASSERT_TRUE(engine_send(s.e, c.go));
                ASSERT_FALSE(engine_read_until(s.e, "bestmove", lines, 100 + 20 * round))
                    << "answered before " << c.command;
                const long long sent = monotonic_ms();
                ASSERT_TRUE(engine_send(s.e, c.command));
                ASSERT_TRUE(engine_read_until(s.e, "bestmove", lines, 2000));
                took = monotonic_ms() - sent;
                answer_times += (answer_times.empty() ? "" : attempt ? "/" : " ") + std::to_string(took);
            }
            EXPECT_LE(took, ANSWER_MS);
        }
        RecordProperty(std::string(c.command) + "_answer_ms", answer_times);
    }
    expect_quit(s.e);
}

// During a search one line is read per poll and compared whole: only "stop"
// itself ends it; everything else is dropped and never answered later.
TEST(ProtocolSearch, LinesReadDuringASearchAreDroppedUnlessTheyAreStop) {
    struct Case {
        const char* name;
        std::string line;
        bool stops;
        bool exact = false;  // line holds its own line end and goes as it is
    };
    const bool windows = is_windows_program(engine_program());
    const Case cases[] = {
        {"stop", "stop", true},
        {"stop after a 79-character piece", std::string(79, 'x') + "stop", true},
        {"stop ended by carriage return and newline", "stop\r\n", windows, true},
        {"stop and carriage return ended by both", "stop\r\r\n", false, true},
        {"stop and a space", "stop ", false},
        {"space and stop", " stop", false},
        {"capital Stop", "Stop", false},
        {"stop cut by a 79-character piece", std::string(78, 'x') + "stop", false},
        {"isready", "isready", false},
        {"quit", "quit", false},
        {"uci", "uci", false},
        {"position", "position startpos moves e2e4", false},
        {"go", "go wtime 100 btime 100", false},
        {"ponderhit without ponder", "ponderhit", false},
    };
    std::vector<RunningSearch> runs;
    for (const Case& c : cases) {
        runs.emplace_back(c.name, GamePosition{START_FEN, {}});
        ASSERT_NO_FATAL_FAILURE(start_search(runs.back(), "go infinite")) << c.name;
    }
    // The search is under way, past depth 1, before the line arrives.
    for (RunningSearch& r : runs) ASSERT_TRUE(engine_read_until(r.engine->e, "info depth 3", r.lines, 2000)) << r.name;
    for (size_t i = 0; i < runs.size(); i++) {
        EngineProcess& e = runs[i].engine->e;
        ASSERT_TRUE(cases[i].exact ? engine_write_exact(e, cases[i].line) : engine_send(e, cases[i].line));
    }

    const long long until = monotonic_ms() + 300;
    for (size_t i = 0; i < runs.size(); i++) {
        RunningSearch& r = runs[i];
        SCOPED_TRACE(r.name);
        const long long left = std::max(0LL, until - monotonic_ms());
        const bool answered = engine_read_until(r.engine->e, "bestmove", r.lines, cases[i].stops ? 2000 : int(left));
        EXPECT_EQ(answered, cases[i].stops);
    }
    for (size_t i = 0; i < runs.size(); i++) {
        RunningSearch& r = runs[i];
        SCOPED_TRACE(r.name);
        if (!cases[i].stops) {
            ASSERT_TRUE(engine_send(r.engine->e, "stop"));
            ASSERT_TRUE(engine_read_until(r.engine->e, "bestmove", r.lines, 2000));
        }
        expect_sound_answer(r.lines, board_of(r.setup));
        // The next line read is a command again; a dropped "isready" stays unanswered.
        ASSERT_TRUE(engine_send(r.engine->e, "isready"));
        std::string reply;
        ASSERT_EQ(engine_read_line(r.engine->e, reply, 2000), ReadResult::LINE);
        EXPECT_EQ(reply, "readyok");
        // A dropped "position" left the position as it was.
        std::vector<std::string> again;
        ASSERT_TRUE(run_search(r.engine->e, SPENT_CLOCK, again, 5000));
        expect_sound_answer(again, board_of(r.setup));
        expect_quit(r.engine->e);
    }
}

TEST(ProtocolSearch, EndOfInputDuringASearchEndsWithoutBestmove) {
    for (const char* go : {"go infinite", "go ponder wtime 1000 btime 1000"}) {
        SCOPED_TRACE(go);
        ScopedEngine s;
        ASSERT_TRUE(engine_start(s.e));
        ASSERT_TRUE(engine_send(s.e, go));
        std::vector<std::string> lines;
        ASSERT_TRUE(engine_read_until(s.e, "info depth 3", lines, 2000));
        engine_close_input(s.e);
        EXPECT_EQ(engine_wait_exit(s.e, 2000), 0);
        EXPECT_TRUE(engine_read_to_end(s.e, lines, 1000));
        for (const std::string& line : lines) EXPECT_NE(line.rfind("bestmove", 0), 0u) << line;
    }
}

// The table outlives a search: the same position searched again gets deeper
// within the same 4096 nodes. Emptied, it gives the first search back exactly.
TEST(ProtocolSearch, SecondSearchReusesTheTable) {
    ScopedEngine s;
    ASSERT_TRUE(engine_start(s.e));
    std::vector<std::string> first, second, cleared;
    ASSERT_TRUE(run_search(s.e, std::string("position fen ") + KIWIPETE + "\n" + SPENT_CLOCK, first, 5000));
    ASSERT_TRUE(run_search(s.e, SPENT_CLOCK, second, 5000));
    ASSERT_TRUE(run_search(s.e, std::string("setoption name Clear    Hash\n") + SPENT_CLOCK, cleared, 5000));

    const Position pos = board_of({KIWIPETE, {}});
    const SearchAnswer a = expect_sound_answer(first, pos);
    const SearchAnswer b = expect_sound_answer(second, pos);
    expect_sound_answer(cleared, pos);
    EXPECT_GT(b.iterations.back(), a.iterations.back());

    ASSERT_EQ(cleared.size(), first.size());
    for (size_t i = 0; i < first.size(); i++) EXPECT_EQ(strip_time_field(cleared[i]), strip_time_field(first[i]));
    expect_quit(s.e);
}

}  // namespace

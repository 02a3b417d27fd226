// The perft tool's legal generator and bulk count against the engine's own
// make-and-test perft: the same counts, and at every node the same moves.
#include "perft/bulk_perft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "move_lists.h"
#include "movegen/perft.h"

namespace {

struct PerftCase {
    const char* name;
    const char* fen;
    int depth;
    uint64_t published;  // 0 where no published count is known
};

// The published positions at depths the unit suite runs quickly, and small
// positions that each put one hard case at the root.
const PerftCase CASES[] = {
    {"initial", START_FEN, 4, 197281},
    {"kiwipete", KIWIPETE, 3, 97862},
    {"rook endgame", ROOK_ENDGAME, 5, 674624},
    {"promotions", PROMOTIONS, 4, 422333},
    {"knight on f2", KNIGHT_ON_F2, 3, 62379},
    {"symmetric middlegame", SYMMETRIC_MIDDLEGAME, 3, 89890},
    {"promotions both ways", "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", 4, 182838},
    {"en passant would open the rank to the king", "4k3/8/8/KPp4r/8/8/8/8 w - c6 0 1", 4, 0},
    {"en passant along the pin line", "1b2k3/8/8/3pP3/8/6K1/8/8 w - d6 0 1", 4, 0},
    {"en passant off the pin line", "4k3/6b1/8/3pP3/8/8/1K6/8 w - d6 0 1", 4, 0},
    {"en passant takes the checking pawn", "4k3/8/8/2Pp4/4K3/8/8/8 w - d6 0 1", 4, 0},
    {"en passant leaves a knight's check", "4k3/8/8/2Pp4/8/3K4/8/4n3 w - d6 0 1", 4, 0},
    {"en passant blocks a check along the rank", "4k3/8/r6K/3Pp3/8/8/8/8 w - e6 0 1", 4, 0},
    {"castling onto an attacked square, past an attacked b1", "1r2k1r1/8/8/8/8/8/8/R3K2R w KQ - 0 1", 3, 0},
    {"castling through an attacked square", "2r1k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", 3, 0},
    {"castling both sides, both colours", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 3, 0},
    {"double check: only the king moves", "7k/8/8/8/1bQ5/1N6/8/r3K3 w - - 0 1", 4, 0},
    {"the king cannot step back along the check", "8/8/8/8/r3K3/8/8/7k w - - 0 1", 4, 0},
    {"a piece pinned on each line", "3r4/b5b1/8/k1NPB3/3K1R1r/2R5/8/q7 w - - 0 1", 3, 0},
    {"knight steps that give double check", "4k3/1P6/8/8/4N3/8/1B6/4R1K1 w - - 0 1", 4, 0},
    {"fool's mate", FOOLS_MATE, 1, 0},
    {"stalemate", STALEMATE, 1, 0},
};

TEST(BulkPerftTest, CountsWhatTheEnginesPerftCounts) {
    for (const PerftCase& row : CASES) {
        Position pos = position_of(row.fen);
        const Position root = pos;
        const uint64_t engine = perft(pos, row.depth);
        EXPECT_EQ(bulk_perft(pos, row.depth), engine) << row.name << " depth " << row.depth;
        if (row.published) {
            EXPECT_EQ(engine, row.published) << row.name << " depth " << row.depth;
        }
        EXPECT_EQ(position_difference(pos, root), "") << row.name << ": the bulk count gives the position back";
    }
    Position pos = position_of(START_FEN);
    EXPECT_EQ(bulk_perft(pos, 0), 1u) << "depth 0 counts the root";
}

std::vector<Move> sorted(std::vector<Move> moves) {
    std::sort(moves.begin(), moves.end());
    return moves;
}

// At every node of the tree: the generator's list, as a set, is the engine's
// legal moves, move codes and kinds included, and the count is its length.
void expect_same_moves_below(Position& pos, int depth, const char* name, std::vector<Move>& path, int& failures) {
    std::vector<Move> engine;
    for_each_legal_move(pos, [&](Move m) { engine.push_back(m); });
    Move list[MAX_MOVES];
    const std::vector<Move> generated(list, generate_legal_moves(pos, list));
    if (sorted(generated) != sorted(engine) || count_legal_moves(pos) != int(engine.size())) {
        ADD_FAILURE() << name << " after " << path_text(path) << ":\n  generated " << moves_text(sorted(generated))
                      << "\n  legal     " << moves_text(sorted(engine)) << "\n  counted " << count_legal_moves(pos);
        failures++;
    }
    if (depth == 0 || failures > 0) return;
    for_each_legal_move(pos, [&](Move m) {
        path.push_back(m);
        expect_same_moves_below(pos, depth - 1, name, path, failures);
        path.pop_back();
    });
}

TEST(BulkPerftTest, ListsExactlyTheLegalMovesAtEveryNode) {
    for (const PerftCase& row : CASES) {
        Position pos = position_of(row.fen);
        std::vector<Move> path;
        int failures = 0;
        expect_same_moves_below(pos, std::min(row.depth, 2), row.name, path, failures);
    }
}

}  // namespace

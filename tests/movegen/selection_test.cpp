// The picker's selection must emit exactly what one literal bubble pass per
// move would: highest score first, ties in list order. Checked through the
// picker itself on quiet moves scored by random history, with few distinct
// scores so that ties are common.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "move_lists.h"
#include "movegen/movegen.h"
#include "movegen/picker.h"

namespace {

// The pass as first written: from the end toward next, swapping an entry past
// a strictly lower one, then taking the entry at next.
std::vector<Move> literal_order(std::vector<Move> moves, std::vector<int> scores) {
    std::vector<Move> out;
    for (size_t next = 0; next < moves.size(); next++) {
        for (size_t i = moves.size() - 1; i > next; i--) {
            if (scores[i] > scores[i - 1]) {
                std::swap(scores[i], scores[i - 1]);
                std::swap(moves[i], moves[i - 1]);
            }
        }
        out.push_back(moves[next]);
    }
    return out;
}

TEST(Selection, QuietMovesLeaveInTheOrderOfTheLiteralPass) {
    // No captures in any of them, so the picker's moves are the quiet list alone.
    const char* const fens[] = {
        START_FEN,
        "rnbqkbnr/ppp2ppp/3p4/4p3/4P3/3P4/PPP2PPP/RNBQKBNR w KQkq -",
        "4k3/8/8/8/8/8/8/R3K2R w KQ -",
        "r3k2r/1pp1qppp/2n1bn2/p7/8/2N1BN2/PPP1QPPP/R3K2R w KQkq -",
    };
    uint32_t state = 12345;
    auto next_random = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    static MovePicker mp;
    for (const char* fen : fens) {
        const Position pos = position_of(fen);
        ASSERT_TRUE(captures_of(pos).empty()) << fen;
        const std::vector<Move> quiet = quiet_moves_of(pos);
        for (int trial = 0; trial < 2000; trial++) {
            clear_move_ordering();
            const int distinct = 1 + int(next_random() % 6);
            // History is never negative; moves of one piece to one square share a score.
            for (Move m : quiet) history[pos.board[move_from(m)]][move_to(m)] = int32_t(next_random() % distinct);
            std::vector<int> scores;
            for (Move m : quiet) scores.push_back(history[pos.board[move_from(m)]][move_to(m)]);
            init_move_picker(mp, pos, 0, 0);
            std::vector<Move> picked;
            for (Move m; (m = next_move(mp)) != 0;) picked.push_back(m);
            ASSERT_EQ(picked, literal_order(quiet, scores)) << fen << ", trial " << trial;
        }
    }
    clear_move_ordering();
}

}  // namespace

// The picker's selection must emit exactly what one literal bubble pass per
// move would: highest score first, ties in list order. Checked through the
// picker itself on quiet moves scored by random history, with few distinct
// scores so that ties are common; and on the captures, which quiescence takes
// from a list generated in that order already.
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

TEST(Selection, OrderedCapturesAreTheLiteralPassOverTheCaptureList) {
    const char* const extra[] = {
        // Promotions with and without a capture by pawns of both files, en passant.
        "1n1r1q2/P1P1P2k/8/8/8/8/1p1p3K/R1B1N3 w - -",
        "1n1r1q2/P1P1P2k/8/8/8/8/1p1p3K/R1B1N3 b - -",
        "4k3/8/8/2PpP3/8/8/8/4K3 w - d6",
    };
    int lists = 0;
    auto check = [&lists](const Position& pos, const std::vector<Move>& path) {
        const std::vector<Move> captures = captures_of(pos);
        std::vector<int> scores;
        for (Move m : captures) scores.push_back(capture_score(pos, m));
        Move moves[MAX_MOVES];
        int ordered_scores[MAX_MOVES];
        const int count = generate_ordered_captures(pos, moves, ordered_scores);
        const std::vector<Move> ordered(moves, moves + count);
        ASSERT_EQ(ordered, literal_order(captures, scores)) << path_text(path);
        for (int i = 0; i < count; i++) ASSERT_EQ(ordered_scores[i], capture_score(pos, moves[i])) << path_text(path);
        lists++;
    };
    for (const NamedFen& f : PERFT_POSITIONS) {
        Position pos = position_of(f.fen);
        walk_legal_tree(pos, 3, check);
    }
    for (const char* fen : extra) {
        Position pos = position_of(fen);
        walk_legal_tree(pos, 2, check);
    }
    EXPECT_GT(lists, 10000) << lists;
}

}  // namespace

// The picker's selection must emit exactly what one literal bubble pass per
// move would: highest score first, ties in list order. Compared here on many
// lists, with few distinct scores so that ties are common.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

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

std::vector<Move> picker_order(const std::vector<Move>& moves, const std::vector<int>& scores) {
    static MovePicker mp;
    mp.last = int(moves.size());
    mp.next = 0;
    for (size_t i = 0; i < moves.size(); i++) {
        mp.moves[i] = moves[i];
        mp.scores[i] = scores[i];
    }
    begin_selection(mp);
    std::vector<Move> out;
    while (mp.next < mp.last) out.push_back(select_move(mp));
    return out;
}

TEST(Selection, EmitsTheOrderOfTheLiteralPassOnRandomLists) {
    uint32_t state = 12345;
    auto next_random = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int trial = 0; trial < 20000; trial++) {
        const int length = int(next_random() % 60);
        const int distinct = 1 + int(next_random() % 6);
        std::vector<Move> moves;
        std::vector<int> scores;
        for (int i = 0; i < length; i++) {
            moves.push_back(i + 1);
            scores.push_back(int(next_random() % distinct) - 2);
        }
        ASSERT_EQ(picker_order(moves, scores), literal_order(moves, scores)) << "trial " << trial;
    }
}

}  // namespace

// The deepest published perft counts of the six standard positions, one test per
// count so they can run side by side: by the engine's perft, and by the perft
// tool's bulk count, which also reaches a ply further where the engine's walk
// would take minutes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

#include "fixtures.h"
#include "movegen/perft.h"
#include "perft/bulk_perft.h"

namespace {

struct DeepCount {
    const char* name;  // the test name, letters and digits only
    const char* fen;
    int depth;
    uint64_t count;
};

const DeepCount DEEP_COUNTS[] = {
    {"Initial5", START_FEN, 5, 4865609},
    {"Initial6", START_FEN, 6, 119060324},
    {"Kiwipete4", KIWIPETE, 4, 4085603},
    {"Kiwipete5", KIWIPETE, 5, 193690690},
    {"RookEndgame5", ROOK_ENDGAME, 5, 674624},
    {"RookEndgame6", ROOK_ENDGAME, 6, 11030083},
    {"Promotions4", PROMOTIONS, 4, 422333},
    {"Promotions5", PROMOTIONS, 5, 15833292},
    {"KnightOnF2_4", KNIGHT_ON_F2, 4, 2103487},
    {"KnightOnF2_5", KNIGHT_ON_F2, 5, 89941194},
    {"Symmetric4", SYMMETRIC_MIDDLEGAME, 4, 3894594},
    {"Symmetric5", SYMMETRIC_MIDDLEGAME, 5, 164075551},
};

// Only the bulk count reaches these in seconds.
const DeepCount DEEPER_COUNTS[] = {
    {"Initial7", START_FEN, 7, 3195901860ULL},
    {"RookEndgame7", ROOK_ENDGAME, 7, 178633661},
    {"Promotions6", PROMOTIONS, 6, 706045033},
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const DeepCount& row, std::ostream* os) { *os << row.name; }

std::string row_name(const ::testing::TestParamInfo<DeepCount>& info) { return info.param.name; }

class PerftLongTest : public ::testing::TestWithParam<DeepCount> {};

using BulkPerftLongTest = PerftLongTest;

// Counts the row's tree with `count` and checks the position comes back whole.
template <class Count>
void expect_published_count(const DeepCount& row, Count&& count) {
    static Position pos;
    std::memset(&pos, 0, sizeof pos);
    ASSERT_TRUE(set_position(pos, row.fen)) << row.fen;
    const uint64_t key = pos.key;
    EXPECT_EQ(count(pos, row.depth), row.count) << row.name << ": " << row.fen << " depth " << row.depth;
    EXPECT_EQ(pos.key, key) << row.name << ": the walk gives the position back";
    EXPECT_TRUE(position_is_consistent(pos)) << row.name;
}

TEST_P(PerftLongTest, PublishedCount) { expect_published_count(GetParam(), perft); }

TEST_P(BulkPerftLongTest, PublishedCount) { expect_published_count(GetParam(), bulk_perft); }

INSTANTIATE_TEST_SUITE_P(Published, PerftLongTest, ::testing::ValuesIn(DEEP_COUNTS), row_name);
INSTANTIATE_TEST_SUITE_P(Published, BulkPerftLongTest, ::testing::ValuesIn(DEEP_COUNTS), row_name);
INSTANTIATE_TEST_SUITE_P(Deeper, BulkPerftLongTest, ::testing::ValuesIn(DEEPER_COUNTS), row_name);

}  // namespace

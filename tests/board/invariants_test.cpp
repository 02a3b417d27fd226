// What the fast paths assume is asserted where they rely on it; the builds that
// keep assertions (debug, sanitizers, fuzzing) stop on a breach instead of
// reading past a table or answering wrongly.
#include <gtest/gtest.h>

#include "board/make_move.h"
#include "fixtures.h"
#include "movegen/exchange.h"
#include "movegen/legality.h"

namespace {

TEST(InvariantsDeathTest, FastPathsStopOnPositionsTheEngineNeverAdmits) {
#ifdef NDEBUG
    GTEST_SKIP() << "assertions are compiled out of this build";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Black to move while white's king stands in check from the rook on e8.
    const Position checked = position_of("4r1k1/8/8/8/8/8/8/4K3 b - -");
    EXPECT_DEATH(evasion_squares(checked, checkers(checked)), "mover_left_in_check");
    EXPECT_DEATH(exposing_squares(checked, 0), "mover_left_in_check");
    EXPECT_DEATH(is_good_capture(checked, mv("e8e1")), "victim != KING");
    // As if black had just played g8h8 while giving that check: the shortcut would say no check.
    Position after = position_of("4r2k/8/8/8/8/8/8/4K3 w - -");
    EXPECT_DEATH(in_check_after(after, mv("g8h8"), check_squares(checked)), "in_check");

    Position start = position_of(START_FEN);
    UndoInfo undo;
    EXPECT_DEATH(make_move(start, mv("e4e5"), undo), "EMPTY") << "a move from an empty square";
    EXPECT_DEATH(make_move(start, mv("e7e5"), undo), "side") << "a move of the side not to move";
#endif
}

}  // namespace

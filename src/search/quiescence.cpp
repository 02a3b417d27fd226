#include "search/search.h"

#include <cassert>

#include "board/make_move.h"
#include "eval/eval.h"
#include "movegen/picker.h"
#include "search/hooks.h"

namespace {

int search_captures(Position& pos, int ply, int alpha, int beta, Move* pv, int stand);

// Steps 1-5. Speed: after a capture or a promotion the reversible count is
// zero, and no earlier position can come again: those nodes skip the
// repetition test.
template <bool AFTER_CAPTURE>
[[gnu::always_inline]] inline int quiescence_node(Position& pos, int ply, int alpha, int beta, Move* pv) {
    // 1. Count the node; stop when the search must unwind.
    if (enter_node()) return 0;
    // 2. Empty line.
    pv[0] = 0;
    // 3. Repetition, at every ply: a draw.
    assert(!AFTER_CAPTURE || pos.reversible_count == 0);
    if (!AFTER_CAPTURE && is_repetition(pos)) return 0;
    // 4. Ply limit: the evaluation.
    if (ply >= PLY_LIMIT) return evaluate(pos);
    // 5. Stand pat: the evaluation at beta ends the node, and below it bounds the score.
    const int stand = evaluate(pos);
    if (stand >= beta) return stand;
    return search_captures(pos, ply, alpha, beta, pv, stand);
}

// Steps 6-7. Speed: apart, so that the many nodes that stand pat never set up
// the frame the move loop needs.
[[gnu::noinline]] int search_captures(Position& pos, int ply, int alpha, int beta, Move* pv, int stand) {
    if (stand > alpha) alpha = stand;
    int best = stand;

    // 6. Good captures and promotions, full window; a cut-off at beta.
    Move child_pv[PV_SIZE];
    CapturePicker mp;
    init_capture_picker(mp, pos);
    for (Move m; (m = next_capture(mp)) != 0;) {
        UndoInfo undo;
        make_move<WITHOUT_KEY>(pos, m, undo);
        if (mover_left_in_check(pos)) {
            unmake_move<WITHOUT_KEY>(pos, m, undo);
            continue;
        }
        const int score = -quiescence_node<true>(pos, ply + 1, -beta, -alpha, child_pv);
        unmake_move<WITHOUT_KEY>(pos, m, undo);
        if (abort_search) return 0;
        if (score >= beta) return score;
        if (score > best) {
            best = score;
            if (score > alpha) {
                alpha = score;
                copy_line(pv, m, child_pv);
            }
        }
    }
    // 7. The best of standing pat and the captures.
    return best;
}

}  // namespace

int quiescence(Position& pos, int ply, int alpha, int beta, Move* pv) {
    return quiescence_node<false>(pos, ply, alpha, beta, pv);
}

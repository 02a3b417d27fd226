#include "search/search.h"

#include <cstdint>

#include "board/make_move.h"
#include "eval/eval.h"
#include "movegen/legality.h"
#include "movegen/picker.h"
#include "search/hooks.h"
#include "search/tt.h"

namespace {

[[gnu::noinline]] int search_node(Position& pos, int ply, int alpha, int beta, int depth, Move* pv);

}  // namespace

// Speed: the horizon test alone ahead of the node body, both out of line: the
// move loop has one call for either kind of child, and the body's frame is set
// up only for a node that needs it.
[[gnu::noinline]] int search(Position& pos, int ply, int alpha, int beta, int depth, Move* pv) {
    // 1. Horizon: quiescence takes the node, and counts it.
    if (depth <= 0) return quiescence(pos, ply, alpha, beta, pv);
    return search_node(pos, ply, alpha, beta, depth, pv);
}

namespace {

inline void credit_quiet_move(const Position& pos, Move m, int depth, int ply) {
    int32_t& entry = history[pos.board[move_from(m)]][move_to(m)];
    entry = entry > INT32_MAX - depth ? INT32_MAX : entry + depth;
    if (m != killers[ply][0]) {
        killers[ply][1] = killers[ply][0];
        killers[ply][0] = m;
    }
}

// The null move: tried from this depth, searched this much shallower.
constexpr int NULL_MOVE_MIN_DEPTH = 2;
constexpr int NULL_MOVE_REDUCTION = 3;
// Speed: children at depth 0 are quiescence nodes, which never probe the table.
constexpr int PREFETCH_MIN_DEPTH = 2;

inline bool has_piece_besides_pawns(const Position& pos) {
    return (pos.colour_bb[pos.side] & ~(pos.type_bb[PAWN] | pos.type_bb[KING])) != 0;
}

// Step 7's pass: the score of the other side moving twice, searched with a zero
// window at beta, NULL_MOVE_REDUCTION plies shallower.
[[gnu::always_inline]] inline int null_move_score(Position& pos, int ply, int beta, int depth, Move* child_pv) {
    const int saved_ep = pos.ep_square;
    const uint64_t saved_key = pos.key;
    make_null_move(pos);
    const int null_depth = depth - NULL_MOVE_REDUCTION;
    if (null_depth > 0) hash_prefetch(pos.key);
    const int score = -search(pos, ply + 1, -beta, -beta + 1, null_depth, child_pv);
    unmake_null_move(pos, saved_ep, saved_key);
    return score;
}

// Speed: fetches the table bucket of m's child unless it is on its way already
// (prefetched), and the next sibling's, a whole subtree ahead of its probe.
// Returns the move whose child's bucket was fetched last.
[[gnu::always_inline]] inline Move prefetch_children(const Position& pos, const MovePicker& mp, Move m,
                                                     Move prefetched) {
    if (m != prefetched) hash_prefetch(likely_child_key(pos, m));
    const Move next = upcoming_move(mp);
    if (next) hash_prefetch(likely_child_key(pos, next));
    return next;
}

// Step 11 for one child made on pos: the first legal move gets the full window,
// the rest a zero window and, when that lands inside the window, a re-search.
[[gnu::always_inline]] inline int search_child(Position& pos, int ply, int alpha, int beta, int depth, bool first,
                                               Move* child_pv) {
    if (first) return -search(pos, ply + 1, -beta, -alpha, depth, child_pv);
    const int score = -search(pos, ply + 1, -alpha - 1, -alpha, depth, child_pv);
    if (!abort_search && score > alpha && score < beta) return -search(pos, ply + 1, -beta, -alpha, depth, child_pv);
    return score;
}

// Step 12's unwinding. Stopped before a root move finished, which only a first
// iteration past its bound is: the answer is the first legal move, m.
inline int unwind(int ply, Move* pv, Move m) {
    if (ply == 0 && pv[0] == 0) {
        pv[0] = m;
        pv[1] = 0;
    }
    return 0;
}

// Steps 2-16, for depth above 0.
[[gnu::noinline]] int search_node(Position& pos, int ply, int alpha, int beta, int depth, Move* pv) {
    // 2. Count the node; stop when the search must unwind.
    if (enter_node()) return 0;
    // 3. Empty line; the root keeps its line from the last iteration.
    if (ply != 0) pv[0] = 0;
    // 4. Repetition below the root: a draw.
    if (ply != 0 && is_repetition(pos)) return 0;
    // 5. Table: a deep enough entry whose bound lies outside the window ends the node.
    Move hash_move = 0;
    int table_score;
    if (hash_probe(pos.key, depth, alpha, beta, ply, &hash_move, &table_score)) return table_score;
    // Speed: the hash move is most often searched first; fetch its child's bucket now.
    if (hash_move != 0 && depth >= PREFETCH_MIN_DEPTH) hash_prefetch(likely_child_key(pos, hash_move));
    // 6. Ply limit: the evaluation.
    if (ply >= PLY_LIMIT) return evaluate(pos);

    // 7. Null move, out of check with a piece besides pawns: a pass that still holds beta cuts.
    Move child_pv[PV_SIZE];
    const Bitboard checking = checkers(pos);
    if (depth >= NULL_MOVE_MIN_DEPTH && !checking && evaluate(pos) >= beta && has_piece_besides_pawns(pos)) {
        const int score = null_move_score(pos, ply, beta, depth, child_pv);
        if (abort_search) return 0;
        if (score >= beta) {
            hash_store(pos.key, 0, score, BOUND_LOWER, depth, ply);
            return score;
        }
    }

    // 8. Moves, in the picker's order.
    int best = -INFINITE_SCORE;
    MovePicker mp;
    init_move_picker(mp, pos, hash_move, ply);
    const PreMakeTest legality = pre_make_test(pos, checking);
    const CheckSquares check_reach = check_squares(pos);
    Move prefetched = hash_move;
    for (Move m; (m = next_move(mp)) != 0;) {
        // 9. Legality: moves that plainly fail it are skipped unmade, the rest tested once made.
        const KnownLegality known = legality_before_make(pos, legality, m);
        if (known == ILLEGAL) continue;
        if (depth >= PREFETCH_MIN_DEPTH) prefetched = prefetch_children(pos, mp, m, prefetched);
        UndoInfo undo;
        make_move<KEY_LATER>(pos, m, undo);
        if (known == TEST_AFTER_MAKE && mover_left_in_check(pos)) {
            unmake_move<KEY_LATER>(pos, m, undo);
            continue;
        }
        // 10. Check extension: a move that gives check keeps the depth.
        const int new_depth = in_check_after(pos, m, check_reach) ? depth : depth - 1;
        // 11. The child's search, then the move taken back.
        const bool keyed = complete_key_for(pos, m, undo, new_depth);
        const int score = search_child(pos, ply, alpha, beta, new_depth, best == -INFINITE_SCORE, child_pv);
        unmake_key_later(pos, m, undo, keyed);
        // 12. Stopped: unwind.
        if (abort_search) return unwind(ply, pv, m);
        // 13. Cut-off at beta, crediting a quiet move.
        if (score >= beta) {
            if (is_quiet(pos, m)) credit_quiet_move(pos, m, depth, ply);
            hash_store(pos.key, m, score, BOUND_LOWER, depth, ply);
            return score;
        }
        // 14. New best line.
        if (score > best) {
            best = score;
            if (score > alpha) {
                alpha = score;
                copy_line(pv, m, child_pv);
                if (ply == 0) report_best_line(score, pv);
            }
        }
    }

    // 15. No legal move: mate or stalemate.
    if (best == -INFINITE_SCORE) return checking ? ply - MATE_SCORE : 0;

    // 16. Store the result, exact with a best move and an upper bound without.
    if (pv[0] != 0) {
        if (is_quiet(pos, pv[0])) credit_quiet_move(pos, pv[0], depth, ply);
        hash_store(pos.key, pv[0], best, BOUND_EXACT, depth, ply);
    } else {
        hash_store(pos.key, 0, best, BOUND_UPPER, depth, ply);
    }
    return best;
}

}  // namespace

#include "movegen/picker.h"

#include <cstddef>
#include <cstring>

#include "movegen/exchange.h"
#include "movegen/move_walks.h"
#include "movegen/movegen.h"

int32_t history[PIECE_CODE_COUNT][SQUARE_COUNT];
Move killers[MAX_PLY][2];

void clear_move_ordering() {
    std::memset(history, 0, sizeof history);
    std::memset(killers, 0, sizeof killers);
}

namespace {

enum Stage : int {
    HASH_MOVE = 0,
    GENERATE_CAPTURES = 1,
    GOOD_CAPTURES = 2,
    KILLER1 = 3,
    KILLER2 = 4,
    GENERATE_QUIETS = 5,
    QUIETS = 6,
    BAD_CAPTURES = 7,
};

// Puts m and its score at moves[i] and scores[i], then moves it down behind
// the last of moves[lo, i) that scores as much: insertion in stable descending
// order, as the capture list is built and as a quiet list is sorted.
[[gnu::always_inline]] inline void insert_stably(Move* moves, int* scores, int lo, int i, Move m, int score) {
    for (; i > lo && scores[i - 1] < score; i--) {
        moves[i] = moves[i - 1];
        scores[i] = scores[i - 1];
    }
    moves[i] = m;
    scores[i] = score;
}

void sort_remaining(MovePicker& mp) {
    for (int i = mp.next + 1; i < mp.ranked_last; i++)
        insert_stably(mp.moves, mp.scores, mp.next, i, mp.moves[i], mp.scores[i]);
}

// The moves the picker hands out before the quiet ones that may be quiet too:
// the hash move and the two killers.
constexpr int TRIED_BEFORE_QUIETS = 3;

// generate_quiet_moves' moves less those in tried (0 for none), split by the
// history of their piece and target: those with some first, each with it at
// the same index in scores, then those without, scored 0; each part in the
// generated order. scores holds MAX_MOVES. Returns how many in all, and sets
// *credited_count to how many have history.
int generate_quiets_by_history(const Position& pos, const Move tried[TRIED_BEFORE_QUIETS], Move* moves, int* scores,
                               int* credited_count) {
    const int us = pos.side;
    const Move tried0 = tried[0], tried1 = tried[1], tried2 = tried[2];
    int credited = 0, uncredited = 0;
    // Speed: the uncredited wait, in reverse, at the top of `scores` (a Move is
    // an int), which the credited filling it from the bottom never reach.
    int* const top = scores + MAX_MOVES - 1;
    add_quiets(pos, [&](Move m, int mover, SquareIndex to) {
        if ((m == tried0) | (m == tried1) | (m == tried2)) return;
        const int score = history[make_piece(mover, us)][to];
        assert(score >= 0);
        if (score != 0) {
            moves[credited] = m;
            scores[credited++] = score;
        } else {
            top[-uncredited++] = m;
        }
    });
    for (int i = 0; i < uncredited; i++) {
        moves[credited + i] = top[-i];
        scores[credited + i] = 0;
    }
    *credited_count = credited;
    return credited + uncredited;
}

// Over a stage the moves leave in stable descending order of score: the order
// one bubble pass per move gives. Speed: many nodes take only the first move,
// so that one is found by a scan; a node that asks for a second sorts the rest
// once.
[[gnu::always_inline]] inline Move select_next(MovePicker& mp) {
    const int next = mp.next;
    if (mp.order == ORDER_UNSORTED) {
        int best = next;
        for (int i = next + 1; i < mp.ranked_last; i++)
            if (mp.scores[i] > mp.scores[best]) best = i;
        // The best goes to next and the moves before it one place up. Speed:
        // carried along in registers, as the few places a list has do not pay
        // for the library call a plain shift would compile to.
        Move m = mp.moves[best];
        int score = mp.scores[best];
        for (int i = next; i <= best; i++) {
            const Move displaced = mp.moves[i];
            const int displaced_score = mp.scores[i];
            mp.moves[i] = m;
            mp.scores[i] = score;
            m = displaced;
            score = displaced_score;
        }
        mp.order = ORDER_FIRST_TAKEN;
    } else if (mp.order == ORDER_FIRST_TAKEN) {
        sort_remaining(mp);
        mp.order = ORDER_SORTED;
    }
    mp.next = next + 1;
    return mp.moves[next];
}

// Starts the selection of a new list, ranked up to ranked_last; with every
// ranked score equal it is already in its final order.
void begin_selection(MovePicker& mp) {
    bool uniform = true;
    for (int i = 1; i < mp.ranked_last && uniform; i++) uniform = mp.scores[i] == mp.scores[0];
    mp.order = uniform ? ORDER_SORTED : ORDER_UNSORTED;
}

inline bool killer_is_playable(const MovePicker& mp, Move killer) {
    return killer != 0 && killer != mp.hash_move && mp.pos->board[move_to(killer)] == EMPTY &&
           is_move_playable(*mp.pos, killer);
}

// Speed: a capture's ordering score names its victim and mover, so the score alone
// shows the captures that take a piece worth at least the mover: the first
// test of is_good_capture, without looking at the board. The promotions'
// scores below zero have rows too, so that no score needs a range test.
struct ValueWins {
    bool by_score[CAPTURE_SCORE_LIMIT - PROMOTION_SCORE_FLOOR];
};

constexpr ValueWins make_value_wins() {
    ValueWins t{};
    for (int victim = PAWN; victim <= KING; victim++)
        for (int mover = PAWN; mover <= KING; mover++)
            t.by_score[victim_mover_score(victim, mover) - PROMOTION_SCORE_FLOOR] =
                piece_value[victim] >= piece_value[mover];
    return t;
}

constexpr ValueWins value_wins = make_value_wins();

// is_good_capture for a move from generate_ordered_captures and its score.
inline bool capture_is_good(const Position& pos, Move m, int score) {
    assert(score >= PROMOTION_SCORE_FLOOR && score < CAPTURE_SCORE_LIMIT);
    return value_wins.by_score[std::ptrdiff_t(score) - PROMOTION_SCORE_FLOOR] || dearer_capture_is_good(pos, m);
}

// The quiet moves' turn: the next one, else 0 and the turn passes to the
// losing captures.
[[gnu::always_inline]] inline Move next_quiet(MovePicker& mp) {
    if (mp.next < mp.last) return select_next(mp);
    mp.stage = BAD_CAPTURES;
    mp.next = 0;
    return 0;
}

}  // namespace

void init_move_picker(MovePicker& mp, const Position& pos, Move hash_move, int ply) {
    mp.pos = &pos;
    mp.stage = HASH_MOVE;
    mp.hash_move = hash_move;
    mp.killer1 = killers[ply][0];
    mp.killer2 = killers[ply][1];
}

Move next_move(MovePicker& mp) {
    const Position& pos = *mp.pos;
    // Speed: most calls come in the quiet moves' turn, one branch that holds
    // its prediction, not the stages' jump.
    if (mp.stage == QUIETS) [[likely]] {
        if (const Move m = next_quiet(mp)) return m;
    }
    switch (mp.stage) {
        case HASH_MOVE:
            if (mp.hash_move != 0 && is_move_playable(pos, mp.hash_move)) {
                mp.stage = GENERATE_CAPTURES;
                return mp.hash_move;
            }
            [[fallthrough]];
        case GENERATE_CAPTURES:
            mp.last = generate_ordered_captures(pos, mp.moves, mp.scores);
            mp.ranked_last = mp.last;
            mp.order = ORDER_SORTED;
            mp.next = 0;
            mp.bad_last = 0;
            mp.stage = GOOD_CAPTURES;
            [[fallthrough]];
        case GOOD_CAPTURES:
            // In their final order already: taken one after another, as
            // next_capture takes them.
            while (mp.next < mp.last) {
                const Move m = mp.moves[mp.next++];
                if (m == mp.hash_move) continue;
                if (capture_is_good(pos, m, mp.scores[mp.next - 1])) return m;
                mp.bad_captures[mp.bad_last++] = m;
            }
            [[fallthrough]];
        case KILLER1:
            if (killer_is_playable(mp, mp.killer1)) {
                mp.stage = KILLER2;
                return mp.killer1;
            }
            [[fallthrough]];
        case KILLER2:
            if (killer_is_playable(mp, mp.killer2)) {
                mp.stage = GENERATE_QUIETS;
                return mp.killer2;
            }
            [[fallthrough]];
        case GENERATE_QUIETS: {
            // History is never below zero. Speed: most quiet moves have none;
            // those keep their generated order behind the credited ones, so
            // only the credited ones are ranked. The moves tried already are
            // left out.
            const Move tried[TRIED_BEFORE_QUIETS] = {mp.hash_move, mp.killer1, mp.killer2};
            int credited;
            mp.last = generate_quiets_by_history(pos, tried, mp.moves, mp.scores, &credited);
            mp.ranked_last = credited;
            begin_selection(mp);
            mp.next = 0;
            mp.stage = QUIETS;
            [[fallthrough]];
        }
        case QUIETS:
            if (const Move m = next_quiet(mp)) return m;
            [[fallthrough]];
        default:
            if (mp.next < mp.bad_last) return mp.bad_captures[mp.next++];
            return 0;
    }
}

Move upcoming_move(const MovePicker& mp) {
    if ((mp.stage == GOOD_CAPTURES || mp.stage == QUIETS) && mp.order == ORDER_SORTED && mp.next < mp.last)
        return mp.moves[mp.next];
    if (mp.stage == GOOD_CAPTURES && mp.next >= mp.last) return mp.killer1;
    if (mp.stage == KILLER2) return mp.killer2;
    if (mp.stage == BAD_CAPTURES && mp.next < mp.bad_last) return mp.bad_captures[mp.next];
    return 0;
}

int generate_ordered_captures(const Position& pos, Move* moves, int* scores) {
    int count = 0;
    add_captures(pos, [&](Move m, int mover, SquareIndex to) {
        insert_stably(moves, scores, 0, count, m, capture_score(pos, m, mover, to));
        count++;
    });
    return count;
}

void init_capture_picker(CapturePicker& mp, const Position& pos) {
    mp.pos = &pos;
    mp.last = generate_ordered_captures(pos, mp.moves, mp.scores);
    mp.next = 0;
}

Move next_capture(CapturePicker& mp) {
    while (mp.next < mp.last) {
        const Move m = mp.moves[mp.next++];
        if (capture_is_good(*mp.pos, m, mp.scores[mp.next - 1])) return m;
    }
    return 0;
}

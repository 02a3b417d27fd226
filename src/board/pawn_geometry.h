// Pawn geometry for each side, written once: US is the side whose pawns move.
#pragma once

#include "board/types.h"

// How far each pawn move goes (to = from + offset): one step forward, and the
// captures toward file a and toward file h.
template <int US>
constexpr int FORWARD = US == WHITE ? PAWN_STEP : -PAWN_STEP;
template <int US>
constexpr int TOWARD_A = FORWARD<US> - 1;
template <int US>
constexpr int TOWARD_H = FORWARD<US> + 1;

template <int OFFSET>
constexpr Bitboard shifted(Bitboard b) {
    if constexpr (OFFSET > 0)
        return b << OFFSET;
    else
        return b >> -OFFSET;
}

// Where the pawns of b land: a step forward, or a capture each way (a pawn on
// the edge file has none that way).
template <int US>
constexpr Bitboard step_forward(Bitboard b) {
    return shifted<FORWARD<US>>(b);
}
template <int US>
constexpr Bitboard capture_toward_a(Bitboard b) {
    return shifted<TOWARD_A<US>>(b & NOT_FILE_A_BB);
}
template <int US>
constexpr Bitboard capture_toward_h(Bitboard b) {
    return shifted<TOWARD_H<US>>(b & NOT_FILE_H_BB);
}

// The pawns' home rank, the rank a double step crosses, the rank a step from
// promoting and the rank they promote on.
template <int US>
constexpr Bitboard START_RANK = rank_bb(US == WHITE ? RANK_2 : RANK_7);
template <int US>
constexpr Bitboard DOUBLE_STEP_RANK = rank_bb(US == WHITE ? RANK_3 : RANK_6);
template <int US>
constexpr Bitboard RANK_BEFORE_LAST = rank_bb(US == WHITE ? RANK_7 : RANK_2);
template <int US>
constexpr Bitboard LAST_RANK = rank_bb(US == WHITE ? RANK_8 : RANK_1);

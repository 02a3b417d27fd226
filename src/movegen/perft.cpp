#include "movegen/perft.h"

#include "board/make_move.h"
#include "movegen/movegen.h"

uint64_t perft(Position& pos, int depth) {
    if (depth <= 0) return 1;
    Move list[MAX_MOVES];
    uint64_t nodes = 0;
    for (int pass = 0; pass < 2; pass++) {
        Move* end = pass == 0 ? generate_captures(pos, list) : generate_quiet_moves(pos, list);
        for (Move* m = list; m < end; m++) {
            UndoInfo undo;
            make_move(pos, *m, undo);
            if (!is_attacked(pos, pos.king_square[pos.side ^ 1], pos.side)) nodes += perft(pos, depth - 1);
            unmake_move(pos, *m, undo);
        }
    }
    return nodes;
}

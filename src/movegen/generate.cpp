#include "movegen/movegen.h"

#include "movegen/move_walks.h"

Move* generate_captures(const Position& pos, Move* list) {
    add_captures(pos, [&](Move m, int, int) { *list++ = m; });
    return list;
}

Move* generate_quiet_moves(const Position& pos, Move* list) {
    add_quiets(pos, [&](Move m, int, int) { *list++ = m; });
    return list;
}

#include <cstdio>

#include "board/position.h"
#include "search/tt.h"
#include "uci/command_loop.h"

int main() {
    init_tables();
    std::setbuf(stdin, nullptr);
    std::setbuf(stdout, nullptr);
    static Position pos;
    set_position(pos, START_FEN);
    hash_allocate(16);
    command_loop(pos);
}

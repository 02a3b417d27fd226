#include "board/position.h"
#include "platform/platform.h"
#include "search/tt.h"
#include "uci/command_loop.h"
#include "uci/control.h"

int main() {
    init_tables();
    standard_streams_init();
    static Position pos;
    set_position(pos, START_FEN);
    hash_allocate(HASH_DEFAULT_MB);
    fill_search_hooks();
    command_loop(pos);
}

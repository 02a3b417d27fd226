#include "game_board.h"

#include <cstring>

#include "board/make_move.h"
#include "movegen/movegen.h"
#include "movegen/perft.h"
#include "uci/control.h"

std::vector<Move> legal_moves(Position& pos) {
    std::vector<Move> legal;
    for_each_legal_move(pos, [&legal](Move m) { legal.push_back(m); });
    return legal;
}

std::string move_text(Move m) {
    char text[MOVE_TEXT_SIZE];
    move_to_text(m, text);
    return text;
}

std::vector<std::string> legal_move_texts(Position& pos) {
    std::vector<std::string> texts;
    for (Move m : legal_moves(pos)) texts.push_back(move_text(m));
    return texts;
}

bool play_move_text(Position& pos, std::string_view text) {
    for (Move m : legal_moves(pos)) {
        if (move_text(m) != text) continue;
        UndoInfo undo;
        make_move(pos, m, undo);
        if (pos.reversible_count == 0) pos.key_count = 0;
        // Long reversible runs keep their newest keys, as the program does.
        if (pos.key_count > KEY_HISTORY_GAME_LIMIT) {
            const int drop = pos.key_count - KEY_HISTORY_GAME_LIMIT;
            std::memmove(pos.key_history, pos.key_history + drop, sizeof(uint64_t) * KEY_HISTORY_GAME_LIMIT);
            pos.key_count = KEY_HISTORY_GAME_LIMIT;
        }
        return true;
    }
    return false;
}

bool board_after(Position& pos, const char* fen, const std::vector<std::string>& moves) {
    ensure_tables();
    if (!set_position(pos, fen)) return false;
    for (const std::string& m : moves)
        if (!play_move_text(pos, m)) return false;
    return true;
}

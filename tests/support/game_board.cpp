#include "game_board.h"

#include <cstring>

#include "board/make_move.h"
#include "movegen/movegen.h"
#include "uci/control.h"

void ensure_board_tables() {
    static const bool built = (init_tables(), true);
    (void)built;
}

bool board_from_fen(Position& pos, const char* fen) {
    ensure_board_tables();
    return set_position(pos, fen);
}

std::vector<Move> legal_moves(Position& pos) {
    Move list[2 * MAX_MOVES];
    Move* end = generate_captures(pos, list);
    end = generate_quiet_moves(pos, end);
    std::vector<Move> legal;
    for (Move* m = list; m != end; m++) {
        UndoInfo undo;
        make_move(pos, *m, undo);
        if (!mover_left_in_check(pos)) legal.push_back(*m);
        unmake_move(pos, *m, undo);
    }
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
    if (!board_from_fen(pos, fen)) return false;
    for (const std::string& m : moves)
        if (!play_move_text(pos, m)) return false;
    return true;
}

#include "game_board.h"

#include <algorithm>

#include "board/make_move.h"
#include "move_lists.h"
#include "movegen/perft.h"

std::vector<Move> legal_moves(Position& pos) {
    std::vector<Move> legal;
    for_each_legal_move(pos, [&legal](Move m) { legal.push_back(m); });
    return legal;
}

std::vector<std::string> legal_move_texts(Position& pos) {
    std::vector<std::string> texts;
    for (Move m : legal_moves(pos)) texts.push_back(move_text(m));
    return texts;
}

void play_game_move(Position& pos, Move m) {
    UndoInfo undo;
    make_move(pos, m, undo);
    keep_game_keys(pos);
}

bool play_move_text(Position& pos, std::string_view text) {
    const Move m = find_move(pos, text);
    const std::vector<Move> legal = legal_moves(pos);
    // find_move searches pseudo-legal moves, so a match may still leave the king in check.
    if (m == 0 || std::find(legal.begin(), legal.end(), m) == legal.end()) return false;
    play_game_move(pos, m);
    return true;
}

bool board_after(Position& pos, const char* fen, const std::vector<std::string>& moves) {
    if (!set_position(pos, fen)) return false;
    for (const std::string& m : moves)
        if (!play_move_text(pos, m)) return false;
    return true;
}

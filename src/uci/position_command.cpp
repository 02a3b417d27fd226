#include "uci/position_command.h"

#include <cstdlib>
#include <cstring>

#include "board/castling.h"
#include "board/make_move.h"
#include "board/move_text.h"
#include "movegen/movegen.h"
#include "uci/input.h"

namespace {

// The screen that keeps outside move text from corrupting the position or
// letting the search capture a king; legal game moves always pass.
bool move_text_is_acceptable(const Position& pos, const char* text, Move m) {
    if (std::strlen(text) < 4 || m == 0) return false;
    const int from_piece = pos.board[move_from(m)], to_piece = pos.board[move_to(m)];
    if (from_piece == EMPTY || colour_of(from_piece) != pos.side) return false;
    if (to_piece != EMPTY && colour_of(to_piece) == pos.side) return false;
    // A move text can name any two squares, so it could land on the enemy king.
    if (piece_type_of(to_piece) == KING) return false;
    const int kind = move_kind(m);
    if ((kind == CASTLE || kind == DOUBLE_STEP) && !is_move_playable(pos, m)) return false;
    return true;
}

// Each move of a line takes four characters and a space at least: the game
// keys of a line's moves are never trimmed.
static_assert(LINE_SIZE / 5 < KEY_HISTORY_GAME_LIMIT, "a command line's moves all keep their keys");

void play_move_list(Position& pos, const char* rest) {
    char word[WORD_SIZE];
    for (;;) {
        rest = next_token(rest, word);
        if (!*word) return;
        if (std::strlen(word) < 4) return;
        const Move m = text_to_move(pos, word);
        if (!move_text_is_acceptable(pos, word, m)) return;
        UndoInfo undo;
        make_move(pos, m, undo);
        if (mover_left_in_check(pos)) {
            unmake_move(pos, m, undo);
            return;
        }
        keep_game_keys(pos);
    }
}

}  // namespace

void position_command(Position& pos, const char* rest) {
    static char fen[LINE_SIZE];
    char word[WORD_SIZE];

    rest = next_token(rest, word);
    bool accepted, has_moves;
    if (std::strcmp(word, "fen") == 0) {
        rest = join_words(rest, "moves", fen, sizeof fen, &has_moves);
        accepted = set_playable_position(pos, fen);
    } else {
        rest = next_token(rest, word);
        has_moves = std::strcmp(word, "moves") == 0;
        accepted = set_playable_position(pos, START_FEN);
    }
    if (accepted && has_moves) play_move_list(pos, rest);
}

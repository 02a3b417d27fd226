// The position record, FEN setup and attack detection; make_move.h makes and
// unmakes moves.
#pragma once

#include "board/tables.h"
#include "board/types.h"

// Game moves kept for the repetition test plus the search's plies: room for
// every move a command line holds and a full-depth search on top, so that a
// repetition is seen however far back. keep_game_keys keeps at most
// KEY_HISTORY_GAME_LIMIT, so that nothing is ever written past the end.
constexpr int KEY_HISTORY_SIZE = 1024;
constexpr int MAX_PLY = 64;  // plies 0 to MAX_PLY - 1: the deepest a search line reaches
constexpr int KEY_HISTORY_GAME_LIMIT = KEY_HISTORY_SIZE - MAX_PLY;

struct Position {
    Bitboard colour_bb[2];
    Bitboard type_bb[6];
    int board[64];
    int king_square[2];
    int material[2];
    int pst_sum[2];
    int side;
    int castle_rights;  // CastleRight bits
    int ep_square;
    int reversible_count;
    int key_count;
    uint64_t key;
    uint64_t key_history[KEY_HISTORY_SIZE];
};

struct UndoInfo {
    int captured;
    int castle_rights;
    int ep_square;
    int reversible_count;
    uint64_t key;
    // Speed: copied back instead of worked out again from the pieces that moved.
    int material[2];
    int pst_sum[2];
};

constexpr const char START_FEN[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// Returns false and leaves pos untouched when the text cannot describe a position
// safely: not eight ranks of eight files, an unknown letter, other than one king a
// colour, or more than 16 pieces of a colour.
bool set_position(Position& pos, const char* fen);

// set_position for a position to play or search from: it refuses, the same way,
// one whose side not to move stands in check, which no game reaches and where a
// search would take a king.
bool set_playable_position(Position& pos, const char* fen);

// The key history once a game move has been made: the keys since the last
// capture or pawn move, which no later position can repeat across, and of a
// reversible run longer than a command line holds only the newest
// KEY_HISTORY_GAME_LIMIT.
void keep_game_keys(Position& pos);
uint64_t compute_hash_key(const Position& pos);

// No position repeats in fewer plies: both sides must go and come back.
constexpr int REPETITION_PLIES = 4;

// Whether the position may repeat an earlier one at all: it stands
// REPETITION_PLIES reversible plies or more from the last capture or pawn move.
inline bool may_repeat(const Position& pos) { return pos.reversible_count >= REPETITION_PLIES; }

// True when the position's key occurred an even number of plies back, within the
// reversible plies and the kept history.
inline bool is_repetition(const Position& pos) {
    // Speed: most positions stand too few reversible plies in to repeat.
    if (!may_repeat(pos)) return false;
    const int reach = pos.reversible_count < pos.key_count ? pos.reversible_count : pos.key_count;
    for (int i = REPETITION_PLIES; i <= reach; i += 2)
        if (pos.key_history[pos.key_count - i] == pos.key) return true;
    return false;
}

// The from-scratch recomputation of every incremental field agrees with pos.
bool position_is_consistent(const Position& pos);

// key with the en-passant square's term taken out (or put in): the term of its file.
inline uint64_t toggle_en_passant_key(const Position& pos, uint64_t key) {
    if (pos.ep_square != NO_SQUARE) key ^= zobrist_ep[square_file(pos.ep_square)];
    return key;
}

// The same position with the other side to move: black's keys are complemented.
constexpr uint64_t other_side_key(uint64_t key) { return ~key; }

inline Bitboard occupancy(const Position& pos) { return pos.colour_bb[WHITE] | pos.colour_bb[BLACK]; }

inline Bitboard pieces(const Position& pos, int colour, int type) { return pos.colour_bb[colour] & pos.type_bb[type]; }

inline Bitboard diagonal_sliders(const Position& pos) { return pos.type_bb[BISHOP] | pos.type_bb[QUEEN]; }
inline Bitboard straight_sliders(const Position& pos) { return pos.type_bb[ROOK] | pos.type_bb[QUEEN]; }

// The pawns of colour that attack s.
inline Bitboard pawn_attackers(const Position& pos, int s, int colour) {
    return pawn_attacks[colour ^ 1][s] & pieces(pos, colour, PAWN);
}

// The other pieces of either colour that attack s with the given squares occupied.
[[gnu::always_inline]] inline Bitboard piece_attackers(const Position& pos, int s, Bitboard occ) {
    return (knight_attacks[s] & pos.type_bb[KNIGHT]) | (bishop_attacks(s, occ) & diagonal_sliders(pos)) |
           (rook_attacks(s, occ) & straight_sliders(pos)) | (king_attacks[s] & pos.type_bb[KING]);
}

// The pieces of colour that attack s with the given squares occupied.
[[gnu::always_inline]] inline Bitboard attackers_of(const Position& pos, int s, int colour, Bitboard occ) {
    // Speed: the pawn term is masked by colour with the rest, one mask fewer.
    return (piece_attackers(pos, s, occ) | (pawn_attacks[colour ^ 1][s] & pos.type_bb[PAWN])) & pos.colour_bb[colour];
}

// Whether colour attacks s with the given squares occupied.
[[gnu::always_inline]] inline bool is_attacked_through(const Position& pos, int s, int colour, Bitboard occ) {
    // Speed: one test at the end; the square is most often not attacked, and
    // then every term is needed anyway.
    return attackers_of(pos, s, colour, occ) != 0;
}

inline bool is_attacked(const Position& pos, int s, int colour) {
    return is_attacked_through(pos, s, colour, occupancy(pos));
}

// After make_move: the side that moved left its own king attacked, so the move
// was not legal. In a position set up from outside: the side not to move stands
// in check, which no game reaches and which would let a search take a king.
inline bool mover_left_in_check(const Position& pos) {
    return is_attacked(pos, pos.king_square[pos.side ^ 1], pos.side);
}

inline bool in_check(const Position& pos) { return is_attacked(pos, pos.king_square[pos.side], pos.side ^ 1); }

Bitboard attacks_from(const Position& pos, int s);

// The engine's own board code, wrapped for tests that check the moves the
// program prints: which moves are legal, and playing them by their text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "board/position.h"
#include "fixtures.h"

std::vector<Move> legal_moves(Position& pos);

// Coordinate text as the program writes it ("e2e4", "e7e8q").
std::string move_text(Move m);

std::vector<std::string> legal_move_texts(Position& pos);

// Plays the legal move named by text, keeping only the keys since the last
// capture or pawn move as the position command does. False, with the
// position unchanged, when no legal move has that text.
bool play_move_text(Position& pos, std::string_view text);

// The position of fen with the listed moves played; false when the FEN is
// refused or one of the moves is not legal.
bool board_after(Position& pos, const char* fen, const std::vector<std::string>& moves);

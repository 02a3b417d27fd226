// The "position" command and the reading of coordinate move text.
#pragma once

#include "board/position.h"

// Sets pos from the rest of a "position" line. A refused FEN leaves pos as it
// was; the move list stops at the first move that is refused.
void position_command(Position& pos, const char* rest);

// The move code that the text names in pos, without a legality test; 0 when
// the text does not begin with two squares.
Move text_to_move(const Position& pos, const char* text);

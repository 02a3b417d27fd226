// The "position" command.
#pragma once

#include "board/position.h"

// Sets pos from the rest of a "position" line. A refused FEN leaves pos as it
// was; the move list stops at the first move that is refused.
void position_command(Position& pos, const char* rest);

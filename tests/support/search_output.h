// Reading what the program prints in answer to "go": the info lines and the
// bestmove line, checked against the exact format.
#pragma once

#include <string>
#include <vector>

#include "board/position.h"
#include "engine_process.h"

struct InfoLine {
    int depth = 0;
    long long time = 0;
    long long nodes = 0;
    std::string score_kind;  // "cp" or "mate"
    int score = 0;
    std::vector<std::string> pv;
};

// Parses "info depth D time T nodes N score cp|mate S pv m1 m2 ... " with
// single spaces and the space before the end; false for any other text.
bool parse_info_line(const std::string& line, InfoLine& info);

// A coordinate move as the program writes it: four characters and an
// optional lower-case promotion letter.
bool is_move_text(const std::string& word);

struct SearchAnswer {
    std::vector<int> iterations;  // the D of each "info depth D" line, in order
    std::vector<InfoLine> infos;  // the full info lines, in order
    std::string best;
    std::string ponder;  // empty without a ponder move
};

// Checks one answer to "go", from its first line to its bestmove line:
// "info depth D" counts up from 1, each full info line belongs to the
// iteration announced last, nodes never fall, and bestmove and ponder are the
// first two moves of the last line reported (when none was, 0000 or, from a
// first iteration cut short, a move alone). Returns "" when all holds, else
// what went wrong.
std::string check_search_answer(const std::vector<std::string>& lines, SearchAnswer& answer);

// "" when every move of the line is legal in turn from pos, else the first
// move that is not.
std::string first_illegal_move(Position pos, const std::vector<std::string>& line);

// Reports through the test framework whatever is wrong with one answer:
// its format, a reported line with a move not legal in turn from pos, or a
// bestmove that is not legal in pos (0000 exactly when pos has no move).
SearchAnswer expect_sound_answer(const std::vector<std::string>& lines, const Position& pos);

// Writes the commands (lines separated by newlines) in a single write and reads
// up to the bestmove line; false when none came within the timeout.
bool run_search(EngineProcess& e, std::string commands, std::vector<std::string>& lines, int timeout_ms);

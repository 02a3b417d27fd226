#include "search_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine_process.h"
#include "game_board.h"

namespace {

bool read_number(const std::string& word, long long& value, bool allow_sign) {
    size_t i = 0;
    if (allow_sign && !word.empty() && word[0] == '-') i = 1;
    if (i == word.size()) return false;
    for (size_t j = i; j < word.size(); j++)
        if (word[j] < '0' || word[j] > '9') return false;
    value = std::atoll(word.c_str());
    return true;
}

}  // namespace

bool is_move_text(const std::string& word) {
    if (word.size() != 4 && word.size() != 5) return false;
    if (word[0] < 'a' || word[0] > 'h' || word[1] < '1' || word[1] > '8') return false;
    if (word[2] < 'a' || word[2] > 'h' || word[3] < '1' || word[3] > '8') return false;
    return word.size() == 4 || std::string("nbrq").find(word[4]) != std::string::npos;
}

bool parse_info_line(const std::string& line, InfoLine& info) {
    const std::vector<std::string> w = split_words(line);
    if (w.size() < 12) return false;
    std::string rebuilt;
    for (const std::string& word : w) rebuilt += word + ' ';
    if (rebuilt != line) return false;  // single spaces, and one before the end
    if (w[0] != "info" || w[1] != "depth" || w[3] != "time" || w[5] != "nodes" || w[7] != "score" || w[10] != "pv")
        return false;
    long long depth, time, nodes, score;
    if (!read_number(w[2], depth, false) || !read_number(w[4], time, false) || !read_number(w[6], nodes, false) ||
        !read_number(w[9], score, true))
        return false;
    if (w[8] != "cp" && w[8] != "mate") return false;
    info = InfoLine{};
    info.depth = int(depth);
    info.time = time;
    info.nodes = nodes;
    info.score_kind = w[8];
    info.score = int(score);
    for (size_t i = 11; i < w.size(); i++) {
        if (!is_move_text(w[i])) return false;
        info.pv.push_back(w[i]);
    }
    return true;
}

std::string check_search_answer(const std::vector<std::string>& lines, SearchAnswer& answer) {
    answer = SearchAnswer{};
    if (lines.empty()) return "no output";
    for (size_t i = 0; i + 1 < lines.size(); i++) {
        const std::string& line = lines[i];
        const std::vector<std::string> w = split_words(line);
        if (w.size() == 3 && w[0] == "info" && w[1] == "depth" && line == "info depth " + w[2]) {
            const int depth = std::atoi(w[2].c_str());
            const int expected = answer.iterations.empty() ? 1 : answer.iterations.back() + 1;
            if (depth != expected) return "iteration " + w[2] + " where " + std::to_string(expected) + " was due";
            answer.iterations.push_back(depth);
            continue;
        }
        InfoLine info;
        if (!parse_info_line(line, info)) return "malformed line \"" + line + "\"";
        if (answer.iterations.empty() || info.depth != answer.iterations.back())
            return "line outside its iteration: \"" + line + "\"";
        if (!answer.infos.empty() && info.nodes < answer.infos.back().nodes) return "nodes fell: \"" + line + "\"";
        if (info.score_kind == "mate" && info.score == 0) return "mate 0: \"" + line + "\"";
        answer.infos.push_back(info);
    }

    const std::vector<std::string> w = split_words(lines.back());
    const bool two = w.size() == 2, four = w.size() == 4 && w[2] == "ponder";
    if (w.empty() || w[0] != "bestmove" || !(two || four)) return "last line \"" + lines.back() + "\"";
    std::string rebuilt = w[0];
    for (size_t i = 1; i < w.size(); i++) rebuilt += ' ' + w[i];
    if (rebuilt != lines.back()) return "spacing of \"" + lines.back() + "\"";
    answer.best = w[1];
    if (four) answer.ponder = w[3];

    // No line: no legal move, or a first iteration cut before a root move finished.
    if (answer.infos.empty()) {
        if (!(answer.best == "0000" || is_move_text(answer.best)) || four)
            return "\"" + lines.back() + "\" without any line reported";
        return "";
    }
    const std::vector<std::string>& pv = answer.infos.back().pv;
    if (answer.best != pv[0]) return "bestmove " + answer.best + " is not the last line's " + pv[0];
    if (pv.size() > 1 && answer.ponder != pv[1]) return "ponder \"" + answer.ponder + "\" where " + pv[1] + " was due";
    if (pv.size() == 1 && four) return "a ponder move after a one-move line";
    return "";
}

std::string first_illegal_move(Position pos, const std::vector<std::string>& line) {
    for (const std::string& m : line)
        if (!play_move_text(pos, m)) return m;
    return "";
}

bool run_search(EngineProcess& e, std::string commands, std::vector<std::string>& lines, int timeout_ms) {
    if (commands.empty() || commands.back() != '\n') commands += '\n';
    return engine_write(e, commands) && engine_read_until(e, "bestmove", lines, timeout_ms);
}

SearchAnswer expect_sound_answer(const std::vector<std::string>& lines, const Position& pos) {
    SearchAnswer a;
    EXPECT_EQ(check_search_answer(lines, a), "");
    for (const InfoLine& info : a.infos) EXPECT_EQ(first_illegal_move(pos, info.pv), "") << "depth " << info.depth;
    Position copy = pos;
    const std::vector<std::string> legal = legal_move_texts(copy);
    if (legal.empty()) {
        EXPECT_EQ(a.best, "0000");
    } else {
        EXPECT_TRUE(std::count(legal.begin(), legal.end(), a.best)) << "bestmove " << a.best;
    }
    return a;
}

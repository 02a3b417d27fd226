// The half of the support that is the same on every system: which programs
// run, lines in and out, and the timeouts around them.
#include "engine_process.h"

#include <chrono>
#include <cstdlib>

#include "engine_process_system.h"

#ifndef VELMORA_BINARY
#define VELMORA_BINARY "velmora"
#endif
#ifndef VELMORA_BENCH_BINARY
#define VELMORA_BENCH_BINARY "velmora-bench"
#endif
#ifndef VELMORA_PERFT_BINARY
#define VELMORA_PERFT_BINARY "velmora-perft"
#endif
#ifndef VELMORA_EMULATOR
#define VELMORA_EMULATOR ""
#endif

namespace {

// A variable set to the empty string counts as unset, so the fallback applies.
const char* from_environment(const char* name, const char* otherwise) {
    const char* value = std::getenv(name);
    return value && *value ? value : otherwise;
}

Program program_under_test(const char* variable, const char* built) {
    return {from_environment(variable, built), from_environment("VELMORA_EMULATOR", VELMORA_EMULATOR)};
}

bool take_line(EngineProcess& e, std::string& line) {
    const size_t newline = e.pending.find('\n');
    if (newline == std::string::npos) return false;
    line.assign(e.pending, 0, newline);
    e.pending.erase(0, newline + 1);
    return true;
}

}  // namespace

int remaining_ms(long long deadline) {
    const long long left = deadline - monotonic_ms();
    // Clamped to 0 because poll takes a negative timeout as "wait forever".
    return left > 0 ? int(left) : 0;
}

Program engine_program() { return program_under_test("VELMORA_BINARY", VELMORA_BINARY); }
Program bench_program() { return program_under_test("VELMORA_BENCH_BINARY", VELMORA_BENCH_BINARY); }
Program perft_program() { return program_under_test("VELMORA_PERFT_BINARY", VELMORA_PERFT_BINARY); }

Program peer_program() {
    return {from_environment("VELMORA_PEER_BINARY", ""), from_environment("VELMORA_PEER_EMULATOR", "")};
}

bool is_windows_program(const Program& program) {
    const std::string_view suffix = ".exe";
    return program.path.size() >= suffix.size() &&
           program.path.compare(program.path.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool program_emulated(const Program& program) { return !program.emulator.empty() || tests_emulated(); }

bool program_slowed(const Program& program) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr bool SANITIZED = true;
#else
    constexpr bool SANITIZED = false;
#endif
    return SANITIZED || program_emulated(program);
}

std::string engine_line_end(const Program& program) {
    return is_windows_program(program) && std::string(from_environment("VELMORA_LINE_END", "")) == "crlf" ? "\r\n"
                                                                                                          : "\n";
}

std::vector<std::string> program_words(const Program& program) {
    // An empty emulator splits into no words, so the path comes first. The path itself is never
    // split, even when it holds spaces.
    std::vector<std::string> words = split_words(program.emulator);
    words.push_back(program.path);
    return words;
}

std::string program_shell_command(const Program& program) {
    std::string command;
    for (const std::string& word : program_words(program)) {
        if (!command.empty()) command += ' ';
        command += '\'';
        // A quote cannot stand inside single quotes, so it closes them, adds an escaped quote and
        // opens them again: it's becomes 'it'\''s'.
        for (const char c : word) command += c == '\'' ? std::string("'\\''") : std::string(1, c);
        command += '\'';
    }
    return command;
}

long long monotonic_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool engine_write_exact(EngineProcess& e, std::string_view bytes) {
    return write_to_engine(e, bytes, monotonic_ms() + 2000);
}

bool engine_write(EngineProcess& e, std::string_view bytes) {
    if (e.line_end == "\n") return engine_write_exact(e, bytes);
    std::string text;
    for (const char c : bytes) {
        if (c == '\n')
            text += e.line_end;
        else
            text += c;
    }
    return engine_write_exact(e, text);
}

bool engine_send(EngineProcess& e, std::string_view line) {
    std::string text(line);
    text += '\n';
    return engine_write(e, text);
}

ReadResult engine_read_line(EngineProcess& e, std::string& line, int timeout_ms) {
    const long long deadline = monotonic_ms() + timeout_ms;
    for (;;) {
        if (take_line(e, line)) return ReadResult::LINE;
        if (e.output_closed) {
            // A last line without its newline still counts as a line.
            if (e.pending.empty()) return ReadResult::END_OF_OUTPUT;
            line = e.pending;
            e.pending.clear();
            return ReadResult::LINE;
        }
        if (!fill_pending(e, remaining_ms(deadline)) && !e.output_closed && remaining_ms(deadline) == 0)
            return ReadResult::TIMEOUT;
    }
}

bool engine_read_until(EngineProcess& e, std::string_view prefix, std::vector<std::string>& lines, int timeout_ms) {
    const long long deadline = monotonic_ms() + timeout_ms;
    std::string line;
    // The deadline covers the whole search, so a steady stream of other lines does not extend it.
    // Those lines stay in the caller's list even when the result is false.
    while (engine_read_line(e, line, remaining_ms(deadline)) == ReadResult::LINE) {
        lines.push_back(line);
        if (line.compare(0, prefix.size(), prefix) == 0) return true;
    }
    return false;
}

bool engine_read_to_end(EngineProcess& e, std::vector<std::string>& lines, int timeout_ms) {
    const long long deadline = monotonic_ms() + timeout_ms;
    std::string line;
    for (;;) {
        switch (engine_read_line(e, line, remaining_ms(deadline))) {
            case ReadResult::LINE: lines.push_back(line); break;
            case ReadResult::END_OF_OUTPUT: return true;
            case ReadResult::TIMEOUT: return false;
        }
    }
}

bool engine_expect_silence(EngineProcess& e, int ms, std::vector<std::string>* got) {
    const long long deadline = monotonic_ms() + ms;
    bool silent = true;
    std::string line;
    for (;;) {
        // Lines left in pending by an earlier call count as output here too. An engine that closes
        // its output ends the wait early and still counts as silent.
        const ReadResult r = engine_read_line(e, line, remaining_ms(deadline));
        if (r != ReadResult::LINE) break;
        silent = false;
        if (got) got->push_back(line);
    }
    // A partial line is output too.
    if (!e.pending.empty()) {
        silent = false;
        if (got) got->push_back(e.pending);
    }
    return silent;
}

bool engine_wait_ready(EngineProcess& e, int timeout_ms) {
    std::vector<std::string> lines;
    return engine_send(e, "isready") && engine_read_until(e, "readyok", lines, timeout_ms);
}

std::string strip_time_field(std::string_view line) {
    std::string text(line);
    const std::string_view field = " time ";
    const size_t at = text.find(field);
    if (at == std::string::npos) return text;
    size_t end = at + field.size();
    if (end < text.size() && text[end] == '-') end++;
    const size_t digits = end;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') end++;
    // Without digits after it, " time " is ordinary text. Otherwise the leading space goes with
    // the field: "depth 5 time 12 nodes 9" becomes "depth 5 nodes 9".
    if (end == digits) return text;
    text.erase(at, end - at);
    return text;
}

std::vector<std::string> split_words(std::string_view line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') i++;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ') i++;
        if (i > start) words.emplace_back(line.substr(start, i - start));
    }
    return words;
}

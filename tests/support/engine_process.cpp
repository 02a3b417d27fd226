/*
 * Starts a program as a child with pipes on its standard input and output, then exchanges text
 * with it under deadlines. engine_start fills the EngineProcess that the later calls share. Output
 * goes from the pipe through fill_pending into pending, and take_line cuts lines off its front, so
 * the bytes of an unfinished line wait there between calls. The readers turn their timeout into
 * one monotonic deadline and pass on what is left of it. A descriptor of -1 means closed, and
 * pending can still hold text after that.
 */
#include "engine_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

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

// The command's file as execvp would find it, looked up before fork so that the
// child calls only execv.
std::string command_file(const std::string& word) {
    if (word.find('/') != std::string::npos) return word;
    const std::string path = from_environment("PATH", "/usr/bin:/bin");
    // The bound is <= so that an empty entry after a last colon is tried too: "/bin:" gives
    // "/bin/" plus the word, then "./" plus the word.
    for (size_t start = 0; start <= path.size();) {
        size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        const std::string file = (end > start ? path.substr(start, end - start) : ".") + "/" + word;
        if (access(file.c_str(), X_OK) == 0) return file;
        start = end + 1;
    }
    return word;
}

Program program_under_test(const char* variable, const char* built) {
    return {from_environment(variable, built), from_environment("VELMORA_EMULATOR", VELMORA_EMULATOR)};
}

// A test must see a dead engine as a failed write, not die of SIGPIPE itself.
void ignore_sigpipe_once() {
    static const bool done = [] {
        signal(SIGPIPE, SIG_IGN);
        return true;
    }();
    (void)done;
}

// Writing -1 back makes a second call do nothing; closing the same number again could hit a
// descriptor opened since.
void close_fd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

int remaining_ms(long long deadline) {
    const long long left = deadline - monotonic_ms();
    // Clamped to 0 because poll takes a negative timeout as "wait forever".
    return left > 0 ? int(left) : 0;
}

// Moves what the engine has printed into e.pending; waits at most timeout_ms for
// the first byte. False when nothing came.
bool fill_pending(EngineProcess& e, int timeout_ms) {
    if (e.output_closed || e.from_engine < 0) return false;
    pollfd p = {e.from_engine, POLLIN, 0};
    int ready;
    do {
        ready = poll(&p, 1, timeout_ms);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0) return false;
    char chunk[4096];
    ssize_t got;
    do {
        got = read(e.from_engine, chunk, sizeof chunk);
    } while (got < 0 && errno == EINTR);
    if (got < 0 && errno == EAGAIN) return false;
    // A hang-up makes poll report ready and read return 0. That, or a read error other than the
    // two above, marks the output closed for good; bytes already in pending stay.
    if (got <= 0) {
        e.output_closed = true;
        return false;
    }
    e.pending.append(chunk, size_t(got));
    return true;
}

bool take_line(EngineProcess& e, std::string& line) {
    const size_t newline = e.pending.find('\n');
    if (newline == std::string::npos) return false;
    line.assign(e.pending, 0, newline);
    e.pending.erase(0, newline + 1);
    return true;
}

// Exit status 3 gives 3; an end by SIGKILL, signal 9, gives 137.
int decode_status(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

Program engine_program() { return program_under_test("VELMORA_BINARY", VELMORA_BINARY); }
Program bench_program() { return program_under_test("VELMORA_BENCH_BINARY", VELMORA_BENCH_BINARY); }
Program perft_program() { return program_under_test("VELMORA_PERFT_BINARY", VELMORA_PERFT_BINARY); }

Program peer_program() {
    return {from_environment("VELMORA_PEER_BINARY", ""), from_environment("VELMORA_PEER_EMULATOR", "")};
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

// On success e is overwritten without closing or reaping what it held, so an earlier engine must
// be ended with engine_kill first. A failure up to and including fork leaves e untouched.
bool engine_start(EngineProcess& e, const Program& program, bool quiet_stderr) {
    ignore_sigpipe_once();
    const std::vector<std::string> words = program_words(program);
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    const std::string file = command_file(words[0]);

    // Close-on-exec keeps these ends out of engines started later. A second engine holding the
    // write end of the first one's input would keep the first from seeing the end of input.
    int in[2], out[2], exec_status[2];
    if (pipe2(in, O_CLOEXEC) != 0) return false;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]), close(in[1]);
        return false;
    }
    if (pipe2(exec_status, O_CLOEXEC) != 0) {
        close(in[0]), close(in[1]), close(out[0]), close(out[1]);
        return false;
    }
    const int null_fd = quiet_stderr ? open("/dev/null", O_WRONLY | O_CLOEXEC) : -1;

    const pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls until exec. dup2 clears close-on-exec on
        // the new descriptors, so the engine keeps exactly 0, 1 and 2.
        if (dup2(in[0], 0) < 0 || dup2(out[1], 1) < 0) _exit(127);
        if (null_fd >= 0 && dup2(null_fd, 2) < 0) _exit(127);
        // An ignored signal stays ignored across exec, so without this the engine would inherit
        // what ignore_sigpipe_once set.
        signal(SIGPIPE, SIG_DFL);
        execv(file.c_str(), argv.data());
        const int err = errno;
        ssize_t ignored = write(exec_status[1], &err, sizeof err);
        (void)ignored;
        _exit(127);
    }
    // The parent must drop its copies of the child's ends: while it held a write end itself,
    // reading the engine's output or the status pipe would never reach the end.
    close(in[0]);
    close(out[1]);
    close(exec_status[1]);
    if (null_fd >= 0) close(null_fd);
    if (pid < 0) {
        close(in[1]), close(out[0]), close(exec_status[0]);
        return false;
    }

    e = EngineProcess{};
    e.pid = pid;
    e.to_engine = in[1];
    e.from_engine = out[0];
    // Non-blocking mode keeps a full or empty pipe from holding up a write or read past its
    // deadline. It applies to the parent's ends alone; the engine's own descriptors still block as
    // usual.
    fcntl(e.to_engine, F_SETFL, fcntl(e.to_engine, F_GETFL) | O_NONBLOCK);
    fcntl(e.from_engine, F_SETFL, fcntl(e.from_engine, F_GETFL) | O_NONBLOCK);

    // The status pipe closes on a successful exec and carries errno otherwise.
    pollfd p = {exec_status[0], POLLIN, 0};
    int err = 0;
    // A whole int means that exec failed; after a successful exec read returns 0 bytes. Five
    // seconds with neither also count as started.
    if (poll(&p, 1, 5000) > 0 && read(exec_status[0], &err, sizeof err) == ssize_t(sizeof err)) {
        close(exec_status[0]);
        engine_kill(e);
        return false;
    }
    close(exec_status[0]);
    return true;
}

bool engine_write(EngineProcess& e, std::string_view bytes) {
    if (e.to_engine < 0) return false;
    const long long deadline = monotonic_ms() + 2000;
    while (!bytes.empty()) {
        const ssize_t n = write(e.to_engine, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // The pipe is full, so wait for room until the deadline. Bytes already written stay
        // written: a false result can mean that the engine got part of the text.
        if (n < 0 && errno == EAGAIN) {
            pollfd p = {e.to_engine, POLLOUT, 0};
            if (poll(&p, 1, remaining_ms(deadline)) <= 0) return false;
            continue;
        }
        return false;
    }
    return true;
}

bool engine_send(EngineProcess& e, std::string_view line) {
    std::string text(line);
    text += '\n';
    return engine_write(e, text);
}

ReadResult engine_read_line(EngineProcess& e, std::string& line, int timeout_ms) {
    const long long deadline = monotonic_ms() + timeout_ms;
    for (;;) {
        // Buffered lines come first, so one that has already been read is returned even with a
        // timeout of 0 or a closed pipe.
        if (take_line(e, line)) return ReadResult::LINE;
        if (e.output_closed || e.from_engine < 0) {
            // A last line without its newline still counts as a line.
            if (e.pending.empty()) return ReadResult::END_OF_OUTPUT;
            line = e.pending;
            e.pending.clear();
            return ReadResult::LINE;
        }
        // Part of a line sends the loop round again, and with 0 ms left a last poll still picks up
        // what is in the pipe. On TIMEOUT an unfinished line stays in pending for the next call.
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

void engine_close_input(EngineProcess& e) { close_fd(e.to_engine); }

void engine_close_output(EngineProcess& e) {
    // Lines already in pending can still be read after this; then the readers report
    // END_OF_OUTPUT.
    close_fd(e.from_engine);
    e.output_closed = true;
}

int engine_wait_exit(EngineProcess& e, int timeout_ms) {
    if (e.pid < 0) return -1;
    // A reaped child cannot be waited for again, so the stored status answers. After a timeout has
    // killed the engine, a second call therefore returns 137 rather than -1.
    if (e.reaped) return decode_status(e.wait_status);
    const long long deadline = monotonic_ms() + timeout_ms;
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(e.pid, &status, WNOHANG);
        if (r == e.pid) {
            e.reaped = true;
            e.wait_status = status;
            // Keep what it printed before it ended readable.
            while (fill_pending(e, 0)) {
            }
            return decode_status(status);
        }
        if (r < 0 && errno != EINTR) return -1;
        if (remaining_ms(deadline) == 0) {
            engine_kill(e);
            return -1;
        }
        // Drain its output meanwhile: an engine blocked on a full pipe never ends.
        if (!fill_pending(e, 5)) usleep(2000);
    }
}

void engine_kill(EngineProcess& e) {
    // The pid test matters: kill with -1 would signal every process it may. After reaping, the
    // number may belong to another process.
    if (e.pid > 0 && !e.reaped) {
        kill(e.pid, SIGKILL);
        int status = 0;
        while (waitpid(e.pid, &status, 0) < 0 && errno == EINTR) {
        }
        e.reaped = true;
        e.wait_status = status;
    }
    close_fd(e.to_engine);
    close_fd(e.from_engine);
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

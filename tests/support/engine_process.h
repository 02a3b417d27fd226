// Drives a built program over pipes: write lines to its standard input, read
// its standard output line by line. Every read and every wait has a timeout,
// so an engine that hangs fails the test instead of freezing the run. On
// POSIX the program is started with fork and exec; on Windows with
// CreateProcess and anonymous pipes, as a Windows GUI starts an engine.
#pragma once

#ifndef _WIN32
#include <sys/types.h>
#endif

#include <string>
#include <string_view>
#include <vector>

struct EngineProcess {
#ifdef _WIN32
    void* process = nullptr;      // the process handle
    void* to_engine = nullptr;    // write end of the engine's standard input
    void* from_engine = nullptr;  // read end of the engine's standard output
#else
    pid_t pid = -1;
    int to_engine = -1;    // write end of the engine's standard input
    int from_engine = -1;  // read end of the engine's standard output
#endif
    std::string line_end = "\n";  // what each newline written to the engine becomes
    std::string pending;          // bytes read but not yet handed out as lines
    bool output_closed = false;
    bool reaped = false;
    int exit_status = -1;  // as engine_wait_exit returns it, once reaped
};

enum class ReadResult { LINE, TIMEOUT, END_OF_OUTPUT };

// A program the tests start: its path and the command that runs it there, such
// as "qemu-aarch64" or "wine" for a foreign build ("" to start it directly).
struct Program {
    std::string path;
    std::string emulator;
};

// The programs under test: this build's, run through its emulator, unless the
// environment names others (VELMORA_BINARY, VELMORA_BENCH_BINARY,
// VELMORA_PERFT_BINARY, run through VELMORA_EMULATOR). That is how the native
// protocol tests drive a foreign build's programs.
Program engine_program();
Program bench_program();
Program perft_program();

// The program the cross-build test compares with this build's engine:
// VELMORA_PEER_BINARY run through VELMORA_PEER_EMULATOR; an empty path when
// none is named.
Program peer_program();

// Whether the program is a Windows one, which takes a carriage return right
// before a newline as part of the line end.
bool is_windows_program(const Program& program);

// Whether the program runs under an emulator, whose start-up and memory are
// slower: named with one, or started by tests that run under Wine themselves.
bool program_emulated(const Program& program);

// Whether the program runs several times slower than a release build: under an
// emulator, or built with the sanitizers as the tests themselves are.
bool program_slowed(const Program& program);

// The words that start the program: the emulator's, then the path.
std::vector<std::string> program_words(const Program& program);

// The same as one shell command, each word quoted.
std::string program_shell_command(const Program& program);

// Starts the program with pipes on its standard input and output; its standard
// error goes to ours, or to the null device when quiet_stderr is set. False
// when the program could not be started. With VELMORA_LINE_END=crlf in the
// environment, the lines the tests write to a Windows program end in "\r\n".
bool engine_start(EngineProcess& e, const Program& program = engine_program(), bool quiet_stderr = false);

// Writes the bytes, each newline as the engine's line end, in a single write
// when the pipe has room, so several lines can reach the engine together.
// False on failure or when the pipe stays full for two seconds.
bool engine_write(EngineProcess& e, std::string_view bytes);
// Writes the bytes exactly as they are, for tests of the line end itself.
bool engine_write_exact(EngineProcess& e, std::string_view bytes);
// Writes the line and a line end.
bool engine_send(EngineProcess& e, std::string_view line);

// One line without its newline.
ReadResult engine_read_line(EngineProcess& e, std::string& line, int timeout_ms);

// Reads lines into `lines` (appended) until one starts with prefix; true when
// it came within the timeout. That line is the last one appended.
bool engine_read_until(EngineProcess& e, std::string_view prefix, std::vector<std::string>& lines, int timeout_ms);

// Reads whatever the engine prints until it closes its output, for at most
// timeout_ms; true when the output was closed in time.
bool engine_read_to_end(EngineProcess& e, std::vector<std::string>& lines, int timeout_ms);

// True when the engine prints nothing for ms milliseconds; anything it does
// print in that time is appended to `got`, when given.
bool engine_expect_silence(EngineProcess& e, int ms, std::vector<std::string>* got = nullptr);

// Sends "isready" and reads up to "readyok": true once the program is up and
// answering. A test that times the engine starts its clock after this, since
// under an emulator the start-up alone can take a second.
bool engine_wait_ready(EngineProcess& e, int timeout_ms = 10000);

// Closes the engine's standard input: it sees the end of input.
void engine_close_input(EngineProcess& e);

// Closes the reading end of the engine's standard output, as a GUI that goes
// away does: the engine's next write fails.
void engine_close_output(EngineProcess& e);

// Waits for the program to end. Returns its exit status (0-255; on Windows its
// exit code), 128 + the signal number when a signal ended it, or -1 when it was
// still running after timeout_ms, in which case it has been killed.
int engine_wait_exit(EngineProcess& e, int timeout_ms);

// Kilobytes of the engine's memory resident, or -1 where the system does not say.
long long engine_resident_kb(const EngineProcess& e);

// Kills the program if it is still running, reaps it and closes the pipes.
// Safe to call more than once.
void engine_kill(EngineProcess& e);

// Owns an engine for the length of a test; kills it on the way out.
struct ScopedEngine {
    EngineProcess e;
    ScopedEngine() = default;
    ScopedEngine(const ScopedEngine&) = delete;
    ScopedEngine& operator=(const ScopedEngine&) = delete;
    ~ScopedEngine() { engine_kill(e); }
};

// The line with its " time N" field removed, so that lines of two runs can be
// compared. Lines without the field come back unchanged.
std::string strip_time_field(std::string_view line);

// The line cut at single spaces; empty words (from runs of spaces) are dropped.
std::vector<std::string> split_words(std::string_view line);

// Milliseconds of a monotonic clock, for measuring how fast the engine answers.
long long monotonic_ms();

// Starting and driving a program on Windows as a GUI does: CreateProcess with
// inherited anonymous pipes on its standard input and output. Such pipes have
// no waiting with a timeout, so reads peek and sleep a millisecond between
// looks.
#include <windows.h>

#include <psapi.h>

#include <climits>

#include "engine_process.h"
#include "engine_process_system.h"

namespace {

// More than any test writes at once, so that a write never waits on the engine.
constexpr DWORD PIPE_BUFFER_BYTES = 1 << 20;

void close_handle(void*& handle) {
    if (handle) CloseHandle(handle);
    handle = nullptr;
}

// One word of a command line, read back as it is by the program's runtime.
std::string quoted(const std::string& word) {
    std::string text = "\"";
    size_t backslashes = 0;
    for (const char c : word) {
        if (c == '\\') {
            backslashes++;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        text.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        text += c;
    }
    text.append(2 * backslashes, '\\');
    return text + "\"";
}

// The exit code; an exception's code (above INT_MAX) stays readable in a failure.
int exit_code(HANDLE process) {
    DWORD code = 0;
    if (!GetExitCodeProcess(process, &code)) return -1;
    return int(code & DWORD(INT_MAX));
}

}  // namespace

// Wine's own library exports its version.
bool tests_emulated() {
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

bool fill_pending(EngineProcess& e, int timeout_ms) {
    if (e.output_closed || !e.from_engine) return false;
    const long long deadline = monotonic_ms() + timeout_ms;
    for (;;) {
        DWORD available = 0;
        if (!PeekNamedPipe(e.from_engine, nullptr, 0, nullptr, &available, nullptr)) {
            e.output_closed = true;
            return false;
        }
        if (available > 0) {
            char chunk[4096];
            DWORD got = 0;
            if (!ReadFile(e.from_engine, chunk, available < sizeof chunk ? available : DWORD(sizeof chunk), &got,
                          nullptr) ||
                got == 0) {
                e.output_closed = true;
                return false;
            }
            e.pending.append(chunk, got);
            return true;
        }
        if (remaining_ms(deadline) == 0) return false;
        Sleep(1);
    }
}

bool engine_start(EngineProcess& e, const Program& program, bool quiet_stderr) {
    std::string command_line;
    for (const std::string& word : program_words(program)) {
        if (!command_line.empty()) command_line += ' ';
        command_line += quoted(word);
    }
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    HANDLE in_read = nullptr, in_write = nullptr, out_read = nullptr, out_write = nullptr, error = nullptr;
    bool made = CreatePipe(&in_read, &in_write, &inherited, PIPE_BUFFER_BYTES) &&
                CreatePipe(&out_read, &out_write, &inherited, PIPE_BUFFER_BYTES) &&
                SetHandleInformation(in_write, HANDLE_FLAG_INHERIT, 0) &&
                SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
    if (made && quiet_stderr) {
        error = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0,
                            nullptr);
        made = error != INVALID_HANDLE_VALUE;
        if (!made) error = nullptr;
    } else if (made) {
        // Only the engine's three handles are inheritable while it starts (tests
        // start engines from one thread), so no engine holds another's pipe.
        made = DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_ERROR_HANDLE), GetCurrentProcess(), &error, 0,
                               TRUE, DUPLICATE_SAME_ACCESS);
        if (!made) error = nullptr;
    }
    PROCESS_INFORMATION started = {};
    if (made) {
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = in_read;
        startup.hStdOutput = out_write;
        startup.hStdError = error;
        // On a loaded machine Wine now and then loses a new process during its
        // start-up (ERROR_INTERNAL_ERROR, about one run of the suite in 15); a
        // program that cannot start at all fails every time.
        for (int attempt = 0; attempt < 3; attempt++) {
            made = CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                                  &started);
            if (made || GetLastError() != ERROR_INTERNAL_ERROR) break;
            Sleep(50);
        }
    }
    for (HANDLE child_end : {in_read, out_write, error})
        if (child_end) CloseHandle(child_end);
    if (!made) {
        if (in_write) CloseHandle(in_write);
        if (out_read) CloseHandle(out_read);
        return false;
    }
    CloseHandle(started.hThread);
    e = EngineProcess{};
    e.process = started.hProcess;
    e.to_engine = in_write;
    e.from_engine = out_read;
    e.line_end = engine_line_end(program);
    return true;
}

bool write_to_engine(EngineProcess& e, std::string_view bytes, long long) {
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!e.to_engine || !WriteFile(e.to_engine, bytes.data(), DWORD(bytes.size()), &written, nullptr) ||
            written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

void engine_close_input(EngineProcess& e) { close_handle(e.to_engine); }

void engine_close_output(EngineProcess& e) {
    close_handle(e.from_engine);
    e.output_closed = true;
}

int engine_wait_exit(EngineProcess& e, int timeout_ms) {
    if (e.reaped) return e.exit_status;
    if (!e.process) return -1;
    const long long deadline = monotonic_ms() + timeout_ms;
    for (;;) {
        if (WaitForSingleObject(e.process, 0) == WAIT_OBJECT_0) {
            e.reaped = true;
            e.exit_status = exit_code(e.process);
            // Keep what it printed before it ended readable.
            while (fill_pending(e, 0)) {
            }
            return e.exit_status;
        }
        if (remaining_ms(deadline) == 0) {
            engine_kill(e);
            return -1;
        }
        // Drain its output meanwhile: an engine blocked on a full pipe never ends.
        if (!fill_pending(e, 5)) WaitForSingleObject(e.process, 2);
    }
}

void engine_kill(EngineProcess& e) {
    if (e.process && !e.reaped) {
        TerminateProcess(e.process, 137);
        WaitForSingleObject(e.process, 10000);
        e.reaped = true;
        e.exit_status = exit_code(e.process);
    }
    close_handle(e.process);
    close_handle(e.to_engine);
    close_handle(e.from_engine);
    e.output_closed = true;
}

long long engine_resident_kb(const EngineProcess& e) {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (!e.process || !GetProcessMemoryInfo(e.process, &counters, sizeof counters)) return -1;
    return (long long)(counters.WorkingSetSize / 1024);
}

// Starting and driving a program on POSIX: fork and exec, with pipes on its
// standard input and output.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "engine_process.h"
#include "engine_process_system.h"

namespace {

// The command's file as execvp would find it, looked up before fork so that the
// child calls only execv.
std::string command_file(const std::string& word) {
    if (word.find('/') != std::string::npos) return word;
    const char* variable = std::getenv("PATH");
    const std::string path = variable && *variable ? variable : "/usr/bin:/bin";
    for (size_t start = 0; start <= path.size();) {
        size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        const std::string file = (end > start ? path.substr(start, end - start) : ".") + "/" + word;
        if (access(file.c_str(), X_OK) == 0) return file;
        start = end + 1;
    }
    return word;
}

// A test must see a dead engine as a failed write, not die of SIGPIPE itself.
void ignore_sigpipe_once() {
    static const bool done = [] {
        signal(SIGPIPE, SIG_IGN);
        return true;
    }();
    (void)done;
}

void close_fd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

int decode_status(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

bool tests_emulated() { return false; }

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
    if (got <= 0) {
        e.output_closed = true;
        return false;
    }
    e.pending.append(chunk, size_t(got));
    return true;
}

bool engine_start(EngineProcess& e, const Program& program, bool quiet_stderr) {
    ignore_sigpipe_once();
    const std::vector<std::string> words = program_words(program);
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    const std::string file = command_file(words[0]);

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
        signal(SIGPIPE, SIG_DFL);
        execv(file.c_str(), argv.data());
        const int err = errno;
        ssize_t ignored = write(exec_status[1], &err, sizeof err);
        (void)ignored;
        _exit(127);
    }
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
    e.line_end = engine_line_end(program);
    fcntl(e.to_engine, F_SETFL, fcntl(e.to_engine, F_GETFL) | O_NONBLOCK);
    fcntl(e.from_engine, F_SETFL, fcntl(e.from_engine, F_GETFL) | O_NONBLOCK);

    // The status pipe closes on a successful exec and carries errno otherwise.
    pollfd p = {exec_status[0], POLLIN, 0};
    int err = 0;
    if (poll(&p, 1, 5000) > 0 && read(exec_status[0], &err, sizeof err) == ssize_t(sizeof err)) {
        close(exec_status[0]);
        engine_kill(e);
        return false;
    }
    close(exec_status[0]);
    return true;
}

bool write_to_engine(EngineProcess& e, std::string_view bytes, long long deadline) {
    if (e.to_engine < 0) return false;
    while (!bytes.empty()) {
        const ssize_t n = write(e.to_engine, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p = {e.to_engine, POLLOUT, 0};
            if (poll(&p, 1, remaining_ms(deadline)) <= 0) return false;
            continue;
        }
        return false;
    }
    return true;
}

void engine_close_input(EngineProcess& e) { close_fd(e.to_engine); }

void engine_close_output(EngineProcess& e) {
    close_fd(e.from_engine);
    e.output_closed = true;
}

int engine_wait_exit(EngineProcess& e, int timeout_ms) {
    if (e.pid < 0) return -1;
    if (e.reaped) return e.exit_status;
    const long long deadline = monotonic_ms() + timeout_ms;
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(e.pid, &status, WNOHANG);
        if (r == e.pid) {
            e.reaped = true;
            e.exit_status = decode_status(status);
            // Keep what it printed before it ended readable.
            while (fill_pending(e, 0)) {
            }
            return e.exit_status;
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
    if (e.pid > 0 && !e.reaped) {
        kill(e.pid, SIGKILL);
        int status = 0;
        while (waitpid(e.pid, &status, 0) < 0 && errno == EINTR) {
        }
        e.reaped = true;
        e.exit_status = decode_status(status);
    }
    close_fd(e.to_engine);
    close_fd(e.from_engine);
    e.output_closed = true;
}

long long engine_resident_kb(const EngineProcess& e) {
    const std::string path = "/proc/" + std::to_string(e.pid) + "/status";
    FILE* status = std::fopen(path.c_str(), "r");
    if (!status) return -1;
    long long kb = -1;
    char line[256];
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmRSS: %lld kB", &kb) == 1) break;
    std::fclose(status);
    return kb;
}

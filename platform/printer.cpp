// LPT1: a file or device written byte by byte, and the BIOS status byte; or
// the system's print queue ("lp:"), which gets each finished page as a PDF.
// Either way each finished dump goes whole to the page handler.
// A printer that stops taking data must not stop the program: the device is
// written without blocking, and a write that waits gives up after a time-out,
// at Esc or when the window is closed.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/detail/pieces.h"
#include "platform/platform.h"

namespace platform {
namespace {

constexpr uint8_t status_time_out = 0x01;
constexpr uint8_t status_selected = 0x10;
constexpr int device_write_fault = 160;  // the run-time's I/O result for a failed device write
constexpr int default_time_out_ms = 5000;
constexpr int wait_slice_ms = 10;  // how often a waiting write looks at the keyboard
constexpr std::string_view queue_prefix = "lp:";

struct PrinterState {
    std::string path;
    int time_out_ms;
    bool open;
    int fd;
    bool failed;     // a write failed: the next status opens the printer again
    bool timed_out;  // ... by waiting: later writes fail at once, not after another wait
    bool spooled;    // "lp:" or "lp:QUEUE": nothing is written, the page only collects
    std::string queue;
    // What the printer took since the last page ended; a page with a failed
    // write is not whole and never reaches the handler.
    std::vector<uint8_t> page;
    bool page_failed;
    std::string trouble;  // why the printer is not ready, or why the page failed
    PageHandler handler;  // kept across restarts: set once at program start
};
constinit PrinterState state{};

using Clock = std::chrono::steady_clock;

Clock::time_point deadline() { return Clock::now() + std::chrono::milliseconds(state.time_out_ms); }

long long ms_left(Clock::time_point end) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
}

// Between waits: the keyboard poll keeps the window alive and the headless
// time bound counting; Esc or the window's close button end the wait.
bool wait_interrupted() {
    key_pressed();
    return detail::escape_waiting() || detail::quit_requested();
}

int time_out_from_env() {
    const char* v = std::getenv("VELDANO_PRINTER_TIMEOUT_MS");
    if (!v || !*v) return default_time_out_ms;
    char* end = nullptr;
    errno = 0;
    const long ms = std::strtol(v, &end, 10);
    if (*end != '\0' || errno != 0 || ms < 0 || ms > 3600000) return default_time_out_ms;
    return int(ms);
}

void close_printer() {
    if (state.open) ::close(state.fd);
    state.open = false;
    state.fd = -1;
    state.failed = false;
    state.timed_out = false;
}

// A regular file grows by each session's pages; a device or a pipe is opened
// as it is. Without O_NONBLOCK a pipe that nobody reads would hold the open
// for ever; such a printer is not ready.
void open_printer() {
    close_printer();
    if (state.path.empty()) {
        state.trouble = "no printer named: see --printer";
        return;
    }
    const int fd = ::open(state.path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) {
        // A FIFO that nobody reads says "No such device or address".
        state.trouble = state.path + ": " + (errno == ENXIO ? "nobody reads it" : std::strerror(errno));
        return;
    }
    // A reader that goes away must show as a failed write, not end the program.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode)) std::signal(SIGPIPE, SIG_IGN);
    state.open = true;
    state.fd = fd;
}

bool writable_now() {
#ifdef __EMSCRIPTEN__
    // The web build prints into a file of the page's memory (under node, of
    // the disk): always ready, and its file system cannot poll.
    return true;
#endif
    pollfd p{state.fd, POLLOUT, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLOUT) && !(p.revents & (POLLERR | POLLHUP | POLLNVAL));
}

// Waits until fd takes data again; false after the time-out, or when Esc is
// typed or the window closed meanwhile.
bool wait_writable(int fd, Clock::time_point end) {
    for (;;) {
        const long long left = ms_left(end);
        if (left <= 0) return false;
        pollfd p{fd, POLLOUT, 0};
        const int ready = ::poll(&p, 1, int(std::min<long long>(left, wait_slice_ms)));
        if (ready == 1) return true;  // room again, or an error that the write will report
        if (ready < 0 && errno != EINTR) return false;
        if (wait_interrupted()) return false;
    }
}

// Where the page went, or why it did not: the window's title says it for a
// while, and a page that did not reach its printer is a line on stderr too.
void tell_printed(const std::string& where) {
    if (Backend* backend = current_backend()) backend->notice(where);
}

void tell_not_printed() {
    std::fprintf(stderr, "veldano: not printed: %s\n", state.trouble.c_str());
    if (Backend* backend = current_backend()) backend->notice("not printed: " + state.trouble);
}

// ---------------------------------------------------------------- the print queue

// lp along PATH, as the spawn will find it.
bool lp_on_path() { return !detail::program_path_from("lp", get_env("PATH")).empty(); }

#ifndef __EMSCRIPTEN__
bool write_all(int fd, const std::vector<uint8_t>& bytes, Clock::time_point end) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += size_t(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!wait_writable(fd, end)) return false;
        } else {
            return false;
        }
    }
    return true;
}

constexpr int lp_stopped = -2;  // killed after the time-out, at Esc or when the window was closed

// lp's exit code; lp_stopped, or -1 when it ended by a signal or was lost.
int lp_finished(pid_t pid, Clock::time_point end) {
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0 && errno != EINTR) return -1;
        if (ms_left(end) <= 0 || wait_interrupted()) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return lp_stopped;
        }
        ::poll(nullptr, 0, wait_slice_ms);
    }
}
#endif

}  // namespace

#ifdef __EMSCRIPTEN__
// The browser has no print queue (and no processes): the page offers each
// dump for download instead.
bool send_to_print_queue(std::string_view /*queue*/, const std::vector<uint8_t>& /*document*/, std::string& error) {
    error = "this build has no print queue";
    return false;
}
#else
// lp runs without a shell, so a queue's name is only ever its argument.
bool send_to_print_queue(std::string_view queue, const std::vector<uint8_t>& document, std::string& error) {
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
        error = std::string("lp: ") + std::strerror(errno);
        return false;
    }
    std::signal(SIGPIPE, SIG_IGN);  // an lp that stops reading fails its job, not the program
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {"lp"};
    if (!queue.empty()) args.insert(args.end(), {"-d", std::string(queue)});
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "lp", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[0]);
    if (spawned != 0) {
        ::close(pipe_fds[1]);
        error = std::string("lp: ") + std::strerror(spawned);
        return false;
    }
    const auto end = deadline();
    ::fcntl(pipe_fds[1], F_SETFL, O_NONBLOCK);
    const bool written = write_all(pipe_fds[1], document, end);
    ::close(pipe_fds[1]);
    const int status = lp_finished(pid, end);
    if (status == 0 && written) return true;
    if (status == 0)
        error = "lp did not take the whole page";
    else if (status == lp_stopped)
        error = "lp did not take the page in time";
    else if (status > 0)
        error = "lp ended with code " + std::to_string(status);
    else
        error = "lp ended abnormally";
    return false;
}
#endif

uint8_t printer_status_byte() {
    // A queue is ready when a handler takes the page and lp is there to queue it.
    if (state.spooled) {
        if (state.handler && lp_on_path()) return status_selected;
        state.trouble = "lp: needs CUPS's lp, which is not on PATH";
        tell_not_printed();
        return status_time_out;
    }
    // The status shows the printer as it is now: one switched on since, or
    // fixed after a failure, is found again.
    if (!state.open || state.failed) open_printer();
    if (!state.open) {
        tell_not_printed();
        return status_time_out;
    }
    if (!writable_now()) {
        state.trouble = state.path + " takes no data";
        tell_not_printed();
        return status_selected | status_time_out;
    }
    return status_selected;
}

int printer_write(uint8_t byte) {
    if (state.spooled) {
        state.page.push_back(byte);
        return 0;
    }
    if (state.open && !state.timed_out) {
        for (;;) {
            // An unbuffered write: what the printer got is known at once.
            const ssize_t n = ::write(state.fd, &byte, 1);
            if (n == 1) {
                if (!state.page_failed) state.page.push_back(byte);
                return 0;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (wait_writable(state.fd, deadline())) continue;
                state.timed_out = true;
                state.trouble = state.path + " stopped taking data";
            } else if (!state.page_failed) {
                state.trouble = state.path + ": " + std::strerror(n < 0 ? errno : EIO);
            }
            break;
        }
    }
    state.failed = true;
    state.page_failed = true;
    return device_write_fault;
}

int printer_end_page() {
    std::vector<uint8_t> page;
    page.swap(state.page);
    const bool whole = !state.page_failed;
    state.page_failed = false;
    if (!whole) tell_not_printed();
    if (!whole || page.empty()) return 0;
    bool delivered = true;
    if (state.handler) {
        // The handler's page makers are ordinary library code: they run without the program's traps.
        const detail::MaskedFloatTraps masked;
        delivered = state.handler(PrintedPage{page, state.spooled, state.queue}, state.trouble);
    } else if (state.spooled) {
        state.trouble = "lp: no page maker";
        delivered = false;
    }
    if (!delivered) {
        tell_not_printed();
        return device_write_fault;
    }
    if (state.spooled)
        tell_printed(state.queue.empty() ? "sent to the print queue" : "sent to " + state.queue);
    else
        tell_printed("printed to " + state.path);
    return 0;
}

PageHandler set_page_handler(PageHandler handler) {
    const PageHandler previous = state.handler;
    state.handler = handler;
    return previous;
}

namespace detail {

void printer_open(const std::string& path) {
    printer_reset();
    state.path = path;
    state.time_out_ms = time_out_from_env();
    if (path.substr(0, queue_prefix.size()) == queue_prefix) {
        state.spooled = true;
        state.queue = path.substr(queue_prefix.size());
        return;
    }
    open_printer();
}

void printer_reset() {
    close_printer();
    const PageHandler handler = state.handler;
    state = PrinterState{};
    state.handler = handler;
}

}  // namespace detail
}  // namespace platform

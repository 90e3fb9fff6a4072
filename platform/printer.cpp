// LPT1: a file or device written byte by byte, and the BIOS status byte.
// A printer that stops taking data must not stop the program: the device is
// written without blocking, and a write that waits gives up after a time-out,
// at Esc or when the window is closed.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/detail/pieces.h"
#include "platform/platform.h"

namespace platform {
namespace {

constexpr uint8_t status_time_out = 0x01;
constexpr uint8_t status_io_error = 0x08;
constexpr uint8_t status_selected = 0x10;
constexpr int device_write_fault = 160;  // the run-time's I/O result for a failed device write
constexpr int default_time_out_ms = 5000;
constexpr int wait_slice_ms = 10;  // how often a waiting write looks at the keyboard

struct PrinterState {
    std::string path;
    int time_out_ms;
    bool open;
    int fd;
    bool failed;     // a write failed: the next status opens the printer again
    bool timed_out;  // ... by waiting: later writes fail at once, not after another wait
};
constinit PrinterState state{};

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
    if (state.path.empty()) return;
    const int fd = ::open(state.path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) return;
    // A reader that goes away must show as a failed write, not end the program.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode)) std::signal(SIGPIPE, SIG_IGN);
    state.open = true;
    state.fd = fd;
}

bool writable_now() {
    pollfd p{state.fd, POLLOUT, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLOUT) && !(p.revents & (POLLERR | POLLHUP | POLLNVAL));
}

// Waits until the printer takes data again; false after the time-out, or
// when Esc is typed or the window closed meanwhile.
bool wait_writable() {
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::milliseconds(state.time_out_ms);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        if (left <= 0) return false;
        pollfd p{state.fd, POLLOUT, 0};
        const int ready = ::poll(&p, 1, int(std::min<long long>(left, wait_slice_ms)));
        if (ready == 1) return true;  // room again, or an error that the write will report
        if (ready < 0 && errno != EINTR) return false;
        // The keyboard poll also keeps the window alive and the headless time bound counting.
        key_pressed();
        if (detail::escape_waiting() || detail::quit_requested()) return false;
    }
}

}  // namespace

uint8_t printer_status_byte() {
    // The status shows the printer as it is now: one switched on since, or
    // fixed after a failure, is found again.
    if (!state.open || state.failed) open_printer();
    if (!state.open) return status_time_out;
    if (!writable_now()) return status_selected | status_time_out;
    return status_selected;
}

int printer_write(uint8_t byte) {
    if (state.open && !state.timed_out) {
        for (;;) {
            // An unbuffered write: what the printer got is known at once.
            const ssize_t n = ::write(state.fd, &byte, 1);
            if (n == 1) return 0;
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (wait_writable()) continue;
                state.timed_out = true;
            }
            break;
        }
    }
    state.failed = true;
    return device_write_fault;
}

namespace detail {

void printer_open(const std::string& path) {
    printer_reset();
    state.path = path;
    state.time_out_ms = time_out_from_env();
    open_printer();
}

void printer_reset() {
    close_printer();
    state = PrinterState{};
}

}  // namespace detail
}  // namespace platform

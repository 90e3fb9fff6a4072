// LPT1: a file or device written byte by byte, and the BIOS status byte.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/detail/pieces.h"
#include "platform/platform.h"

namespace platform {
namespace {

constexpr uint8_t status_time_out = 0x01;
constexpr uint8_t status_io_error = 0x08;
constexpr uint8_t status_selected = 0x10;
constexpr int device_write_fault = 160;  // the run-time's I/O result for a failed device write

struct PrinterState {
    bool open;
    int fd;
    bool failed;
};
constinit PrinterState state{};

}  // namespace

uint8_t printer_status_byte() {
    uint8_t status = state.open ? status_selected : status_time_out;
    if (state.failed) status |= status_io_error;
    return status;
}

int printer_write(uint8_t byte) {
    if (state.open) {
        for (;;) {
            // An unbuffered write: what the printer got is known at once.
            const ssize_t n = ::write(state.fd, &byte, 1);
            if (n == 1) return 0;
            if (n < 0 && errno == EINTR) continue;
            break;
        }
    }
    state.failed = true;
    return device_write_fault;
}

namespace detail {

void printer_open(const std::string& path) {
    printer_reset();
    if (path.empty()) return;
    // Without O_NONBLOCK a pipe that nobody reads would hold the start for ever;
    // such a printer is not ready. Writes block again, as a printer's do.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) return;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // A reader that goes away must show as a failed write, not end the program.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode)) std::signal(SIGPIPE, SIG_IGN);
    state.open = true;
    state.fd = fd;
}

void printer_reset() {
    if (state.open) ::close(state.fd);
    state = PrinterState{};
}

}  // namespace detail
}  // namespace platform

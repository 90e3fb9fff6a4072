// LPT1: a file or device written byte by byte, and the BIOS status byte.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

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
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return;
    state.open = true;
    state.fd = fd;
}

void printer_reset() {
    if (state.open) ::close(state.fd);
    state = PrinterState{};
}

}  // namespace detail
}  // namespace platform

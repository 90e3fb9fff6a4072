// SIGTERM, SIGINT and SIGHUP: the end a user or the system asks for from
// outside. While a page is printed it ends the page first, as the window's
// close button does, so that a printer file never keeps half a dump.
#include <csignal>

#include "platform/detail/pieces.h"
#include "platform/platform.h"

namespace platform {
namespace {

constexpr int stop_signals[] = {SIGTERM, SIGINT, SIGHUP};

struct StopState {
    volatile std::sig_atomic_t held;
    volatile std::sig_atomic_t pending;  // the signal that came while held
    bool installed;
};
constinit StopState signals{};

extern "C" void on_stop_signal(int signal_number) {
    if (signals.held) {
        if (signals.pending == 0) signals.pending = signal_number;
        return;
    }
    // Nothing is half written: the program ends as it would without a handler.
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

}  // namespace

void hold_stop_signals(bool hold) { signals.held = hold ? 1 : 0; }

int stop_signal() { return signals.pending; }

void end_by_stop_signal() {
    const int signal_number = signals.pending;
    if (signal_number == 0) return;
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

namespace detail {

void install_stop_signals() {
#ifndef __EMSCRIPTEN__
    signals.pending = 0;
    signals.held = 0;
    if (signals.installed) return;
    signals.installed = true;
    for (const int s : stop_signals) {
        struct sigaction action {};
        action.sa_handler = on_stop_signal;
        sigemptyset(&action.sa_mask);
        // A signal that was ignored when the program started stays ignored
        // (nohup, a shell's background job).
        struct sigaction old {};
        if (sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(s, &action, nullptr);
    }
#endif
}

}  // namespace detail
}  // namespace platform

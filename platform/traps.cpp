// The processor's faults as run-time error codes: the floating-point traps
// of the program's thread, the stack's limit, a stack of the handler's own,
// and the signals that report the faults.
#include <cfenv>
#include <cstddef>
#include <cstdint>

#ifndef __EMSCRIPTEN__
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#endif

#include "platform/checked.h"
#include "platform/platform.h"

namespace platform {

#ifdef __EMSCRIPTEN__
// WebAssembly has no floating-point traps and no signals: the faults the
// desktop traps are checked for where they arise (platform/checked.h).
void install_traps(TrapHandler) {}
void remove_traps() {}
void reset_floating_point() {}
#else
namespace {

constexpr int pointer_error = 204;
constexpr int underflow_error = 206;
constexpr int other_error = 208;

constexpr int trapped_exceptions = FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID;
// The handler ends the run on this stack: the fault window, its key wait and
// the last snapshot, also when the program's own stack has run out.
constexpr std::size_t alt_stack_bytes = 1024 * 1024;
// A fault this far below the lowest allowed stack address still counts as
// running out of stack: the guard gap lies there.
constexpr uintptr_t stack_slack = 1024 * 1024;
constexpr rlim_t default_stack_limit = 8 * 1024 * 1024;

struct TrapState {
    TrapHandler handler;
    pthread_t thread;  // the one whose faults the handler ends
    uintptr_t stack_high, stack_low;
    struct sigaction old_fpe, old_segv, old_bus;
    stack_t old_alt_stack;
    fenv_t saved_env;
};
constinit TrapState traps{};

alignas(16) char alt_stack[alt_stack_bytes];

int fpe_code(int si_code) {
    switch (si_code) {
        case FPE_INTDIV:
        case FPE_FLTDIV:
            return division_error;
        case FPE_FLTOVF:
            return overflow_error;
        case FPE_FLTUND:
            return underflow_error;
        case FPE_FLTINV:
            return invalid_error;
        default:
            return other_error;
    }
}

bool on_stack_edge(uintptr_t address) { return address < traps.stack_high && address + stack_slack >= traps.stack_low; }

void on_fault(int sig, siginfo_t* info, void*) {
    const int code = sig == SIGFPE                                               ? fpe_code(info->si_code)
                     : on_stack_edge(reinterpret_cast<uintptr_t>(info->si_addr)) ? stack_error
                                                                                 : pointer_error;
    if (traps.handler != nullptr && pthread_equal(pthread_self(), traps.thread)) {
        // A fault in the handler's own work comes here again instead of
        // meeting a blocked signal.
        sigset_t faults;
        sigemptyset(&faults);
        sigaddset(&faults, SIGFPE);
        sigaddset(&faults, SIGSEGV);
        sigaddset(&faults, SIGBUS);
        pthread_sigmask(SIG_UNBLOCK, &faults, nullptr);
        reset_floating_point();
        traps.handler(code);
    }
    // Another thread's fault, or one the handler leaves: the default action
    // ends the program when the instruction runs again.
    signal(sig, SIG_DFL);
}

}  // namespace

void install_traps(TrapHandler handler) {
    // The stack ends where the limit says; an unlimited stack would swallow
    // the machine's memory before it ran out.
    rlimit limit{};
    if (getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur == RLIM_INFINITY) {
        limit.rlim_cur = limit.rlim_max == RLIM_INFINITY || limit.rlim_max > default_stack_limit ? default_stack_limit
                                                                                                 : limit.rlim_max;
        setrlimit(RLIMIT_STACK, &limit);
    }
    const rlim_t stack_bytes =
        getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY ? limit.rlim_cur : default_stack_limit;
    volatile char here = 0;
    traps.stack_high = reinterpret_cast<uintptr_t>(&here) + 64 * 1024;
    traps.stack_low = traps.stack_high > stack_bytes ? traps.stack_high - stack_bytes : 0;
    traps.thread = pthread_self();
    traps.handler = handler;

    stack_t alt{};
    alt.ss_sp = alt_stack;
    alt.ss_size = sizeof alt_stack;
    sigaltstack(&alt, &traps.old_alt_stack);

    struct sigaction action {};
    action.sa_sigaction = on_fault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(SIGFPE, &action, &traps.old_fpe);
    sigaction(SIGSEGV, &action, &traps.old_segv);
    sigaction(SIGBUS, &action, &traps.old_bus);

    // Only this thread traps: threads the platform started earlier keep
    // their own floating-point environment.
    fegetenv(&traps.saved_env);
    feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(trapped_exceptions);
}

void remove_traps() {
    fedisableexcept(FE_ALL_EXCEPT);
    fesetenv(&traps.saved_env);
    sigaction(SIGFPE, &traps.old_fpe, nullptr);
    sigaction(SIGSEGV, &traps.old_segv, nullptr);
    sigaction(SIGBUS, &traps.old_bus, nullptr);
    // Refused while the handler runs on it; it is never used again then.
    sigaltstack(&traps.old_alt_stack, nullptr);
    traps.handler = nullptr;
}

void reset_floating_point() {
    feclearexcept(FE_ALL_EXCEPT);
#if defined(__x86_64__) || defined(__i386__)
    __asm__ volatile("fninit");
#endif
    fedisableexcept(FE_ALL_EXCEPT);
}
#endif

}  // namespace platform

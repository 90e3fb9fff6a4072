// Run-time faults: the exit handler's window, the traps that turn hardware
// faults into exit codes, and the faults that VELDANO_FAULT raises on purpose.
#include <signal.h>
#include <sys/resource.h>
#include <ucontext.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string_view>

#include "graphics/startup.h"
#include "lang/lang.h"
#include "platform/checked.h"
#include "platform/platform.h"
#include "shell/detail/shell_detail.h"
#include "shell/shell.h"
#include "textui/screen.h"
#include "textui/keys.h"

namespace shell {
namespace {

struct FaultText {
    int code;
    std::string_view text;
};

// clang-format off
// exit code  window text (the codes 208..255 share the last one)
constexpr FaultText fault_texts[] = {
    {200,       N_("Dzielenie przez zero")},
    {201,       N_("Blad fatalny!")},
    {202,       N_("Wyczerpano pojemnosc stosu programu")},
    {203,       N_("Brak pamieci")},
    {204,       N_("Blad fatalny!")},
    {205,       N_("Nadmiar zmiennopozycyjny")},
    {206,       N_("Blad fatalny!")},
    {207,       N_("Niewlasciwa wartosc argumentu funkcji")},
};
// clang-format on
constexpr std::string_view other_fault_text = N_("Blad fatalny!");
constexpr std::string_view report_line = N_("Poinformuj o tym bledzie autorow systemu.");

constexpr int code_heap = 203;
constexpr int code_other = 208;

enum class Fault : uint8_t {
    none,
    div,
    div_sse,
    intdiv,
    overflow,
    overflow_sse,
    invalid,
    invalid_sse,
    range,
    stack,
    heap,
    new_
};

struct FaultName {
    std::string_view name;
    Fault fault;
};

// clang-format off
// VELDANO_FAULT    fault raised at the first key wait of a teaching screen
//                  (with "@menu" after the name: of the main menu)
constexpr FaultName fault_names[] = {
    {"div",           Fault::div},           // x87, long double
    {"div-sse",       Fault::div_sse},       // SSE, double
    {"intdiv",        Fault::intdiv},
    {"overflow",      Fault::overflow},
    {"overflow-sse",  Fault::overflow_sse},
    {"invalid",       Fault::invalid},
    {"invalid-sse",   Fault::invalid_sse},
    {"range",         Fault::range},
    {"stack",         Fault::stack},
    {"heap",          Fault::heap},          // the platform heap
    {"new",           Fault::new_},          // operator new
};
// clang-format on

#ifndef __EMSCRIPTEN__
// The codes of the faults that the desktop traps.
constexpr int code_division = 200;
constexpr int code_stack = 202;
constexpr int code_pointer = 204;
constexpr int code_overflow = 205;
constexpr int code_underflow = 206;
constexpr int code_invalid = 207;

constexpr int trapped_exceptions = FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID;
constexpr std::size_t alt_stack_bytes = 256 * 1024;
// A fault this far below the lowest allowed stack address still counts as
// running out of stack: the guard gap lies there.
constexpr uintptr_t stack_slack = 1024 * 1024;
constexpr rlim_t default_stack_limit = 8 * 1024 * 1024;
#endif
// More than any address space holds: 2 GB of 4 in 32 bits (WebAssembly), 4 EB of 16 in 64.
constexpr std::size_t impossible_block = SIZE_MAX / (sizeof(std::size_t) == 4 ? 2 : 4);
// The heap that VELDANO_FAULT=heap exhausts when no limit is given.
constexpr const char* fault_heap_limit = "1048576";

struct FaultState {
    detail::Recovery* innermost;
    Fault requested;
    bool in_menu;  // raised at the first key wait of the main menu instead
    bool armed;
    bool installed;
    bool reporting;
    uintptr_t stack_high, stack_low;
    struct sigaction old_fpe, old_segv, old_bus;
    stack_t old_alt_stack;
    std::new_handler old_new_handler;
    fenv_t saved_env;
};
constinit FaultState faults{};

#ifndef __EMSCRIPTEN__
alignas(16) char alt_stack[alt_stack_bytes];

int fpe_code(int si_code) {
    switch (si_code) {
        case FPE_INTDIV:
        case FPE_FLTDIV:
            return code_division;
        case FPE_FLTOVF:
            return code_overflow;
        case FPE_FLTUND:
            return code_underflow;
        case FPE_FLTINV:
            return code_invalid;
        default:
            return code_other;
    }
}

bool on_stack_edge(uintptr_t address) {
    return address < faults.stack_high && address + stack_slack >= faults.stack_low;
}

void on_fault(int sig, siginfo_t* info, void*) {
    int code = code_other;
    if (sig == SIGFPE)
        code = fpe_code(info->si_code);
    else
        code = on_stack_edge(reinterpret_cast<uintptr_t>(info->si_addr)) ? code_stack : code_pointer;
    if (faults.innermost == nullptr || faults.reporting) {
        // A fault with no place to go back to, or inside the report itself:
        // the default action ends the program when the instruction runs again.
        signal(sig, SIG_DFL);
        return;
    }
    siglongjmp(faults.innermost->jump, code);
}
#endif

void out_of_memory() { platform::halt(code_heap); }

// ---------------------------------------------------------------- faults on purpose

volatile bool stop_recursion;

int exhaust_stack(int depth) {
    volatile char frame[512];
    frame[0] = char(depth);
    if (stop_recursion) return depth;
    platform::check_stack();
    return exhaust_stack(depth + 1) + frame[0];
}

// Out of line and with an unknown dividend: a known 1 / b is compiled into
// comparisons that never divide.
__attribute__((noinline, no_sanitize("undefined"))) int divide_int(int a, int b) {
    return a / platform::checked_divisor(b);
}

void cause(Fault f) {
    volatile long double one_x = 1.0L, zero_x = 0.0L, big_x = LDBL_MAX, minus_x = -1.0L, out_x = 0.0L;
    volatile double one = 1.0, zero = 0.0, big = DBL_MAX, minus = -1.0, out = 0.0;
    volatile int int_one = 1, int_zero = 0, int_out = 0;
    static int16_t table[13];
    volatile long index = 14;
    switch (f) {
        case Fault::none:
            break;
        case Fault::div:
            out_x = one_x / platform::checked_divisor(zero_x);
            break;
        case Fault::div_sse:
            out = one / platform::checked_divisor(zero);
            break;
        case Fault::intdiv:
            int_out = divide_int(int_one, int_zero);
            break;
        case Fault::overflow:
            out_x = platform::checked_finite(big_x * big_x);
            break;
        case Fault::overflow_sse:
            out = platform::checked_finite(big * big);
            break;
        case Fault::invalid:
            out_x = platform::checked_finite(std::sqrt(minus_x));
            break;
        case Fault::invalid_sse:
            out = platform::checked_finite(std::sqrt(minus));
            break;
        case Fault::range:
            platform::checked_at(table, index) = 1;
            break;
        case Fault::stack:
            exhaust_stack(0);
            break;
        case Fault::heap:
            platform::set_heap_error_hook(nullptr);
            platform::heap_alloc(platform::max_avail() == UINT32_MAX ? UINT32_MAX : platform::max_avail() + 1);
            break;
        case Fault::new_:
            ::operator delete(::operator new(impossible_block));
            break;
    }
    (void)out_x;
    (void)out;
    (void)int_out;
}

// Raises the fault with a recovery point of its own, so that the code comes
// back here and leaves through the ordinary end of the program: the frames of
// the teaching screen unwind and release what they hold.
void raise_fault(Fault f) {
    detail::Recovery inner{};
    int code = sigsetjmp(inner.jump, 1);
    if (code == 0) {
        detail::push_recovery(inner);
        try {
            cause(f);
        } catch (...) {
            detail::pop_recovery(inner);
            throw;
        }
        detail::pop_recovery(inner);
        std::fprintf(stderr, "veldano: VELDANO_FAULT raised no fault\n");
        return;
    }
    detail::pop_recovery(inner);
    detail::reset_fp_after_fault();
    platform::halt(code);
}

#ifdef __EMSCRIPTEN__
// WebAssembly has no floating-point traps and no signals: the faults the
// desktop traps are checked for where they arise.
void install_hardware_traps() {}
void remove_hardware_traps() {}
#else
void install_hardware_traps() {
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
    faults.stack_high = reinterpret_cast<uintptr_t>(&here) + 64 * 1024;
    faults.stack_low = faults.stack_high > stack_bytes ? faults.stack_high - stack_bytes : 0;

    stack_t alt{};
    alt.ss_sp = alt_stack;
    alt.ss_size = sizeof alt_stack;
    sigaltstack(&alt, &faults.old_alt_stack);

    struct sigaction action {};
    action.sa_sigaction = on_fault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(SIGFPE, &action, &faults.old_fpe);
    sigaction(SIGSEGV, &action, &faults.old_segv);
    sigaction(SIGBUS, &action, &faults.old_bus);

    // Only this thread traps: threads the platform started earlier keep
    // their own floating-point environment.
    fegetenv(&faults.saved_env);
    feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(trapped_exceptions);
}

void remove_hardware_traps() {
    fedisableexcept(FE_ALL_EXCEPT);
    fesetenv(&faults.saved_env);
    sigaction(SIGFPE, &faults.old_fpe, nullptr);
    sigaction(SIGSEGV, &faults.old_segv, nullptr);
    sigaction(SIGBUS, &faults.old_bus, nullptr);
    sigaltstack(&faults.old_alt_stack, nullptr);
}
#endif

// The first key wait of a teaching screen is the first read of the keyboard
// while a graphics screen is shown; that of the main menu the first read on
// a text screen once the desktop is saved.
void raise_when_due() {
    const bool due =
        faults.in_menu ? !graphics::graphics_active && textui::saved_screens > 0 : graphics::graphics_active;
    if (faults.armed && due) {
        faults.armed = false;
        raise_fault(faults.requested);
    }
}

}  // namespace

std::string_view fault_text(int code) {
    for (const FaultText& f : fault_texts)
        if (f.code == code) return f.text;
    if (code >= code_other && code <= 255) return other_fault_text;
    return {};
}

void report_exit(int code) {
    const std::string_view text = fault_text(code);
    if (text.empty()) return;
    faults.reporting = true;
    if (graphics::graphics_active) textui::leave_graphics();
    textui::open_frame(lang::tr(text), lang::tr(report_line), textui::dialog_colors, 3, 78, 17, 20);
    textui::show_keybar(textui::keybar_any_key);
    textui::read_key();
    textui::pop_all_screens();
    textui::set_cursor(true);
    platform::text_window(1, 1, 80, 25);
    platform::clr_scr();
    platform::halt(0);
}

namespace detail {

void push_recovery(Recovery& r) {
    r.outer = faults.innermost;
    faults.innermost = &r;
}

void pop_recovery(Recovery& r) {
    if (faults.innermost == &r) faults.innermost = r.outer;
}

void prepare_requested_fault() {
    faults.requested = Fault::none;
    faults.in_menu = false;
    const char* value = std::getenv("VELDANO_FAULT");
    if (value == nullptr) return;
    std::string_view name = value;
    constexpr std::string_view menu_suffix = "@menu";
    if (name.size() > menu_suffix.size() && name.substr(name.size() - menu_suffix.size()) == menu_suffix) {
        name.remove_suffix(menu_suffix.size());
        faults.in_menu = true;
    }
    for (const FaultName& n : fault_names)
        if (n.name == name) faults.requested = n.fault;
    if (faults.requested == Fault::heap) setenv("VELDANO_HEAP_LIMIT", fault_heap_limit, 0);
}

void install_fault_traps() {
    install_hardware_traps();
    faults.old_new_handler = std::set_new_handler(out_of_memory);
    faults.reporting = false;
    faults.armed = faults.requested != Fault::none;
    // Every keyboard read of every package passes the platform's hook.
    if (faults.armed) platform::set_key_read_hook(raise_when_due);
    faults.installed = true;
}

void remove_fault_traps() {
    if (!faults.installed) return;
    faults.installed = false;
    faults.armed = false;
    remove_hardware_traps();
    platform::set_key_read_hook(nullptr);
    std::set_new_handler(faults.old_new_handler);
    faults.innermost = nullptr;
}

#ifdef __EMSCRIPTEN__
void reset_fp_after_fault() {}
#else
void reset_fp_after_fault() {
    feclearexcept(FE_ALL_EXCEPT);
#if defined(__x86_64__) || defined(__i386__)
    __asm__ volatile("fninit");
#endif
    fedisableexcept(FE_ALL_EXCEPT);
}
#endif

}  // namespace detail
}  // namespace shell

// Run-time faults: the exit handler's window, the end of a run at a trapped
// fault, and the faults that VELDANO_FAULT raises on purpose.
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

// More than any address space holds: 2 GB of 4 in 32 bits (WebAssembly), 4 EB of 16 in 64.
constexpr std::size_t impossible_block = SIZE_MAX / (sizeof(std::size_t) == 4 ? 2 : 4);
// The heap that VELDANO_FAULT=heap exhausts when no limit is given.
constexpr const char* fault_heap_limit = "1048576";

struct FaultState {
    Fault requested;
    bool in_menu;  // raised at the first key wait of the main menu instead
    bool armed;
    bool installed;
    bool ending;  // the run's end has begun: a trap there takes the system's default action
    std::new_handler old_new_handler;
};
constinit FaultState faults{};

// A trapped fault ends the run where it struck, on the trap's own stack. The
// frames it interrupted are neither resumed nor jumped over: as at any
// std::exit they stay as they are, and what they hold is still theirs when
// the process ends.
void end_at_trap(int code) noexcept {
    if (faults.ending) return;
    std::exit(detail::end_program(code));
}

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

// A trap ends the run from inside cause, as any fault of the program's own
// code would; the faults without a trap end it by a Halt.
void raise_fault(Fault f) {
    cause(f);
    std::fprintf(stderr, "veldano: VELDANO_FAULT raised no fault\n");
}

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
    faults.ending = true;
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
    platform::install_traps(end_at_trap);
    faults.old_new_handler = std::set_new_handler(out_of_memory);
    faults.ending = false;
    faults.armed = faults.requested != Fault::none;
    // Every keyboard read of every package passes the platform's hook.
    if (faults.armed) platform::set_key_read_hook(raise_when_due);
    faults.installed = true;
}

void remove_fault_traps() {
    if (!faults.installed) return;
    faults.installed = false;
    faults.armed = false;
    platform::remove_traps();
    platform::set_key_read_hook(nullptr);
    std::set_new_handler(faults.old_new_handler);
}

void note_run_ending() { faults.ending = true; }

}  // namespace detail
}  // namespace shell

// Range checking as the run-time support did it: an index or a bounded value
// outside its range ends the program with run-time error 201. And the
// checks that stand in for the processor's traps where there are none.
#pragma once

#include <cstddef>
#include <cstdint>

#ifdef __EMSCRIPTEN__
#include <emscripten/stack.h>
#endif

#include "platform/halt.h"

namespace platform {

constexpr int range_error = 201;

// Header-only, throwing the end of the program itself, so that packages
// built without the platform (the numerical core) check their ranges too.

// Returns value when lo <= value <= hi, else ends the program.
template <typename T>
inline T checked(T value, T lo, T hi) {
    if (value < lo || value > hi) throw Halt{range_error};
    return value;
}

// Element index of a table declared with bounds lo..hi (stored from slot 0
// or from slot lo, as the caller's array is laid out).
template <typename T, std::size_t N>
inline T& checked_at(T (&table)[N], long index) {
    if (index < 0 || index >= static_cast<long>(N)) throw Halt{range_error};
    return table[index];
}

// ---------------------------------------------------------------- faults without traps

// The desktop traps division by zero, overflow and invalid operations in the
// processor, and a stack overflow at its guard page. WebAssembly has none of
// these traps: the web build checks the values where the faults arise and
// ends the program with the code the trap would have given. A value that is
// not finite can only come from such a fault, since the desktop traps every
// operation that makes one. On the desktop the checks compile to nothing.
constexpr int division_error = 200;
constexpr int stack_error = 202;
constexpr int overflow_error = 205;
constexpr int invalid_error = 207;

#ifdef __EMSCRIPTEN__
constexpr bool explicit_fault_checks = true;
#else
constexpr bool explicit_fault_checks = false;
#endif

// In arithmetic only: a call of the C library from here would pass through
// the web build's exception trampolines on every evaluation.
template <typename T>
inline T checked_finite(T value) {
    if constexpr (explicit_fault_checks) {
        if (value != value) throw Halt{invalid_error};
        if (value - value != 0) throw Halt{overflow_error};  // only an infinity minus itself is not 0
    }
    return value;
}

template <typename T>
inline T checked_divisor(T divisor) {
    if constexpr (explicit_fault_checks) {
        if (divisor == 0) throw Halt{division_error};
    }
    return divisor;
}

#ifdef __EMSCRIPTEN__
// Below this much free stack the program stops before the browser's own
// stack limit kills the page.
constexpr unsigned stack_margin = 64 * 1024;
#endif

inline void check_stack() {
#ifdef __EMSCRIPTEN__
    if (emscripten_stack_get_free() < stack_margin) throw Halt{stack_error};
#endif
}

}  // namespace platform

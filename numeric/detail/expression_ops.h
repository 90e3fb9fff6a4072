// The arithmetic of catalogue expressions, shared by the compiler (which
// folds constants with it) and the evaluator, so both round alike.
#pragma once

#include "numeric/expression.h"
#include "numeric/detail/wide.h"

#include <cmath>

namespace numeric::detail {

// clang-format off
enum Binary : uint8_t { add, sub, mul, div, pow, binary_count };
// The order matters twice: the compiler numbers its function instructions by it, and a fault is
// told as function_fault plus the position, so f_sin is 16 and f_abs is 29, below
// whole_power_fault.
enum Function : uint8_t {
    f_sin, f_cos, f_tan, f_asin, f_acos, f_atan, f_sinh, f_cosh, f_tanh,
    f_exp, f_ln, f_log10, f_sqrt, f_abs, function_count
};
// clang-format on

// What the last evaluation that failed tripped on, for the message that
// names it: a Binary, function_fault + a Function, or one of the others.
constexpr int16_t function_fault = 16;
constexpr int16_t whole_power_fault = 48;
constexpr int16_t overflow_fault = 49;
// Written on a failure and not cleared by a later success, so it is worth reading only right after
// a false result.
inline int16_t fault_operation = 0;
inline bool noted(int16_t operation) {
    fault_operation = operation;
    return false;
}

// A whole power up to this size multiplies: no worse than powl and far
// cheaper, and y^2 then rounds as y*y does.
constexpr int max_whole_power = 32;

// Squares x along the bits of |k|: for k = 5 the result takes x, then x^4, three multiplications
// in all. k = 0 gives 1, also for x = 0. A zero x with a negative k has to be ruled out before the
// call.
template <typename T>
inline T whole_power(T x, int k) {
    unsigned n = static_cast<unsigned>(k < 0 ? -k : k);
    T result = 1;
    bool first = true;
    while (n != 0) {
        if (n & 1u) {
            result = first ? x : result * x;
            first = false;
        }
        n >>= 1u;
        // No square after the last bit: it would go unused and could overflow while the result is
        // finite.
        if (n != 0) x = x * x;
    }
    return k < 0 ? 1 / result : result;
}

// A NaN fails both tests, and the size bound lets the callers cast to int: 3 and -32 pass, 2.5 and
// 33 do not.
template <typename T>
inline bool is_whole_power(T b) {
    return m_abs(b) <= max_whole_power && b == m_trunc(b);
}

// The operands come by value, so r may be the variable one of them was read from. On false r is
// untouched. A result that overflowed still returns true; the caller has to test for it.
template <typename T>
inline bool binary_value(Binary op, T a, T b, T& r, EvalFault& fault) {
    switch (op) {
        case add:
            r = a + b;
            return true;
        case sub:
            r = a - b;
            return true;
        case mul:
            r = a * b;
            return true;
        case div:
            if (b == 0) {
                fault = a == 0 ? EvalFault::invalid : EvalFault::division;
                return noted(op);
            }
            r = a / b;
            return true;
        case pow:
            // Whole exponents go first because they allow a negative base: (-2)^3 = -8, while
            // (-2)^0.5 is invalid.
            if (is_whole_power(b)) {
                if (a == 0 && b < 0) {
                    fault = EvalFault::division;
                    return noted(op);
                }
                r = whole_power(a, static_cast<int>(b));
                return true;
            }
            if (a < 0) {
                fault = EvalFault::invalid;
                return noted(op);
            }
            if (a == 0 && b < 0) {
                fault = EvalFault::division;
                return noted(op);
            }
            r = m_pow(a, b);
            return true;
        default:
            fault = EvalFault::invalid;
            return false;
    }
}

template <typename T>
inline bool function_value(Function fn, T x, T& r, EvalFault& fault) {
    switch (fn) {
        case f_sin:
            r = m_sin(x);
            return true;
        case f_cos:
            r = m_cos(x);
            return true;
        case f_tan:
            r = m_tan(x);
            return true;
        case f_asin:
        case f_acos:
            // Negated so that a NaN fails as well; the tests for the logarithms and the root below
            // work the same way.
            if (!(m_abs(x) <= 1)) break;
            r = fn == f_asin ? m_asin(x) : m_acos(x);
            return true;
        case f_atan:
            r = m_atan(x);
            return true;
        case f_sinh:
            r = m_sinh(x);
            return true;
        case f_cosh:
            r = m_cosh(x);
            return true;
        case f_tanh:
            r = m_tanh(x);
            return true;
        case f_exp:
            r = m_exp(x);
            return true;
        case f_ln:
        case f_log10:
            // The pole at 0 counts as a division, a negative x as invalid.
            if (x == 0) {
                fault = EvalFault::division;
                return noted(int16_t(function_fault + fn));
            }
            if (!(x > 0)) break;
            r = fn == f_ln ? m_log(x) : m_log10(x);
            return true;
        case f_sqrt:
            if (!(x >= 0)) break;
            r = m_sqrt(x);
            return true;
        case f_abs:
            r = m_abs(x);
            return true;
        default:
            break;
    }
    fault = EvalFault::invalid;
    return noted(int16_t(function_fault + fn));
}

}  // namespace numeric::detail

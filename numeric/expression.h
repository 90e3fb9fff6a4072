// Expressions of a teacher's catalogue file: y' = f(t, y), exact solutions
// and the numbers of a tableau. Compiled once into a short postfix program
// that is evaluated in extended precision without allocating.
#pragma once

#include "numeric/numeric.h"
#include "platform/checked.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace numeric {

// What stopped an evaluation; the numbers are the run-time error codes the
// same fault gives in a built-in equation.
enum class EvalFault : int16_t {
    none = 0,
    division = platform::division_error,  // x/0 with x != 0, ln(0), 0^negative
    overflow = platform::overflow_error,  // a result that is not finite
    invalid = platform::invalid_error,    // 0/0, ln or sqrt of a negative number, asin(2), (-8)^(1/3)
};

struct Instruction {
    uint8_t op;
    uint8_t arg;  // index into the constants, or the whole power
};

struct Expression {
    static constexpr int max_code = 96;
    static constexpr int max_constants = 32;
    static constexpr int max_depth = 24;

    Instruction code[max_code];  // code_size instructions and an end mark
    Real constants[max_constants];
    int16_t code_size;
    int16_t constant_count;
    bool uses_t, uses_y;
};

// Where a compile failed: the 1-based column within the text given and the
// message (without file and line), in the language in force. juxtaposed
// marks two operands with nothing between them ("2 y", "-2t"), where a list
// of numbers wants its commas rather than a '*'.
struct CompileError {
    int column;
    std::string message;
    bool juxtaposed;
};

// A constant the file names, a parameter (k = 0.3). A later one is given
// further down than the text that uses it, which may not.
struct NamedValue {
    std::string name;
    Real value;
    bool later;
};

// Compiles text; t and y are names only when variables is true (f and the
// exact solution), otherwise the text must be a constant. False with error.
bool compile_expression(std::string_view text, bool variables, Expression& out, CompileError& error,
                        std::span<const NamedValue> names = {});

// A constant expression's value (fractions, pi, sqrt(5)/4); false with error.
bool constant_value(std::string_view text, Real& value, CompileError& error, std::span<const NamedValue> names = {});

// Why name cannot be a parameter (it is t, y, a function or a constant of
// the expressions), in the language in force; empty when it can.
std::string reserved_name_reason(std::string_view name);

// The value at (t, y); on a fault returns false, leaves value unchanged and
// names the fault. Never allocates.
bool evaluate(const Expression& e, Real t, Real y, Real& value, EvalFault& fault);

}  // namespace numeric

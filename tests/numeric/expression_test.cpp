// The catalogue's expressions: precedence, long double values, folded
// constants, faults at run time and the compile errors with their columns.
#include "numeric/expression.h"
#include "tests/support/language.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace numeric_test {
namespace {

using numeric::CompileError;
using numeric::EvalFault;
using numeric::Expression;
using numeric::Real;

// The L suffix keeps the digits in long double. A double literal would be rounded sooner, and the
// bit-for-bit comparisons of rows with pi would then fail.
constexpr Real pi = 3.14159265358979323846264338327950288L;

// Compiles text with t and y allowed and evaluates it at the given point. The checks are EXPECT_
// and not ASSERT_ because a fatal assertion returns without a value and so compiles only in a void
// function. After a failed compile the evaluation therefore still runs.
Real value_of(const std::string& text, Real t = 0, Real y = 0) {
    Expression e;
    CompileError error;
    EXPECT_TRUE(compile_expression(text, true, e, error)) << text << ": " << error.message;
    // A marker that no row of the value table expects, so an evaluation that fails and leaves v
    // alone cannot pass for a result.
    Real v = -12345;
    EvalFault fault = EvalFault::none;
    EXPECT_TRUE(evaluate(e, t, y, v, fault)) << text;
    return v;
}

// One text, the point to evaluate it at and the value wanted there; a variable the text does not
// use is given as 0.
struct ValueCase {
    const char* text;
    Real t, y;
    Real expected;  // compared bit for bit: the same operations in the same order
};

// Read at run time, so that the expected values come from the same library
// functions and not from the compiler's own correctly rounded folding.
volatile Real run_time_t = 0.3L;
volatile Real run_time_y = 1.7L;

// Expected values are written in the order the compiled code must follow, since regrouping can
// move the last bit. Powers bind tighter than the sign, so -2^2 is -4, and group from the right:
// 2^3^2 is 2^9 = 512, where grouping from the left would give 64. Squares and cubes must match
// plain multiplication, while y^0.5 must match std::pow.
TEST(Expression, ValuesInExtendedPrecisionAndTheOrderOfOperations) {
    const Real t = run_time_t;
    const Real y = run_time_y;
    // clang-format off
    const ValueCase cases[] = {
        {"-2^2",                 0, 0, -4},
        {"2^3^2",                0, 0, 512},
        {"2^-1",                 0, 0, 0.5L},
        {"-t^2",                 t, 0, -(t * t)},
        {"(-t)^2",               t, 0, t * t},
        {"1 - 2 - 3",            0, 0, -4},
        {"12/3/2",               0, 0, 2},
        {"2 + 3*4",              0, 0, 14},
        {"(2 + 3)*4",            0, 0, 20},
        {"--t",                  t, 0, t},
        {"+y",                   0, y, y},
        {"0.1",                  0, 0, 0.1L},
        {"1/10",                 0, 0, 0.1L},
        {"2.5e-3",               0, 0, 0.0025L},
        {"1E2",                  0, 0, 100},
        {".5",                   0, 0, 0.5L},
        {"pi",                   0, 0, pi},
        {"e",                    0, 0, std::exp(Real(1))},
        {"y*(1 - y)",            0, y, y * (1 - y)},
        {"pi*cos(pi*t)",         t, 0, std::cos(pi * t) * pi},
        {"sin(pi*t) + 0.1",      t, 0, std::sin(pi * t) + 0.1L},
        {"-20*t*y^2",            t, y, -20 * t * (y * y)},
        {"t^3",                  t, 0, t * t * t},
        {"y^0.5",                0, y, std::pow(y, 0.5L)},
        {"t^y",                  t, y, std::pow(t, y)},
        {"2 - sin(t)",           t, 0, 2 - std::sin(t)},
        {"1/(1 + 9*exp(-t))",    t, 0, 1 / (1 + 9 * std::exp(-t))},
        {"sqrt(2*t + 1)",        t, 0, std::sqrt(2 * t + 1)},
        {"tan(t) + asin(t) + acos(t) + atan(t)", t, 0, std::tan(t) + std::asin(t) + std::acos(t) + std::atan(t)},
        {"sinh(t) - cosh(t)*tanh(y)", t, y, std::sinh(t) - std::cosh(t) * std::tanh(y)},
        {"ln(y) + log10(y) + abs(-t)", t, y, std::log(y) + std::log10(y) + t},
        {"(t - y)^2 + 1",        t, y, (t - y) * (t - y) + 1},
        {"((((t))))",            t, 0, t},
        {"t*y - y/t + (t+y)*(t-y)/(t*y)", t, y, t * y - y / t + (t + y) * (t - y) / (t * y)},
    };
    // clang-format on
    for (const ValueCase& c : cases) EXPECT_EQ(value_of(c.text, c.t, c.y), c.expected) << c.text;
}

// Code size shows both savings. With one instruction for each leaf and operator, y*(1 - y) would
// take 5; it takes 3 when an operator uses a leaf operand directly. The second text would take 10,
// but 2*pi/8 and sqrt(16) shrink to constants first.
TEST(Expression, ConstantPartsAreFoldedAndLeavesFused) {
    Expression e;
    CompileError error;
    ASSERT_TRUE(compile_expression("y*(1 - y)", true, e, error));
    EXPECT_EQ(e.code_size, 3);
    ASSERT_TRUE(compile_expression("2*pi/8 + sqrt(16)*t", true, e, error));
    EXPECT_EQ(e.code_size, 3);  // load 4, times t, plus pi/4
    ASSERT_TRUE(compile_expression("3", true, e, error));
    EXPECT_EQ(e.code_size, 1);
    // The same e held texts with y and then t before this one, so a flag left over from an earlier
    // compile would show here.
    EXPECT_FALSE(e.uses_t);
    EXPECT_FALSE(e.uses_y);
}

// A text that compiles, and a point at which evaluating it must stop with the given fault.
struct FaultCase {
    const char* text;
    Real t, y;
    EvalFault fault;
};

// The two faults are kept apart: division is a pole, such as 1/0 or ln(0), and invalid has no real
// value, such as 0/0 or ln(-1). In the last row the exponent is only the long double nearest to
// 1/3, so the power of -8 is invalid and not the cube root -2.
TEST(Expression, FaultsAtRunTimeAreReportedNotComputed) {
    // clang-format off
    const FaultCase cases[] = {
        {"1/t",          0,  1, EvalFault::division},
        {"y/t",          0,  0, EvalFault::invalid},
        {"ln(t)",        0,  0, EvalFault::division},
        {"ln(t)",       -1,  0, EvalFault::invalid},
        {"log10(y)",     0, -2, EvalFault::invalid},
        {"sqrt(t)",     -1,  0, EvalFault::invalid},
        {"asin(t)",      2,  0, EvalFault::invalid},
        {"acos(y)",      0, -1.5L, EvalFault::invalid},
        {"t^(-1)",       0,  0, EvalFault::division},
        {"t^0.5",       -4,  0, EvalFault::invalid},
        {"t^y",          0, -0.5L, EvalFault::division},
        {"y^t",   1.0L / 3, -8, EvalFault::invalid},
    };
    // clang-format on
    for (const FaultCase& c : cases) {
        Expression e;
        CompileError error;
        // These texts must compile, because their faults depend on t or y and not on a constant
        // part; otherwise the evaluation below would test nothing.
        ASSERT_TRUE(compile_expression(c.text, true, e, error)) << c.text;
        Real v = 7;
        EvalFault fault = EvalFault::none;
        EXPECT_FALSE(evaluate(e, c.t, c.y, v, fault)) << c.text;
        EXPECT_EQ(fault, c.fault) << c.text;
        EXPECT_EQ(v, 7) << c.text << ": the value stays as it was";
    }
}

// Columns count from 1. With variables false, the text must be a constant and t or y is itself an
// error.
struct ErrorCase {
    const char* text;
    bool variables;
    int column;
    const char* message;
};

// The column marks the place to correct: the second factor when '*' is missing, the operator or
// function name for a bad constant, and one past the end for an unclosed parenthesis, so the 8
// characters of "y*(1 - y" give 9. The hint to write 0.1 is for a comma between two whole numbers;
// 2.5,25 already has its point and gets the plain message.
TEST(Expression, CompileErrorsNameTheColumnAndTheFault) {
    // Messages are compared word for word, so the language is set before anything is compiled.
    const test_support::InLanguage in(lang::Language::english);
    // clang-format off
    const ErrorCase cases[] = {
        {"",                true,  1, "the expression ends too early"},
        {"y*(1 - y",        true,  9, "')' expected at the end"},
        {"y*(1 - y))",      true, 10, "unmatched ')'"},
        {"2 +* t",          true,  4, "unexpected '*'"},
        {"2 t",             true,  3, "missing '*' between 2 and t?"},
        {"-2y",             true,  3, "missing '*' between 2 and y?"},
        {"exp(-2t)",        true,  7, "missing '*' between 2 and t?"},
        {"2(t + 1)",        true,  2, "missing '*' between 2 and (?"},
        {"(1 + t)(1 - t)",  true,  8, "missing '*' between ) and (?"},
        {"y sin(t)",        true,  3, "missing '*' between y and sin?"},
        {"0,1*y",           true,  2, "write 0.1: a comma separates numbers"},
        {"2.5,25 + t",      true,  4, "unexpected ','"},
        {"y, t",            true,  2, "unexpected ','"},
        {"sin t",           true,  5, "'(' expected after sin"},
        {"foo(t)",          true,  1, "unknown function 'foo'"},
        {"x + 1",           true,  1, "unknown name 'x'"},
        {"1 + z",           true,  5, "unknown name 'z'"},
        {"1/0",             true,  2, "division by zero in a constant"},
        {"t + 2/(1 - 1)",   true,  6, "division by zero in a constant"},
        {"ln(0)",           true,  1, "division by zero in a constant"},
        {"sqrt(-1)",        false, 1, "the constant is not a real number"},
        {"exp(100000)",     false, 1, "the constant is too large"},
        {"2*t",             false, 3, "t has no value here: a constant is expected"},
        {"y",               false, 1, "y has no value here: a constant is expected"},
        {"1e99999",         true,  1, "the number 1e99999 is out of range"},
        {"3 # 4",           true,  3, "unexpected '#'"},
    };
    // clang-format on
    for (const ErrorCase& c : cases) {
        Expression e;
        CompileError error;
        EXPECT_FALSE(compile_expression(c.text, c.variables, e, error)) << c.text;
        EXPECT_EQ(error.column, c.column) << c.text;
        EXPECT_EQ(error.message, c.message) << c.text;
    }
}

// Three ways to be too large: sum is long but flat, with 201 terms; nested is a single t inside
// 100 parentheses, so only its depth can be refused; deep piles up intermediate values.
TEST(Expression, OverlongExpressionsAreRefusedNotOverrun) {
    std::string sum = "t";
    for (int i = 0; i < 200; ++i) sum += "+t";
    std::string nested;
    for (int i = 0; i < 100; ++i) nested += "(";
    nested += "t";
    for (int i = 0; i < 100; ++i) nested += ")";
    // Each level holds one value while the next is computed.
    std::string deep = "t";
    // The nested part is the right factor, so each finished t+y has to wait for it, up to 30
    // values at once.
    for (int i = 0; i < 30; ++i) deep = "(t+y)*(" + deep + ")";
    for (const std::string& text : {sum, nested, deep}) {
        Expression e;
        CompileError error;
        EXPECT_FALSE(compile_expression(text, true, e, error)) << text.substr(0, 30);
        // Only the presence of a message is checked, so its wording and the exact limits can
        // change without touching this test.
        EXPECT_FALSE(error.message.empty());
    }
}

}  // namespace
}  // namespace numeric_test

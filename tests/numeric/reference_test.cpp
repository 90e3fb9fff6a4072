// The reference solution of a file's problem without an exact one: its
// values against closed forms computed here in binary128 (libquadmath), and
// the errors the program's methods show against it against those they show
// against the same problem's exact solution.
#include "numeric/catalogue_file.h"
#include "numeric/convergence.h"
#include "numeric/numeric.h"

#include "tests/numeric/numeric_fixture.h"

#include <gtest/gtest.h>
#include <quadmath.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <ostream>
#include <string>

namespace numeric_test {
namespace {

using Quad = __float128;

// A problem with a closed form: the file's lines without exact, the same
// solution in binary128 from the start value as the program holds it.
struct Known {
    const char* name;
    const char* f;
    const char* exact;  // as the file writes it
    Real t0, t_end, y0;
    Quad (*solution)(Quad t, Quad y0);
};

// clang-format off
// name, f, exact, t0, T, y0, the closed form in binary128
const Known known[] = {
    {"Logistic", "y*(1 - y)",       "1/(1 + 9*exp(-t))",              0, 8, 0.1L,
     [](Quad t, Quad y0) { return 1 / (1 + (1 / y0 - 1) * expq(-t)); }},
    {"Gauss",    "-2*t*y",          "exp(-t^2)",                      0, 3, 1,
     [](Quad t, Quad) { return expq(-t * t); }},
    {"Sine",     "cos(t)*y",        "exp(sin(t))",                    0, 10, 1,
     [](Quad t, Quad) { return expq(sinq(t)); }},
    {"Burden",   "y - t^2 + 1",     "(t + 1)^2 - exp(t)/2",           0, 2, 0.5L,
     [](Quad t, Quad) { return (t + 1) * (t + 1) - expq(t) / 2; }},
    {"Relax",    "-10*(y - cos(t))", "(100*cos(t) + 10*sin(t) - 100*exp(-10*t))/101", 0, 4, 0,
     [](Quad t, Quad) { return (100 * cosq(t) + 10 * sinq(t) - 100 * expq(-10 * t)) / 101; }},
    {"Near pole", "y^2",            "1/(1 - t)",                      0, 0.875L, 1,
     [](Quad t, Quad) { return 1 / (1 - t); }},
};
// clang-format on

std::string number(Real v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.21Lg", v);
    return buf;
}

std::string block(const Known& k, bool with_exact) {
    std::string s = "problem P\n  f = " + std::string(k.f) + "\n";
    if (with_exact) s += "  exact = " + std::string(k.exact) + "\n";
    s += "  t0 = " + number(k.t0) + "  T = " + number(k.t_end) + "  y0 = " + number(k.y0) + "\n";
    return s;
}

class Reference : public NumericTest {
protected:
    void load(const std::string& text) {
        numeric::UserCatalogue c{};
        std::string error;
        ASSERT_TRUE(numeric::read_catalogue(text, "cat.txt", c, error) && numeric::finish_catalogue(c, error)) << error;
        numeric::set_user_catalogue(std::move(c));
    }
    void TearDown() override {
        numeric::set_user_catalogue({});
        NumericTest::TearDown();
    }
    static constexpr int16_t problem = numeric::first_user_entry;
};

// Within the extended format's rounding of the largest value on the way:
// 2^-64 of it, as close as a value rounded from binary128 can be.
TEST_F(Reference, AgreesWithTheClosedFormToTheExtendedRounding) {
    for (const Known& k : known) {
        load(block(k, false));
        ASSERT_EQ(numeric::true_solution(problem), numeric::TrueSolution::reference) << k.name;
        const int nodes = 2048;
        Quad largest = 0;
        for (int i = 0; i <= nodes; ++i) {
            const Quad y = k.solution(Quad(k.t0 + i * ((k.t_end - k.t0) / nodes)), Quad(k.y0));
            largest = fmaxq(largest, fabsq(y));
        }
        const Quad bound = ldexpq(largest, -64);
        Quad worst = 0;
        for (int i = 0; i <= nodes; ++i) {
            const Real t = k.t0 + i * ((k.t_end - k.t0) / nodes);
            const Real y = exact(problem, t);
            worst = fmaxq(worst, fabsq(Quad(y) - k.solution(Quad(t), Quad(k.y0))));
        }
        EXPECT_LE(double(worst), double(bound)) << k.name;
    }
}

// The errors the panels show against the reference are those against the
// exact solution: the two differ by the rounding of the solution alone (the
// exact formula is itself evaluated in extended precision), and the printed
// digits agree down to the last one that rounding leaves meaningful.
TEST_F(Reference, ThePanelsShowTheSameErrorsAsAgainstTheExactSolution) {
    constexpr int counts = 15;  // N = 1, 2, 4, ..., 16384
    for (const Known& k : known) {
        numeric::ConvergenceRow rows[2][numeric::method_count + 1][counts];
        for (int with = 0; with < 2; ++with) {
            load(block(k, with == 1));
            for (int16_t method = 1; method <= numeric::method_count; ++method)
                for (int c = 0; c < counts; ++c)
                    rows[with][method][c] = numeric::convergence_row(problem, method, int16_t(1 << c));
        }
        for (int16_t method = 1; method <= numeric::method_count; ++method) {
            for (int c = 0; c < counts; ++c) {
                const numeric::ConvergenceRow& a = rows[1][method][c];
                const numeric::ConvergenceRow& b = rows[0][method][c];
                const Real rounding = std::ldexp(std::fmax(std::fabs(a.y_exact), Real(1)), -64);
                const std::string where =
                    std::string(k.name) + " method " + std::to_string(method) + " N = " + std::to_string(1 << c);
                EXPECT_LE(std::fabs(a.end_error - b.end_error), 4 * rounding) << where;
                EXPECT_LE(std::fabs(a.max_error - b.max_error), 4 * rounding) << where;
                // Digits whose unit is a thousand times that difference, at most seven decimals.
                for (const auto& [e_a, e_b] : {std::pair{a.end_error, b.end_error}, {a.max_error, b.max_error}}) {
                    const int decimals = std::min(7, int(std::floor(std::log10(std::fabs(e_a) / (4000 * rounding)))));
                    if (decimals < 0) continue;
                    char text_a[64], text_b[64];
                    std::snprintf(text_a, sizeof text_a, "%.*Le", decimals, e_a);
                    std::snprintf(text_b, sizeof text_b, "%.*Le", decimals, e_b);
                    EXPECT_STREQ(text_a, text_b) << where;
                }
            }
        }
    }
}

TEST_F(Reference, AProblemWithoutAClosedFormHasOneAndABlowUpHasNone) {
    struct Case {
        const char* text;
        numeric::TrueSolution expected;
    };
    // clang-format off
    const Case cases[] = {
        {"problem P\n  f = y^2 - t\n  t0 = 0  T = 4  y0 = 0.5\n",       numeric::TrueSolution::reference},
        {"problem P\n  f = y^2\n  t0 = 0  T = 2  y0 = 1\n  window = 0 2 -10 10\n", numeric::TrueSolution::no_reference},
        {"problem P\n  f = -sqrt(y)\n  t0 = 0  T = 4  y0 = 1\n  window = 0 4 -2 2\n", numeric::TrueSolution::no_reference},
        {"problem P\n  f = y\n  exact = exp(t)\n  t0 = 0  T = 1\n",      numeric::TrueSolution::exact},
        {"equation Q\n  f = y\n  window = 0 1 0 1\n",                    numeric::TrueSolution::none},
    };
    // clang-format on
    for (const Case& c : cases) {
        load(c.text);
        EXPECT_EQ(numeric::true_solution(problem), c.expected) << c.text;
    }
    EXPECT_EQ(numeric::true_solution(1), numeric::TrueSolution::exact);
    EXPECT_EQ(numeric::true_solution(14), numeric::TrueSolution::none);
}

}  // namespace
}  // namespace numeric_test

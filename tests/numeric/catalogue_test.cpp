/*
 * Checks the built-in table of 24 equations, lettered A to X: their labels, right-hand sides,
 * windows and range checks, and for the first 13 the exact solutions too. Much of what is tested
 * lives in shared state: the formulas are picked by problem_index, set_problem_window also sets
 * t_start and t_end, and eval_rhs reports through rhs_defined. The tests therefore set that state
 * before a call and often fill outputs with odd values, so that a result that was never written
 * shows. Where halt_code is used, 201 means the call ended with a range error and -1 that it
 * returned normally.
 */
#include "tests/numeric/numeric_fixture.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace numeric_test {
namespace {

using namespace numeric;

// ---------------------------------------------------------------- start state

TEST_F(NumericTest, ResetGivesTheStartValues) {
    // Each value set here differs from its start value, so a variable that the reset forgets is
    // caught by the checks below.
    problem_index = 7;
    method_index = 4;
    t_start = 3;
    t_end = 9;
    plot_ranges[2] = PlotRange{1, 2, 3, 4};
    calc_status = -2;
    detail::state.rhs_defined = true;
    source_start = true;
    track_stages = true;
    last_t = 5;
    last_y = 6;
    detail::state.y_low = -1;
    detail::state.y_high = 1;
    detail::state.problem_constants = detail::ProblemConstants{};
    Real f = 0;
    // One evaluation makes the counter non-zero; without it the check for 0 evaluations could pass
    // with no reset at all.
    eval_rhs(1, 0, f, f);

    reset_numeric_state();

    EXPECT_EQ(problem_index, 1);
    EXPECT_EQ(method_index, 1);
    EXPECT_EQ(t_start, 0);
    EXPECT_EQ(t_end, 1);
    // All ranges are checked, not just number 2, which was filled above.
    for (const PlotRange& r : plot_ranges) {
        EXPECT_EQ(r.t_min, 0);
        EXPECT_EQ(r.t_max, 0);
        EXPECT_EQ(r.y_min, 0);
        EXPECT_EQ(r.y_max, 0);
    }
    EXPECT_EQ(calc_status, 0);
    EXPECT_FALSE(detail::state.rhs_defined);
    EXPECT_FALSE(source_start);
    EXPECT_FALSE(track_stages);
    EXPECT_EQ(last_t, 0);
    EXPECT_EQ(last_y, 0);
    EXPECT_EQ(detail::state.y_low, 0);
    EXPECT_EQ(detail::state.y_high, 0);
    EXPECT_EQ(rhs_evaluations(), 0u);
    EXPECT_EQ(detail::state.problem_constants.i_scale, 10);
}

TEST_F(NumericTest, ProblemConstantsAsTabled) {
    // The constants are the numbers in the formulas of I, J, L and M. The stiffness has the
    // opposite sign to the factor in the equation: J's -10*(y-f(t)) is stored as 10 and M's
    // 10*(y-f(t)) as -10. The transient is the factor of the exponential in the exact solution, 5
    // for J and 0 for M, so M's solution is f(t) alone.
    init_problem_constants();
    const detail::ProblemConstants& c = detail::state.problem_constants;
    EXPECT_EQ(c.i_scale, 10);
    EXPECT_EQ(c.i_rate, -20);
    EXPECT_EQ(c.l_rate, -5);
    EXPECT_EQ(c.j_stiffness, 10);
    EXPECT_EQ(c.j_transient, 5);
    EXPECT_EQ(c.j_level, 5);
    EXPECT_EQ(c.m_stiffness, -10);
    EXPECT_EQ(c.m_transient, 0);
    EXPECT_EQ(c.m_level, 5);
}

// ---------------------------------------------------------------- texts

TEST_F(NumericTest, EquationLabels) {
    // The texts are compared to the last blank, including the uneven spacing of M's "f(t)= 5",
    // because the screens print them as they stand.
    struct Case {
        int k;
        const char* text;
    };
    // clang-format off
    const Case cases[] = {
        {  1, "A:  y' = pi*sin(pi*t) + 1/8" },
        {  5, "E:  y' = sin(pi*t) + pi*t*cos(pi*t) + 1" },
        { 10, "J:  y' = -10*(y-f(t)) + f'(t),   f(t) = 5 - (5+t)*exp(-t)" },
        { 12, "L:  y' = -5*exp(-5t)" },
        { 13, "M:  y' = 10*(y-f(t)) + f'(t),   f(t)= 5 - (5+t)*exp(-t)" },
        { 16, "P:  y' = - t/y" },
        { 20, "T:  y' = y - (t^2+2*t+2)" },
        { 23, "W:  y' = cos(y)*(5*cos(t) - 3*sin(t))/2" },
        { 24, "X:  y' = cos(t-y)" },
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(equation_label(c.k), c.text) << "k = " << c.k;
    // The letter follows from the number: 1 gives 'A' and 24 gives 'X'.
    for (int k = 1; k <= equation_count; ++k) EXPECT_EQ(equation_label(k)[0], 'A' + k - 1) << "k = " << k;
    // An entry number outside the table is a range error, as every index is.
    EXPECT_EQ(halt_code([] { equation_label(0); }), 201);
    // 0 and 25 are the numbers just outside the table on either side.
    EXPECT_EQ(halt_code([] { equation_label(25); }), 201);
}

TEST_F(NumericTest, ShortLabelsOnlyForJAndM) {
    // J and M have the longest labels. Their short forms drop blanks so that the name of the
    // method still fits behind them in a title.
    EXPECT_EQ(short_label(10), "J: y'=-10*(y-f(t))+f'(t), f(t)=5-(5+t)*exp(-t)");
    EXPECT_EQ(short_label(13), "M: y'=10*(y-f(t))+f'(t), f(t)=5-(5+t)*exp(-t)");
    for (int k = 1; k <= equation_count; ++k) {
        // For the other 22 numbers the short label must be the full label itself.
        if (k != 10 && k != 13) {
            EXPECT_EQ(short_label(k), equation_label(k)) << "k = " << k;
        }
    }
}

// The list shows pi as the single byte 227 where the title labels spell it out as two letters, and
// each line is filled with blanks to one common width.
TEST_F(NumericTest, ProblemListLinesArePaddedTo57WithThePiSign) {
    struct Case {
        int k;
        std::string text;  // before the padding
    };
    // In each text the character after \xE3 is '*', which ends the escape. A hexadecimal digit
    // there would be taken into the escape and change the byte.
    const Case cases[] = {
        {1, "A  y' = \xE3*sin(\xE3*t) + 1/8"},
        {3, "C  y' = \xE3*cos(\xE3*t)"},
        {5, "E  y' = sin(\xE3*t) + \xE3*t*cos(\xE3*t) + 1"},
        {8, "H  y' = 3"},
        {10, "J  y' = -10*(y-f(t)) + f'(t),   f(t) = 5 - (5+t)*exp(-t)"},
        {12, "L  y' = -5*exp(-5*t)"},
        {13, "M  y' = 10*(y-f(t)) + f'(t),    f(t) = 5 - (5+t)*exp(-t)"},
    };
    for (const Case& c : cases) {
        // "H  y' = 3" has 9 characters and gets 48 blanks. A text longer than 57 would make the
        // unsigned difference wrap round to a huge count, so the texts above must stay within the
        // width.
        const std::string padded = c.text + std::string(57 - c.text.size(), ' ');
        EXPECT_EQ(std::string(problem_list_line(c.k)), padded) << "k = " << c.k;
    }
    // The last character of J and M stands at index 55, which leaves one blank of padding. M's
    // factor 10 is one character shorter than J's -10, and a fourth blank after its comma makes up
    // for it.
    EXPECT_EQ(problem_list_line(10).find_last_not_of(' '), 55u);
    EXPECT_EQ(problem_list_line(13).find_last_not_of(' '), 55u);
    // "A  y' = " takes indices 0 to 7, so the first pi sign is at 8. The cast is needed because
    // char may be signed, and the byte would then compare as -29.
    EXPECT_EQ(static_cast<unsigned char>(problem_list_line(1)[8]), 227);

    for (int k = 1; k <= ivp_count; ++k) {
        const std::string_view line = problem_list_line(k);
        EXPECT_EQ(line.size(), 57u) << "k = " << k;
        EXPECT_EQ(line[0], 'A' + k - 1);
        EXPECT_EQ(line.find("pi"), std::string_view::npos) << "k = " << k;
        // Every "pi" of the title label is one pi sign in the list.
        const std::string_view label = equation_label(k);
        // Count the "pi" pairs in the title label, stepping over both letters after each find. A
        // has two and E three; the list line must hold as many pi signs.
        long pis = 0;
        for (std::size_t at = label.find("pi"); at != std::string_view::npos; at = label.find("pi", at + 2)) ++pis;
        EXPECT_EQ(std::count(line.begin(), line.end(), '\xE3'), pis) << "k = " << k;
    }
    // The list covers the 13 problems with an exact solution, so 14 is already out of range
    // although it is a valid equation number.
    EXPECT_EQ(halt_code([] { problem_list_line(14); }), 201);
}

TEST_F(NumericTest, ExactSolutionLabels) {
    // J's label has the term 5*exp(-10*t) on top of f(t). M's label below is f(t) alone, because
    // the factor of its exponential is 0.
    EXPECT_EQ(exact_label(1), "y(t) = -cos(pi*t) + t/8 + 1");
    EXPECT_EQ(exact_label(6), "y(t) = t^4 + 2*t^3 + 1.1");
    EXPECT_EQ(exact_label(10), "y(t) = f(t) + 5*exp(-10*t)");
    EXPECT_EQ(exact_label(11), "y(t) = sqrt(2*t+1)");
    EXPECT_EQ(exact_label(13), "y(t) = f(t)");
    EXPECT_EQ(halt_code([] { exact_label(14); }), 201);
}

// ---------------------------------------------------------------- exact solutions

TEST_F(NumericTest, StartValuesOfAllProblems) {
    // clang-format off
    const Real start[ivp_count + 1] = {
        0,
        0, -4 * std::atan(6.0L), 0.1L, 0, 2, 1.1L, 2, 1, 1, 5, 1, 1, 0,
    };
    // clang-format on
    for (int16_t k = 1; k <= ivp_count; ++k) {
        // The start point is the left end of the problem's own window, so the window is fetched
        // first. For B that is t = -6, which gives y = 4*atan(-6), the -4*atan(6) of the table.
        PlotRange r{};
        set_problem_window(k, r);
        problem_index = k;
        Real t_out = -99;
        Real y_out = -99;
        // Both outputs hold -99 beforehand. None of the start points or start values is -99, so an
        // output left unwritten fails.
        exact_solution(r.t_min, t_out, y_out, true);
        EXPECT_EQ(t_out, r.t_min) << "k = " << k;
        EXPECT_EQ(y_out, start[k]) << "k = " << k;
    }
}

TEST_F(NumericTest, ExactSolutionAbove13WritesOnlyT) {
    // From N on there is no exact solution: the call still passes t through but leaves y as it
    // was. A caller must not take y for a solution value there.
    for (int16_t k = 14; k <= equation_count; ++k) {
        problem_index = k;
        Real t_out = -99;
        Real y_out = 12345;
        exact_solution(0.5L, t_out, y_out, false);
        EXPECT_EQ(t_out, 0.5L) << "k = " << k;
        EXPECT_EQ(y_out, 12345) << "k = " << k;
    }
}

TEST_F(NumericTest, ExactSolutionOfMIsTheLevelItself) {
    // The equality can be exact although M's formula has a term exp(10*t)*0: the exponential stays
    // finite at these points, so the product is 0 and adding it changes no bit.
    for (Real t : {0.0L, 0.5L, 1.0L, 2.0L}) EXPECT_EQ(exact(13, t), 5 - (5 + t) * std::exp(-t)) << "t = " << t;
}

TEST_F(NumericTest, ExactSolutionsAtOneInterior) {
    // The points give values that are easy to work out by hand. For G at t = 3 it is (5*3 + 2)*3 +
    // 2 = 53, and for A at t = 1 it is 1 + 1/8 + 1 = 2.125. The small tolerance covers rounding in
    // pi and in the library functions.
    struct Case {
        int16_t k;
        Real t, y;
    };
    // clang-format off
    const Case cases[] = {
        {  1, 1,     2.125L },
        {  2, 1,     pi },
        {  3, 0.5L,  1.1L },
        {  5, 0.5L,  3 },
        {  6, 1,     4.1L },
        {  7, 3,     53 },
        {  8, 1,     4 },
        {  9, 1,     1.0L / 11 },
        { 11, 4,     3 },
        { 12, 1,     std::exp(-5.0L) },
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_NEAR(exact(c.k, c.t), c.y, 1e-18L) << "k = " << c.k;
}

// ---------------------------------------------------------------- right-hand sides

TEST_F(NumericTest, RightHandSidesAtSamplePoints) {
    // Most points give round results. For S at (1, 3) it is (1 - 3)^2 + 1 = 5, for T at (1, 0) it
    // is 0 - 1 - 2 - 2 = -5, and for W at (0, 0) it is (5*1 - 3*0)/2*1 = 2.5.
    struct Case {
        int16_t k;
        Real t, y, f;
    };
    // clang-format off
    const Case cases[] = {
        {  1, 0,     7,    0.125L },
        {  1, 0.5L,  0,    pi + 0.125L },
        {  2, 1,     0,    2 },
        {  3, 0,     0,    pi },
        {  4, 0,     0,    1 },
        {  5, 1,     0,    1 - pi },
        {  6, 1,     0,    10 },
        {  7, 2,     0,    22 },
        {  8, 9,     9,    3 },
        {  9, 1,     1,   -20 },
        { 10, 0,     5,   -46 },  // -10·(5 - 0) + 4
        { 11, 0.5L,  1,    0 },
        { 12, 0,     0,   -5 },
        { 13, 0,     0,    4 },   // 10·(0 - 0) + 4
        { 14, 2,     3,    1.5L },
        { 15, 3,     2,    1.5L },
        { 16, 3,     2,   -1.5L },
        { 17, 2,     3,   -1.5L },
        { 18, 2,     3,   -0.5L },
        { 19, 1,     3,    5 },
        { 20, 1,     0,   -5 },
        { 21, 2,     3,    12 },
        { 22, 0,     3,   -2 },
        { 23, 0,     0,    2.5L },
        { 24, 1,     1,    1 },
    };
    // clang-format on
    for (const Case& c : cases) {
        // Cleared before each call, so the flag must be set by the evaluation itself and cannot be
        // left over from the case before.
        detail::state.rhs_defined = false;
        const Real f = rhs(c.k, c.t, c.y);
        EXPECT_TRUE(detail::state.rhs_defined) << "k = " << c.k;
        // An exact comparison would not do here: pi is rounded, so sin(pi*t) at t = 1 is a tiny
        // number and not 0.
        EXPECT_NEAR(f, c.f, 1e-17L) << "k = " << c.k;
    }
}

TEST_F(NumericTest, RightHandSideFollowsProblemIndexNotK) {
    // The number passed to eval_rhs does not choose the formula. With 8 passed and problem_index
    // at 4 the result is D's cos(0) = 1, so a caller has to set problem_index before evaluating.
    problem_index = 4;
    Real f = 0;
    eval_rhs(8, 0, 0, f);
    EXPECT_EQ(f, 1);  // cos(0), not H's 3
}

TEST_F(NumericTest, GuardsReportUndefinedAndKeepF) {
    // Equations that divide by t (N, Q, R) or by y (O, P) count as undefined up to and including a
    // distance of 0.0001 from zero; 0.00011 is already defined. K divides by y too, but has no
    // such band: at 0.0001 it is still defined and only y = 0 itself is refused. S has no divisor
    // and is defined at the origin.
    struct Case {
        int16_t k;
        Real t, y;
        bool defined;
    };
    // clang-format off
    const Case cases[] = {
        { 14,  0.0001L,   1,        false },
        { 14, -0.0001L,   1,        false },
        { 14,  0.00011L,  1,        true  },
        { 14, -0.00011L,  1,        true  },
        { 14,  0,         1,        false },
        { 15,  1,         0.0001L,  false },
        { 15,  1,        -0.0001L,  false },
        { 15,  1,         0.00011L, true  },
        { 16,  1,         0.0001L,  false },
        { 16,  1,         0.00011L, true  },
        { 17,  0.0001L,   1,        false },
        { 17,  0.00011L,  1,        true  },
        { 18, -0.0001L,   1,        false },
        { 18,  0.00011L,  1,        true  },
        { 11,  1,         0,        false },  // K at y = 0 ends like a guard
        { 11,  1,         0.0001L,  true  },
        { 19,  0,         0,        true  },
    };
    // clang-format on
    for (const Case& c : cases) {
        problem_index = c.k;
        Real f = 777;
        // The flag starts as the opposite of what is expected, so both outcomes must be written by
        // the call.
        detail::state.rhs_defined = !c.defined;
        eval_rhs(c.k, c.t, c.y, f);
        EXPECT_EQ(detail::state.rhs_defined, c.defined) << "k = " << c.k << ", t = " << c.t << ", y = " << c.y;
        // When the point is undefined, f keeps its old value, here 777. Code that uses f without
        // looking at rhs_defined would go on with the value of an earlier evaluation.
        if (!c.defined)
            EXPECT_EQ(f, 777) << "k = " << c.k;
        else
            EXPECT_TRUE(std::isfinite(f)) << "k = " << c.k;
    }
    // Just outside the band the plain quotient y/t is used, with no smoothing or limit: 1/0.00011
    // is about 9091.
    EXPECT_EQ(rhs(14, 0.00011L, 1), 1 / 0.00011L);
}

TEST_F(NumericTest, EveryEvaluationIsCounted) {
    reset_rhs_evaluations();
    // At t = 0 and y = 0 the equations K and N to R are undefined, yet they are counted as well,
    // so the total is 24.
    for (int16_t k = 1; k <= equation_count; ++k) rhs(k, 0, 0);
    EXPECT_EQ(rhs_evaluations(), static_cast<uint64_t>(equation_count));
}

// ---------------------------------------------------------------- windows

TEST_F(NumericTest, DefaultWindows) {
    // Most of these y limits are values of the exact solution: G runs from its value 2 at t = 0 to
    // 53 at t = 3, and K from 1 to sqrt(2*4 + 1) = 3. J and M are left out because their limits
    // come from a scan, which is tested further down.
    struct Case {
        int16_t k;
        Real t_min, t_max, y_min, y_max;
    };
    // clang-format off
    const Case cases[] = {
        //  k   t_min  t_max                                   y_min               y_max
        {   1,   0,    1,                                       0,                  2.125 },
        {   2,  -6,    6,                                      -6,                  6     },
        {   3,   0,    0.75,                                    0.1L,               1.1L  },
        {   4,   0,    9.42477796076937971538793014983850865L, -1,                  1     },
        {   5,   0,    2.75,                                    2,                  8     },
        {   6,   0,    0.9L,                                    1.1L,               4.1L  },
        {   7,   0,    3,                                       2,                  53    },
        {   8,   0,    1,                                       1,                  4     },
        {   9,   0,    1,                                       1 / (1 + 10.0L),    1     },
        {  11,   0,    4,                                       1,                  3     },
        {  12,   0,    1,                                       std::exp(-5.0L),    1     },
        {  14,  -5,    5,                                      -5,                  5     },
        {  19,  -5,    5,                                      -5,                  5     },
        {  20,  -5,    4,                                      -1,                  8     },
        {  24,  -5,    5,                                      -5,                  5     },
    };
    // clang-format on
    for (const Case& c : cases) {
        // No expected limit is 9, so a field that the call leaves alone is noticed.
        PlotRange r{9, 9, 9, 9};
        set_problem_window(c.k, r);
        EXPECT_EQ(r.t_min, c.t_min) << "k = " << c.k;
        EXPECT_EQ(r.t_max, c.t_max) << "k = " << c.k;
        EXPECT_EQ(r.y_min, c.y_min) << "k = " << c.k;
        EXPECT_EQ(r.y_max, c.y_max) << "k = " << c.k;
        // Besides filling the range, the call makes the window's t limits the interval of
        // integration. Whoever changes t_start or t_end has to do so after this call.
        EXPECT_EQ(t_start, c.t_min) << "k = " << c.k;
        EXPECT_EQ(t_end, c.t_max) << "k = " << c.k;
    }
}

TEST_F(NumericTest, DRunsToThreePiNotARoundedDecimal) {
    PlotRange r{};
    set_problem_window(4, r);
    // The right end must be 3*pi to the full precision of Real. The two inequalities rule out a
    // limit typed with four decimals and one computed in double, which agrees to only about 16
    // digits.
    EXPECT_EQ(r.t_max, 9.42477796076937971538793014983850865L);
    EXPECT_NE(r.t_max, 9.4248L);
    EXPECT_NE(r.t_max, static_cast<Real>(3 * 3.14159265358979323846));
    // 3 * pi also triples the rounding error of pi, so this comparison needs a tolerance.
    EXPECT_NEAR(r.t_max, 3 * pi, 2e-18L);
}

TEST_F(NumericTest, ScannedWindowsOfJAndM) {
    // J starts at 5, dips and climbs again to about 4.05 at t = 2, so its top is the start value
    // and its bottom lies inside the interval. M rises all the way, so its limits are the values
    // at the two ends: 0 and 5 - 7*exp(-2) = 4.05265.
    PlotRange j{};
    set_problem_window(10, j);
    EXPECT_EQ(j.t_min, 0);
    EXPECT_EQ(j.t_max, 2);
    // The expected value is rounded to five decimals, and half a unit of the fifth decimal is
    // 5e-6.
    EXPECT_NEAR(j.y_min, 1.31351L, 5e-6L);
    EXPECT_EQ(j.y_max, 5);

    PlotRange m{};
    set_problem_window(13, m);
    EXPECT_EQ(m.t_min, 0);
    EXPECT_EQ(m.t_max, 2);
    EXPECT_EQ(m.y_min, 0);
    EXPECT_NEAR(m.y_max, 4.05265L, 5e-6L);
    EXPECT_EQ(m.y_max, exact(13, 2));  // the last sample is the end point
}

TEST_F(NumericTest, ScanOfJTakesItsMinimumFromTheSamples) {
    // The true minimum lies between samples 0.02 apart; the window's bottom
    // is the smallest sample, not the smooth minimum.
    PlotRange j{};
    set_problem_window(10, j);
    Real smallest = exact(10, 0);
    for (int i = 1; i <= 100; ++i) {
        // The scan is rebuilt with two grids: steps of 0.002 up to t = 0.2 and steps of 0.02 up to
        // t = 2. The minimum is near t = 0.27, where only the coarse grid has points. The step is
        // divided out first and then multiplied by i; another grouping could change the last bit
        // of t and break the exact comparison below.
        smallest = std::min(smallest, exact(10, i * (2 / 1000.0L)));
        smallest = std::min(smallest, exact(10, i * (2 / 100.0L)));
    }
    EXPECT_EQ(j.y_min, smallest);
}

TEST_F(NumericTest, FamilyWindows) {
    // listed tells whether the equation has a family window of its own. A, C, D and H have none,
    // and for them the range passed in must come back unchanged; the zeros in their rows are not
    // used.
    struct Case {
        int16_t k;
        bool listed;
        Real t_min, t_max, y_min, y_max;
    };
    // clang-format off
    const Case cases[] = {
        //  k   listed  t_min  t_max  y_min  y_max
        {   1,  false,   0,     0,     0,     0   },
        {   2,  true,  -20,    20,    -6,    10   },
        {   3,  false,   0,     0,     0,     0   },
        {   4,  false,   0,     0,     0,     0   },
        {   5,  true,   -4,     4,     1,     9   },
        {   6,  true,   -3,     2,     0,     4   },
        {   7,  true,   -4,     4,     1,    55   },
        {   8,  false,   0,     0,     0,     0   },
        {   9,  true,   -2,     2,    -2,     2   },
        {  10,  true,   -1,     3,    -2,     6   },
        {  11,  true,   -1,     5,    -6,     6   },
        {  12,  true,   -1,     2,    -1,     1.5 },
        {  13,  true,   -2,     6,    -1,     6   },
        {  14,  true,   -4,     4,    -4,     4   },
        {  15,  true,   -4,     4,    -4,     4   },
        {  16,  true,   -4,     4,    -4,     4   },
        {  17,  true,   -4,     4,    -4,     4   },
        {  18,  true,   -4,     4,    -4,     4   },
        {  19,  true,   -6,     6,    -6,     6   },
        {  20,  true,   -5,     4,    -2,     8   },
        {  21,  true,   -5,     5,    -4,     8   },
        {  22,  true,   -5,     5,    -6,     6   },
        {  23,  true,   -6,     6,    -6,     6   },
        {  24,  true,   -6,     6,    -6,     6   },
    };
    // clang-format on
    const PlotRange widened{-0.125L, 1.125L, -0.25L, 2.375L};
    for (const Case& c : cases) {
        // These values are the limits of no window in the table. Unlike set_problem_window, the
        // family window must leave the interval of integration alone, which the last two checks
        // confirm.
        t_start = 0.25L;
        t_end = 0.75L;
        PlotRange r = widened;
        set_family_window(c.k, r);
        // For an unlisted equation the expected range is the one that went in, so a call that
        // cleared it would fail.
        const PlotRange want = c.listed ? PlotRange{c.t_min, c.t_max, c.y_min, c.y_max} : widened;
        EXPECT_EQ(r.t_min, want.t_min) << "k = " << c.k;
        EXPECT_EQ(r.t_max, want.t_max) << "k = " << c.k;
        EXPECT_EQ(r.y_min, want.y_min) << "k = " << c.k;
        EXPECT_EQ(r.y_max, want.y_max) << "k = " << c.k;
        EXPECT_EQ(t_start, 0.25L) << "k = " << c.k;
        EXPECT_EQ(t_end, 0.75L) << "k = " << c.k;
    }
}

}  // namespace
}  // namespace numeric_test

namespace numeric_test {
namespace {

using namespace numeric;

Real g(Real t) { return 5 - (5 + t) * std::exp(-t); }  // J's and M's level
// The derivative of g: -exp(-t) + (5 + t)*exp(-t) = (4 + t)*exp(-t). At t = 0 the level is 0 and
// the slope 4, which is where the 4 in the samples for J and M comes from.
Real g_slope(Real t) { return (4 + t) * std::exp(-t); }

// The right-hand sides and exact solutions in the order and form of their
// table: a regrouped product or sum gives other last bits, and the screens
// print them.
TEST_F(NumericTest, FormulasKeepTheirOrderAndForm) {
    using Rhs = Real (*)(Real t, Real y);
    // clang-format off
    // k: f(t, y) as computed
    const Rhs rhs_as_written[equation_count + 1] = {
        nullptr,
        [](Real t, Real)   { return std::sin(pi * t) * pi + 0.125L; },
        [](Real t, Real)   { return 4 / (t * t + 1); },
        [](Real t, Real)   { return std::cos(pi * t) * pi; },
        [](Real t, Real)   { return std::cos(t); },
        [](Real t, Real)   { return std::sin(pi * t) + pi * t * std::cos(pi * t) + 1; },
        [](Real t, Real)   { return (4 * t + 6) * t * t; },
        [](Real t, Real)   { return 10 * t + 2; },
        [](Real, Real)     { return Real(3); },
        [](Real t, Real y) { return t * -20 * (y * y); },
        [](Real t, Real y) { return -10 * (y - g(t)) + g_slope(t); },
        [](Real t, Real y) { return y - 2 * t / y; },
        [](Real t, Real)   { return std::exp(-5 * t) * -5; },
        [](Real t, Real y) { return 10 * (y - g(t)) + g_slope(t); },
        [](Real t, Real y) { return y / t; },
        [](Real t, Real y) { return t / y; },
        [](Real t, Real y) { return -t / y; },
        [](Real t, Real y) { return -y / t; },
        [](Real t, Real y) { return 1 - y / t; },
        [](Real t, Real y) { return (t - y) * (t - y) + 1; },
        [](Real t, Real y) { return y - t * t - 2 * t - 2; },
        [](Real t, Real y) { return 2 * y * t; },
        [](Real t, Real y) { return -y + std::cos(t); },
        [](Real t, Real y) { return (5 * std::cos(t) - 3 * std::sin(t)) / 2 * std::cos(y); },
        [](Real t, Real y) { return std::cos(t - y); },
    };
    using Exact = Real (*)(Real t);
    // k: y(t) as computed
    const Exact exact_as_written[ivp_count + 1] = {
        nullptr,
        [](Real t) { return -std::cos(pi * t) + 0.125L * t + 1; },
        [](Real t) { return 4 * std::atan(t); },
        [](Real t) { return std::sin(pi * t) + 0.1L; },
        [](Real t) { return std::sin(t); },
        [](Real t) { return t * std::sin(pi * t) + t + 2; },
        [](Real t) { return t * t * (t * t + 2 * t) + 1.1L; },
        [](Real t) { return (5 * t + 2) * t + 2; },
        [](Real t) { return 3 * t + 1; },
        [](Real t) { return 1 / (t * t * 10 + 1); },
        [](Real t) { return g(t) + std::exp(-10 * t) * 5; },
        [](Real t) { return std::sqrt(2 * t + 1); },
        [](Real t) { return std::exp(-5 * t); },
        [](Real t) { return g(t) + std::exp(10 * t) * 0; },
    };
    // clang-format on
    for (int i = 0; i < 64; ++i) {
        // Points clear of the guards, none of them binary fractions.
        const Real t = 0.071L * i + 0.013L;
        // t runs from 0.013 to 4.486 and y from 0.7 down to about -2.53. Between i = 13 and i = 14
        // y changes sign, from 0.0331 to -0.0182, so both signs are covered while y stays well
        // outside the band of 0.0001.
        const Real y = 0.7L - 0.0513L * i;
        for (int16_t k = 1; k <= equation_count; ++k) {
            detail::state.rhs_defined = false;
            // Exact equality is the point here: a tolerance would hide a regrouped formula, which
            // differs only in the last bits.
            EXPECT_EQ(rhs(k, t, y), rhs_as_written[k](t, y)) << "k = " << k << ", t = " << t << ", y = " << y;
            EXPECT_TRUE(detail::state.rhs_defined) << "k = " << k;
            // Exact solutions exist up to M, and their table has no entry beyond that.
            if (k <= ivp_count) {
                EXPECT_EQ(exact(k, t), exact_as_written[k](t)) << "k = " << k << ", t = " << t;
            }
        }
    }
}

}  // namespace
}  // namespace numeric_test

namespace numeric_test {

// Every index the catalogue and the integrator take is range checked: a value
// outside its table ends the program with run-time error 201.
TEST_F(NumericTest, IndicesOutsideTheirTablesAreRangeErrors) {
    PlotRange r{};
    Real t = 0, y = 0, f = 0;
    const Real h = 0.5L;
    // problem_index is set along with the argument, because the formula is chosen by
    // problem_index; a bad argument alone would not show that the index in use is checked.
    EXPECT_EQ(halt_code([&] {
                  numeric::problem_index = 25;
                  numeric::eval_rhs(25, 0, y, f);
              }),
              201);
    EXPECT_EQ(halt_code([&] {
                  numeric::problem_index = 0;
                  numeric::eval_rhs(0, 0, y, f);
              }),
              201);
    // Put back a valid number, since the case before left 0 there and the integration below must
    // not stop because of it.
    numeric::problem_index = 1;
    EXPECT_EQ(halt_code([&] { numeric::set_problem_window(0, r); }), 201);
    EXPECT_EQ(halt_code([&] { numeric::set_family_window(25, r); }), 201);
    // 7 and 0 lie just outside the built-in methods 1 to 6.
    EXPECT_EQ(halt_code([&] { numeric::runge_kutta_step(7, t, y, h); }), 201);
    EXPECT_EQ(halt_code([&] { numeric::runge_kutta_step(0, t, y, h); }), 201);
    // The second argument is out of range at 5, and in the next call the step count is out of
    // range at 0: at least one step is required.
    EXPECT_EQ(halt_code([&] { numeric::integrate_range(1, 5, 1, 1); }), 201);
    EXPECT_EQ(halt_code([&] { numeric::integrate_range(1, 1, 1, 0); }), 201);
    // The counterpart with valid arguments: the same call with 1 for each must return normally. It
    // shows that the 201 above came from the one argument that was changed. The last line does the
    // same for 24, the highest equation number.
    EXPECT_EQ(halt_code([&] { numeric::integrate_range(1, 1, 1, 1); }), -1);
    EXPECT_EQ(halt_code([&] { numeric::set_family_window(24, r); }), -1);
}

}  // namespace numeric_test

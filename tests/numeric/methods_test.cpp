#include "tests/numeric/numeric_fixture.h"

#include <cmath>
#include <vector>

namespace numeric_test {
namespace {

using namespace numeric;

// ---------------------------------------------------------------- texts and data

TEST_F(NumericTest, MethodTextsAndStageCounts) {
    struct Case {
        int m;
        const char* name;
        const char* menu;
        int16_t stages;
    };
    // clang-format off
    const Case cases[] = {
        { 1, "Euler (1,1)",        "Euler         (1,1)", 1 },
        { 2, "Modyfikacja (1,2)",  "Modyfikacja   (1,2)", 2 },
        { 3, "Runge (2,2)",        "Runge         (2,2)", 2 },
        { 4, "Euler-Cauchy (2,2)", "Euler-Cauchy  (2,2)", 2 },
        { 5, "Heun (3,3)",         "Heun          (3,3)", 3 },
        { 6, "Runge-Kutta (4,4)",  "Runge-Kutta   (4,4)", 4 },
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(method_name(c.m), c.name);
        EXPECT_EQ(method_menu(c.m), c.menu);
        EXPECT_EQ(method_menu(c.m).size(), 19u);
        EXPECT_EQ(method_menu(c.m).find('('), 14u);
        EXPECT_EQ(stage_count(c.m), c.stages);
    }
    EXPECT_EQ(halt_code([] { method_name(0); }), 201);
    EXPECT_EQ(halt_code([] { method_menu(7); }), 201);
}

// ---------------------------------------------------------------- one step

// The observer sees every stage in order at the method's nodes, and breaking
// a step off leaves t and y as they were, with no further evaluation of f.
struct SeenStage {
    int16_t s;
    Real tau, v, K;
};
std::vector<SeenStage> seen_stages;
int16_t stop_after_stage = 0;
bool note_stage(int16_t s, Real tau, Real v, Real K) {
    seen_stages.push_back({s, tau, v, K});
    return s != stop_after_stage;
}

TEST_F(NumericTest, TheStageObserverSeesEveryStageAtItsNode) {
    // clang-format off
    const std::vector<Real> nodes[method_count + 1] = {
        {},
        {0},                        // Euler
        {0, 1},                     // Modyfikacja
        {0, 0.5L},                  // Runge
        {0, 1},                     // Euler-Cauchy
        {0, 1.0L / 3, 2.0L / 3},    // Heun
        {0, 0.5L, 0.5L, 1},         // Runge-Kutta
    };
    // clang-format on
    for (int16_t m = 1; m <= method_count; ++m) {
        SCOPED_TRACE(m);
        problem_index = 1;  // f = pi·sin(pi·t) + 1/8 depends on t only
        Real t = 0, y = 0;
        Real t_plain = 0, y_plain = 0;
        seen_stages.clear();
        stop_after_stage = 0;
        runge_kutta_step(m, t, y, 1, note_stage);
        runge_kutta_step(m, t_plain, y_plain, 1);
        EXPECT_EQ(y, y_plain);  // watching does not change the step
        EXPECT_EQ(t, 1);
        ASSERT_EQ(seen_stages.size(), nodes[m].size());
        for (std::size_t i = 0; i < nodes[m].size(); ++i) {
            EXPECT_EQ(seen_stages[i].s, int16_t(i + 1));
            EXPECT_NEAR(seen_stages[i].tau, nodes[m][i], 1e-18L) << i;
            Real slope = 0;
            eval_rhs(1, seen_stages[i].tau, seen_stages[i].v, slope);
            EXPECT_EQ(seen_stages[i].K, slope) << i;
        }
        for (int16_t stop = 1; stop <= stage_count(m); ++stop) {
            t = 0;
            y = 0;
            seen_stages.clear();
            stop_after_stage = stop;
            reset_rhs_evaluations();
            runge_kutta_step(m, t, y, 1, note_stage);
            EXPECT_EQ(t, 0) << stop;
            EXPECT_EQ(y, 0) << stop;
            EXPECT_EQ(seen_stages.size(), std::size_t(stop));
            EXPECT_EQ(rhs_evaluations(), uint64_t(stop));
        }
    }
}

TEST_F(NumericTest, OneStepOnAWithEveryMethod) {
    // f of A depends on t only, so one step from 0 with h = 1 is a quadrature
    // rule on pi·sin(pi·t) + 1/8 whose nodes are the method's c.
    const Real sqrt3 = std::sqrt(3.0L);
    // clang-format off
    const Real expected[method_count + 1] = {
        0,
        0.125L,                          // Euler: the slope at 0
        0.125L,                          // Modyfikacja: the slope at 1
        pi + 0.125L,                     // Runge: the slope at 1/2
        0.125L,                          // Euler-Cauchy: the mean of both ends
        3 * pi * sqrt3 / 8 + 0.125L,     // Heun: (f(0) + 3·f(2/3))/4
        2 * pi / 3 + 0.125L,             // Runge-Kutta: Simpson's rule
    };
    // clang-format on
    for (int16_t m = 1; m <= method_count; ++m) {
        problem_index = 1;
        Real t = 0;
        Real y = 0;
        runge_kutta_step(m, t, y, 1);
        EXPECT_EQ(t, 1) << method_name(m);
        EXPECT_NEAR(y, expected[m], 1e-17L) << method_name(m);
    }
}

TEST_F(NumericTest, EulerOnHIsExact) {
    problem_index = 8;
    Real t = 0;
    Real y = 1;
    runge_kutta_step(1, t, y, 1);
    EXPECT_EQ(y, 4);
    EXPECT_EQ(t, 1);
}

TEST_F(NumericTest, RungeKuttaOnGIsExactToRounding) {
    // f is linear in t: Simpson's rule integrates it without error.
    problem_index = 7;
    for (int16_t n : {1, 2, 3, 7, 16, 100, 1000}) {
        PlotRange r{};
        set_problem_window(7, r);
        source_start = true;
        method_index = 6;
        const Real h = (t_end - t_start) / n;
        for (int i = 0; i <= n; ++i) {
            const Real t = t_start + i * h;
            Real t_out = 0;
            Real y = 0;
            numeric_source(t, t_out, y, i == 0 || i == n);
            ASSERT_NEAR(y, exact(7, t), 64 * 53 * 1.1e-19L) << "n = " << n << ", i = " << i;
        }
    }
}

TEST_F(NumericTest, StepTimeIsTheSumFormedBeforeTheStages) {
    problem_index = 4;
    for (int16_t m = 1; m <= method_count; ++m) {
        Real t = 0.1L;
        Real y = 0;
        const Real h = 0.2L;
        runge_kutta_step(m, t, y, h);
        EXPECT_EQ(t, 0.1L + 0.2L) << method_name(m);
    }
}

TEST_F(NumericTest, EachStepCostsItsStageCount) {
    for (int16_t k : {1, 9, 11}) {
        for (int16_t m = 1; m <= method_count; ++m) {
            problem_index = k;
            Real t = 0;
            Real y = exact(k, 0);
            reset_rhs_evaluations();
            runge_kutta_step(m, t, y, 0.125L);
            EXPECT_EQ(rhs_evaluations(), static_cast<uint64_t>(stage_count(m)))
                << "k = " << k << ", " << method_name(m);

            set_problem_window(k, plot_ranges[1]);
            reset_rhs_evaluations();
            integrate_range(k, 1, m, 10);
            EXPECT_EQ(rhs_evaluations(), 10u * stage_count(m)) << "k = " << k << ", " << method_name(m);
        }
    }
}

// ---------------------------------------------------------------- stage tracker

TEST_F(NumericTest, StageTrackerOffersTheIntermediateValues) {
    // RK4 on A from 0 with h = 1: the stages are 1/16, (pi + 1/8)/2 and
    // pi + 1/8; the last one is the largest.
    for (bool tracked : {false, true}) {
        problem_index = 1;
        track_stages = tracked;
        detail::state.y_low = 0;
        detail::state.y_high = 0;
        Real t = 0;
        Real y = 0;
        runge_kutta_step(6, t, y, 1);
        EXPECT_EQ(detail::state.y_low, 0);
        if (tracked)
            EXPECT_NEAR(detail::state.y_high, pi + 0.125L, 1e-17L);
        else
            EXPECT_EQ(detail::state.y_high, 0);
    }
}

TEST_F(NumericTest, StageTrackerLowersTheMinimum) {
    // Euler-Cauchy on L from 1 with h = 1: the predictor 1 - 5 = -4 is a stage.
    problem_index = 12;
    track_stages = true;
    detail::state.y_low = 1;
    detail::state.y_high = 1;
    Real t = 0;
    Real y = 1;
    runge_kutta_step(4, t, y, 1);
    EXPECT_EQ(detail::state.y_low, -4);
    EXPECT_EQ(detail::state.y_high, 1);
}

}  // namespace
}  // namespace numeric_test

namespace numeric_test {
namespace {

using namespace numeric;

Real slope(Real t, Real y) {
    Real s = 0;
    eval_rhs(problem_index, t, y, s);
    return s;
}

// One step of method m written out in the order and form the printed
// figures come from; a regrouped sum such as h·(K1 + 2·K2 + 2·K3 + K4)/6 or
// (K4 + S)·(h/6) moves their last bits.
Real step_as_written(int16_t m, Real t, Real y, Real h) {
    const Real K1 = slope(t, y);
    const Real t_new = t + h;
    const Real h2 = h / 2;
    switch (m) {
        case 1:
            return h * K1 + y;
        case 2: {
            const Real K2 = slope(t + h, h * K1 + y);
            return ((1.0L - 1.0L) * K1 + 1.0L * K2) * h + y;
        }
        case 3:
            return h * slope(t + h2, h2 * K1 + y) + y;
        case 4:
            return (slope(t_new, h * K1 + y) + K1) * h2 + y;
        case 5: {
            Real h3 = h / 3;
            const Real K2 = slope(t + h3, h3 * K1 + y);
            h3 = h3 * 2;
            const Real K3 = slope(t + h3, h3 * K2 + y);
            return (K3 * 3 + K1) * h / 4 + y;
        }
        default: {
            Real S = K1;
            Real K = K1;
            for (int i = 0; i < 2; ++i) {
                K = slope(t + h2, h2 * K + y);
                S = K * 2 + S;
            }
            const Real K4 = slope(t_new, h * K + y);
            return (K4 + S) * h / 6 + y;
        }
    }
}

TEST_F(NumericTest, EveryMethodKeepsTheOrderAndFormOfItsFormula) {
    // Slopes that depend on y, at steps that are not binary fractions.
    for (int16_t k : {9, 10, 11}) {
        for (int i = 0; i < 16; ++i) {
            const Real t0 = 0.03L * i + 0.01L;
            const Real y0 = exact(k, t0);
            const Real h = 0.07L * i + 0.1L;
            for (int16_t m = 1; m <= method_count; ++m) {
                problem_index = k;
                const Real want = step_as_written(m, t0, y0, h);
                Real t = t0;
                Real y = y0;
                runge_kutta_step(m, t, y, h);
                EXPECT_EQ(y, want) << method_name(m) << ", k = " << k << ", t = " << t0 << ", h = " << h;
                EXPECT_EQ(t, t0 + h) << method_name(m);
            }
        }
    }
}

}  // namespace
}  // namespace numeric_test

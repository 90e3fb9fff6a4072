#include "numeric/catalogue_file.h"

#include "tests/numeric/numeric_fixture.h"

#include <ostream>
#include <string>
#include <utility>

namespace numeric_test {
namespace {

using namespace numeric;

// Kept at namespace scope because esc_after_polls is a free function and can't reach members of
// the fixture.
int polls = 0;
// How many polls answer no before Esc is reported: with 3, the fourth poll is the one that stops
// the pass.
int polls_before_esc = 0;

// Stands in for the keyboard's check: Esc after a given number of polls.
bool esc_after_polls() {
    // The count also includes the poll that reports Esc, so a stop at the first poll leaves polls
    // at 1.
    if (polls++ < polls_before_esc) return false;
    // The poll itself sets the status, so a test that finds -2 afterwards also shows that the pass
    // did not overwrite it.
    calc_status = -2;
    return true;
}

class IntegrateTest : public NumericTest {
protected:
    // The counters are globals and would otherwise carry over from one test to the next. The limit
    // of 1 << 30 is far beyond the steps taken here, so Esc stays away unless a test lowers it.
    void SetUp() override {
        NumericTest::SetUp();
        polls = 0;
        polls_before_esc = 1 << 30;
    }

    static void expect_range(const PlotRange& r, const PlotRange& want, Real tolerance) {
        EXPECT_NEAR(r.t_min, want.t_min, tolerance);
        EXPECT_NEAR(r.t_max, want.t_max, tolerance);
        EXPECT_NEAR(r.y_min, want.y_min, tolerance);
        EXPECT_NEAR(r.y_max, want.y_max, tolerance);
    }
};

// ---------------------------------------------------------------- window fitting

TEST_F(IntegrateTest, RungeKuttaOneStepOnAWidensTheWindow) {
    problem_index = 1;
    track_stages = false;
    set_problem_window(1, plot_ranges[1]);
    integrate_range(1, 1, 6, 1);
    // The nodes span 0 .. 2.2193951. The lower margin is 3 % of that, 0.0665819; the upper one is
    // 3 % of the spread already widened to 2.2859770, which adds 0.0685793 and gives 2.2879744.
    expect_range(plot_ranges[1], {-0.0315L, 1.05L, -0.0665819L, 2.2879744L}, 5e-8L);
    EXPECT_EQ(plot_ranges[1].t_max, 1.05L);
    // The lower edge is derived from the widened t_max, hence -0.0315 and not -0.03. The
    // comparison is exact, so the order of the factors counts.
    EXPECT_EQ(plot_ranges[1].t_min, 1.05L * -0.03L);
    EXPECT_NEAR(detail::state.y_low, -0.0665819L, 5e-8L);
    EXPECT_NEAR(detail::state.y_high, 2.2879744L, 5e-8L);
}

// The same step as in the test before, but the stage values now count as well: they reach pi + 1/8
// = 3.2665927, while the node itself stays at 2.2193951.
TEST_F(IntegrateTest, TrackedStagesRaiseTheUpperExtreme) {
    problem_index = 1;
    track_stages = true;
    set_problem_window(1, plot_ranges[1]);
    integrate_range(1, 1, 6, 1);
    expect_range(plot_ranges[1], {-0.0315L, 1.05L, -0.0980L, 3.3675L}, 5e-5L);
    // The spread is that of 0 .. pi + 1/8, the lower margin taken first.
    const Real low = -(pi + 0.125L) * 0.03L;
    EXPECT_NEAR(plot_ranges[1].y_min, low, 1e-17L);
    EXPECT_NEAR(plot_ranges[1].y_max, (pi + 0.125L - low) * 0.03L + pi + 0.125L, 1e-17L);
}

TEST_F(IntegrateTest, TimeAxisOfB) {
    problem_index = 2;
    set_problem_window(2, plot_ranges[1]);
    integrate_range(2, 1, 6, 1);
    EXPECT_NEAR(plot_ranges[1].t_min, -6.3L, 1e-17L);
    EXPECT_NEAR(plot_ranges[1].t_max, 6.3L, 1e-17L);
}

// Edges move outwards by 5 % of their own size, so the factor depends on the sign: 2 .. 4 becomes
// 1.9 .. 4.2, and -4 .. -2 becomes -4.2 .. -1.9. Zero can't be scaled: as the lower edge it drops
// by 3 % of the new maximum, so 0 .. 2 becomes -0.063 .. 2.1, but as the upper edge it stays 0.
TEST_F(IntegrateTest, TimeAxisScalingBySign) {
    struct Case {
        Real t_min, t_max, want_min, want_max;
    };
    // clang-format off
    const Case cases[] = {
        //  t_min  t_max  new t_min        new t_max
        {   0,     2,     2 * 1.05L * -0.03L, 2 * 1.05L },
        {  -6,     6,    -6 * 1.05L,       6 * 1.05L },
        {   2,     4,     2 * 0.95L,       4 * 1.05L },
        {  -4,    -2,    -4 * 1.05L,      -2 * 0.95L },
        {  -4,     0,    -4 * 1.05L,       0 },
    };
    // clang-format on
    problem_index = 8;
    for (const Case& c : cases) {
        t_start = c.t_min;
        t_end = c.t_max;
        plot_ranges[2] = PlotRange{c.t_min, c.t_max, -100, 100};
        integrate_range(8, 2, 1, 4);
        EXPECT_EQ(plot_ranges[2].t_min, c.want_min) << "[" << c.t_min << ", " << c.t_max << "]";
        EXPECT_EQ(plot_ranges[2].t_max, c.want_max) << "[" << c.t_min << ", " << c.t_max << "]";
    }
}

TEST_F(IntegrateTest, WindowOnlyGrows) {
    problem_index = 1;
    set_problem_window(1, plot_ranges[3]);
    // Set after set_problem_window, which would overwrite them. Both lie well outside the padded
    // solution, so the pass has no reason to move either.
    plot_ranges[3].y_min = -10;
    plot_ranges[3].y_max = 10;
    integrate_range(1, 3, 6, 8);
    EXPECT_EQ(plot_ranges[3].y_min, -10);
    EXPECT_EQ(plot_ranges[3].y_max, 10);
}

TEST_F(IntegrateTest, OnlyTheNamedWindowChanges) {
    problem_index = 8;
    for (int w = 1; w <= 4; ++w) set_problem_window(8, plot_ranges[w]);
    integrate_range(8, 3, 1, 1);
    for (int w : {1, 2, 4}) {
        EXPECT_EQ(plot_ranges[w].t_max, 1) << "w = " << w;
        EXPECT_EQ(plot_ranges[w].y_max, 4) << "w = " << w;
    }
    // Euler is exact on H: 1 .. 4 padded by 3 % of the spread.
    EXPECT_NEAR(plot_ranges[3].y_min, 0.91L, 1e-18L);
    // The spread of 3 gives a lower margin of 0.09, and the widened 3.09 gives an upper one of
    // 0.0927, so the top is 4.0927.
    EXPECT_NEAR(plot_ranges[3].y_max, (4 - 0.91L) * 0.03L + 4, 1e-18L);
}

TEST_F(IntegrateTest, NumericalExtremesNotJustTheEnds) {
    // C rises to 1.1 at t = 1/2 and falls to about 0.39 at 0.75: the peak
    // inside the interval must enter the window.
    problem_index = 3;
    set_problem_window(3, plot_ranges[1]);
    // Pulled below the curve, so that a y_max above 1.1 can come from the pass alone and not from
    // the window set up before it.
    plot_ranges[1].y_max = 0;
    integrate_range(3, 1, 6, 64);
    EXPECT_GT(plot_ranges[1].y_max, 1.1L);
}

// A teacher's problem whose numerical solution has no span of its own (the
// methods stay on the solution y = 0 of y' = sqrt(y), or on a constant) is
// drawn in its window; only one that outgrows every window is a fault.
struct TeachersWindowCase {
    const char* name;
    const char* block;
    int16_t method, n;
    bool fault;
};

void PrintTo(const TeachersWindowCase& c, std::ostream* os) { *os << c.name; }

TEST_F(IntegrateTest, OnlyATeachersSolutionPastEveryWindowIsAFault) {
    const char* root = "problem Root\n  f = sqrt(y)\n  exact = t^2/4\n  t0 = 0  T = 2  y0 = 0\n";
    // clang-format off
    // name, catalogue block, method, steps, whether the pass is a fault
    const TeachersWindowCase cases[] = {
        {"sqrt(y) from 0, Runge-Kutta", root, 6, 4, false},
        {"sqrt(y) from 0, Euler",       root, 1, 1, false},
        {"a constant", "problem Still\n  f = 0*y\n  t0 = 0  T = 1  y0 = 3\n  window = 0 1 2 4\n", 4, 8, false},
        // Euler on y^2 with h = 1 squares its way to 4.5e3334 in 15 steps:
        // finite, but no window spans it.
        {"y^2 past every window, Euler",
         "problem Burst\n  f = y^2\n  t0 = 0  T = 15  y0 = 1\n  window = 0 15 -10 10\n", 1, 15, true},
    };
    // clang-format on
    for (const TeachersWindowCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c));
        UserCatalogue catalogue{};
        std::string error;
        ASSERT_TRUE(read_catalogue(c.block, "cat.txt", catalogue, error) && finish_catalogue(catalogue, error))
            << error;
        set_user_catalogue(std::move(catalogue));
        problem_index = first_user_entry;
        set_problem_window(problem_index, plot_ranges[1]);
        const PlotRange before = plot_ranges[1];
        calc_status = 0;
        integrate_range(problem_index, 1, c.method, c.n);
        set_user_catalogue({});
        if (c.fault) {
            EXPECT_EQ(calc_status, status_fault);
            continue;
        }
        EXPECT_EQ(calc_status, 0);
        // The pass ran to its end: the window holds the solution, the time axis grew.
        EXPECT_LE(plot_ranges[1].y_min, before.y_min);
        EXPECT_GE(plot_ranges[1].y_max, before.y_max);
        EXPECT_EQ(plot_ranges[1].t_max, before.t_max * 1.05L);
    }
}

// ---------------------------------------------------------------- Esc

TEST_F(IntegrateTest, EscBeforeTheFirstStepLeavesTheWindow) {
    problem_index = 1;
    polls_before_esc = 0;
    set_escape_poll(esc_after_polls);
    set_problem_window(1, plot_ranges[1]);
    reset_rhs_evaluations();
    integrate_range(1, 1, 6, 16);
    EXPECT_EQ(calc_status, -2);
    EXPECT_EQ(polls, 1);
    // The poll comes before the stages of a step, so an immediate Esc costs no evaluation of the
    // right-hand side.
    EXPECT_EQ(rhs_evaluations(), 0u);
    const PlotRange& r = plot_ranges[1];
    // Even the margins are left out: the time axis stays 0 .. 1 instead of becoming -0.0315 ..
    // 1.05.
    EXPECT_EQ(r.t_min, 0);
    EXPECT_EQ(r.t_max, 1);
    EXPECT_EQ(r.y_min, 0);
    EXPECT_EQ(r.y_max, 2.125);
}

TEST_F(IntegrateTest, EscDuringThePassStopsBeforeTheNextStep) {
    problem_index = 2;
    polls_before_esc = 3;
    set_escape_poll(esc_after_polls);
    set_problem_window(2, plot_ranges[1]);
    reset_rhs_evaluations();
    integrate_range(2, 1, 5, 16);
    EXPECT_EQ(calc_status, -2);
    // Three finished steps with three stages each make 9 evaluations; the full 16 steps would take
    // 48.
    EXPECT_EQ(rhs_evaluations(), 3u * 3);
    EXPECT_EQ(plot_ranges[1].t_min, -6);
    EXPECT_EQ(plot_ranges[1].t_max, 6);
}

TEST_F(IntegrateTest, PollsOncePerStep) {
    problem_index = 4;
    set_escape_poll(esc_after_polls);
    set_problem_window(4, plot_ranges[1]);
    integrate_range(4, 1, 3, 100);
    EXPECT_EQ(polls, 100);
    EXPECT_EQ(calc_status, 0);
}

// ---------------------------------------------------------------- point sources

TEST_F(IntegrateTest, NumericSourceWithTheNodesOfOneStep) {
    for (int16_t m = 1; m <= method_count; ++m) {
        problem_index = 1;
        method_index = m;
        set_problem_window(1, plot_ranges[1]);
        reset_rhs_evaluations();
        source_start = true;
        Real t_out = -1;
        Real y_out = -1;
        // The first call delivers the starting point and clears source_start. It takes no step,
        // which is why the evaluation count is still 0.
        numeric_source(0, t_out, y_out, true);
        EXPECT_FALSE(source_start);
        EXPECT_EQ(t_out, 0);
        EXPECT_EQ(y_out, 0);
        EXPECT_EQ(rhs_evaluations(), 0u);
        numeric_source(1, t_out, y_out, true);
        EXPECT_EQ(rhs_evaluations(), static_cast<uint64_t>(stage_count(m))) << method_name(m);

        Real t = 0;
        Real y = 0;
        // The same step taken directly gives the reference. Exact equality requires the source to
        // use h = 1 - 0 and the same stepping routine's arithmetic.
        runge_kutta_step(m, t, y, 1);
        EXPECT_EQ(t_out, 1);
        EXPECT_EQ(y_out, y) << method_name(m);
        EXPECT_EQ(last_t, 1);
        EXPECT_EQ(last_y, y);
    }
}

TEST_F(IntegrateTest, NumericSourceKeepsTheNodeNotTheStepSum) {
    // From 1 to 1e-30 the step is -1 after rounding and the sum 1 + h is 0:
    // the source must stand on the node it was asked for.
    problem_index = 4;
    method_index = 6;
    source_start = true;
    Real t_out = 0;
    Real y_out = 0;
    numeric_source(1, t_out, y_out, true);
    EXPECT_EQ(y_out, exact(4, 1));
    EXPECT_EQ(last_t, 1);
    numeric_source(1e-30L, t_out, y_out, true);
    // If last_t held the sum, it would be 0 here and the next step would start from the wrong
    // place.
    EXPECT_EQ(last_t, 1e-30L);
    EXPECT_EQ(t_out, 1e-30L);
}

TEST_F(IntegrateTest, EndErrorSourceDrawsTheBarAtTheLastNode) {
    problem_index = 1;
    method_index = 1;
    set_problem_window(1, plot_ranges[1]);
    source_start = true;
    Real t_out = 0;
    Real y_out = 0;
    // Walks the nodes 0, 0.5 and 1, with the last argument true at both ends. This leaves the
    // final node in last_t and last_y.
    for (int i = 0; i <= 2; ++i) numeric_source(i * 0.5L, t_out, y_out, i == 0 || i == 2);
    const Real numerical = y_out;

    source_start = true;
    // The parameter 0 is not used as a time: the first point is the numerical value at t = 1. The
    // second call keeps that t and moves to the exact value, so the two points span the end error
    // as a vertical bar.
    end_error_source(0, t_out, y_out, true);
    EXPECT_FALSE(source_start);
    EXPECT_EQ(t_out, 1);
    EXPECT_EQ(y_out, numerical);
    end_error_source(0.25L, t_out, y_out, true);
    EXPECT_EQ(t_out, 1);
    EXPECT_EQ(y_out, exact(1, 1));
}

}  // namespace
}  // namespace numeric_test

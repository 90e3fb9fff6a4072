// Values shared within a redraw: the same bits as computed anew, each value
// computed once, and nothing shared when it would not be the same.
#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "numeric/catalogue_file.h"
#include "tests/numeric/numeric_fixture.h"

namespace numeric_test {
namespace {

using namespace numeric;

// What the comparison screens read from one window: its fitted range, and
// the numerical and exact values at every node of the replay.
struct WindowValues {
    PlotRange range;
    std::vector<Real> y, exact;
};

// The evaluations after the window is set count (J and M sample their exact
// solutions for the window).
bool observing = false;

// One redraw of the given methods in turn, as the comparison screens make
// it: a sizing pass, then the replay through the nodes.
std::vector<WindowValues> redraw(int16_t k, const std::vector<int16_t>& methods, int16_t n, bool shared) {
    problem_index = k;
    track_stages = false;
    observing = false;
    set_problem_window(k, plot_ranges[1]);
    observing = true;
    if (shared) share_evaluations(t_start, t_end, n);
    std::vector<WindowValues> out;
    for (int16_t m : methods) {
        method_index = m;
        plot_ranges[2] = plot_ranges[1];
        integrate_range(k, 2, m, n);
        WindowValues w{plot_ranges[2], {}, {}};
        const Real h = (t_end - t_start) / n;
        source_start = true;
        for (int i = 0; i <= n; ++i) {
            const Real t = t_start + i * h;
            Real x = 0, y = 0, x_ref = 0, y_ref = 0;
            numeric_source(t, x, y, i == 0 || i == n);
            exact_solution(t, x_ref, y_ref, i == 0 || i == n);
            w.y.push_back(y);
            w.exact.push_back(y_ref);
        }
        out.push_back(w);
    }
    stop_sharing();
    observing = false;
    return out;
}

bool same(Real a, Real b) { return std::memcmp(&a, &b, 10) == 0; }

class SharingTest : public NumericTest {};

TEST_F(SharingTest, EveryValueIsTheSameBitForBit) {
    // Step counts whose nodes are the sums of the steps (powers of two on
    // most intervals) and ones whose nodes drift from them.
    for (int16_t k = 1; k <= ivp_count; ++k) {
        for (int16_t n : {1, 3, 7, 64, 100, 1000}) {
            const std::vector<int16_t> methods = {1, 3, 5, 6, 2, 4};
            const auto alone = redraw(k, methods, n, false);
            const auto shared = redraw(k, methods, n, true);
            for (std::size_t w = 0; w < methods.size(); ++w) {
                const std::string where = "k = " + std::to_string(k) + ", N = " + std::to_string(n) + ", method " +
                                          std::to_string(methods[w]);
                EXPECT_TRUE(same(alone[w].range.t_min, shared[w].range.t_min)) << where;
                EXPECT_TRUE(same(alone[w].range.t_max, shared[w].range.t_max)) << where;
                EXPECT_TRUE(same(alone[w].range.y_min, shared[w].range.y_min)) << where;
                EXPECT_TRUE(same(alone[w].range.y_max, shared[w].range.y_max)) << where;
                for (int i = 0; i <= n; ++i) {
                    ASSERT_TRUE(same(alone[w].y[i], shared[w].y[i])) << where << ", node " << i;
                    ASSERT_TRUE(same(alone[w].exact[i], shared[w].exact[i])) << where << ", node " << i;
                }
            }
        }
    }
}

TEST_F(SharingTest, ATeachersMethodTakesTheSameBitsToo) {
    // A teacher's stages lie at nodes, middles and elsewhere as their c says:
    // the classical tableau and the 3/8 rule, on the problems whose f and
    // exact solution share a sine or cosine and on one in t and y.
    numeric::UserCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(numeric::read_catalogue("method Classical\n"
                                        "  a = 1/2\n      0, 1/2\n      0, 0, 1\n"
                                        "  b = 1/6, 1/3, 1/3, 1/6\n"
                                        "method Rule38\n"
                                        "  a = 1/3\n      -1/3, 1\n      1, -1, 1\n"
                                        "  b = 1/8, 3/8, 3/8, 1/8\n",
                                        "cat.txt", catalogue, error) &&
                numeric::finish_catalogue(catalogue, error))
        << error;
    numeric::set_user_catalogue(catalogue);
    const std::vector<int16_t> methods = {first_user_method, first_user_method + 1};
    for (int16_t k : {1, 3, 4, 5, 10}) {
        for (int16_t n : {1, 7, 64}) {
            const auto alone = redraw(k, methods, n, false);
            const auto shared = redraw(k, methods, n, true);
            for (std::size_t w = 0; w < methods.size(); ++w)
                for (int i = 0; i <= n; ++i) {
                    ASSERT_TRUE(same(alone[w].y[i], shared[w].y[i])) << "k = " << k << ", N = " << n << ", node " << i;
                    ASSERT_TRUE(same(alone[w].exact[i], shared[w].exact[i]))
                        << "k = " << k << ", N = " << n << ", node " << i;
                }
        }
    }
    numeric::set_user_catalogue({});
}

// Evaluations really made during one redraw, and their distinct arguments.
struct Made {
    int rhs = 0, exact = 0;
    std::set<std::pair<Real, Real>> rhs_args;
    std::set<Real> rhs_times, exact_args;
};
Made made;
void note(bool exact, Real t, Real y) {
    if (!observing) return;
    if (exact) {
        ++made.exact;
        made.exact_args.insert(t);
    } else {
        ++made.rhs;
        made.rhs_args.insert({t, y});
        made.rhs_times.insert(t);
    }
}

struct CountCase {
    const char* name;
    int16_t problem;
    int16_t n;
    int rhs_made;      // f evaluations of the redraw of methods 1, 3, 5, 6 (0: not pinned)
    int rhs_repeated;  // of them with an argument made before
    int exact_made;    // exact values (0: not pinned)
};

TEST_F(SharingTest, EachValueIsComputedOnce) {
    // clang-format off
    const CountCase cases[] = {
        // name                  prob   N    f made      again  exact made
        // A in t alone: the stages meet at t, t + h/3, t + h/2, t + 2h/3.
        {"A, nodes kept",           1,  64,  4 * 64 + 1,  0,     64 + 1},
        // J depends on y: every method's stages are its own (but for the
        // first slope of all four and Runge's and Runge-Kutta's first half
        // step), and the replay takes the kept nodes and evaluates nothing.
        {"J, nodes kept",          10,  64,  10 * 64,     4,     64 + 1},
        // D over 3*pi: the nodes drift from the sums of the steps, and the
        // replay computes its own steps, sharing them between the methods.
        {"D, nodes of its own",     4,   7,  0,           0,     0},
        // So does A's where h is inexact: the replay's t are a second family
        // beside the sizing pass's, as close together, and found by the step.
        {"A, nodes of its own",     1, 12288, 0,          0,     0},
    };
    // clang-format on
    for (const CountCase& c : cases) {
        made = Made{};
        set_evaluation_observer(note);
        redraw(c.problem, {1, 3, 5, 6}, c.n, true);
        set_evaluation_observer(nullptr);
        EXPECT_EQ(std::size_t(made.rhs - c.rhs_repeated), made.rhs_args.size()) << c.name;
        // An f in t alone once for each t, whatever the y.
        if (rhs_in_t_alone(c.problem)) {
            EXPECT_EQ(std::size_t(made.rhs), made.rhs_times.size()) << c.name;
        }
        EXPECT_EQ(std::size_t(made.exact), made.exact_args.size()) << c.name << ": an argument twice";
        if (c.rhs_made > 0) {
            EXPECT_EQ(made.rhs, c.rhs_made) << c.name;
        }
        if (c.exact_made > 0) {
            EXPECT_EQ(made.exact, c.exact_made) << c.name;
        }
    }
}

TEST_F(SharingTest, TheNextRedrawTakesTheValuesOfTheLastOne) {
    // The tour N = 4, then 8: most stage times of N = 4 come again at N = 8
    // (a third of a step of N = 8 may round apart from the same point of
    // N = 4), and no value is computed twice over both redraws.
    made = Made{};
    set_evaluation_observer(note);
    redraw(1, {1, 3, 5, 6}, 4, true);
    EXPECT_EQ(made.rhs, 4 * 4 + 1);
    const int first = made.rhs;
    redraw(1, {1, 3, 5, 6}, 8, true);
    EXPECT_LT(made.rhs - first, 4 * 8 + 1 - 8);
    EXPECT_EQ(std::size_t(made.rhs), made.rhs_args.size());
    EXPECT_EQ(std::size_t(made.exact), made.exact_args.size());
    // Another problem in between: A is computed anew.
    redraw(3, {1, 3, 5, 6}, 8, true);
    made = Made{};
    redraw(1, {1, 3, 5, 6}, 8, true);
    EXPECT_EQ(made.rhs, 4 * 8 + 1);
    // So it is after the values were forgotten (a new catalogue).
    forget_shared_values();
    made = Made{};
    redraw(1, {1, 3, 5, 6}, 8, true);
    set_evaluation_observer(nullptr);
    EXPECT_EQ(made.rhs, 4 * 8 + 1);
}

// The evaluations of f in the replay of one window after its sizing pass.
int replay_evaluations(int16_t k, int16_t m, int16_t n) {
    problem_index = k;
    method_index = m;
    set_problem_window(k, plot_ranges[1]);
    share_evaluations(t_start, t_end, n);
    integrate_range(k, 1, m, n);
    made = Made{};
    observing = true;
    set_evaluation_observer(note);
    const Real h = (t_end - t_start) / n;
    source_start = true;
    for (int i = 0; i <= n; ++i) {
        Real x = 0, y = 0;
        numeric_source(t_start + i * h, x, y, i == 0 || i == n);
    }
    set_evaluation_observer(nullptr);
    observing = false;
    stop_sharing();
    return made.rhs;
}

TEST_F(SharingTest, TheReplayStepsItselfWhereTheNodesDrift) {
    // A's nodes over [0, 1] at N = 8 are the sums of the steps: the replay
    // takes them. D's over [0, 3*pi] at N = 7 drift from them: the replay
    // computes its own steps, at stage times the sizing pass never had.
    EXPECT_EQ(replay_evaluations(1, 6, 8), 0);
    EXPECT_EQ(replay_evaluations(10, 6, 8), 0);
    EXPECT_GT(replay_evaluations(4, 6, 7), 0);
    EXPECT_GT(replay_evaluations(12, 5, 3), 0);
}

TEST_F(SharingTest, TheReplayStepsItselfOnceItsPointWasMoved) {
    // The kept nodes are the replay's own only while it steps from the node
    // before: a point moved in between (the primer sets it) is stepped from.
    for (const bool move_t : {false, true}) {
        problem_index = 10;
        method_index = 6;
        set_problem_window(10, plot_ranges[1]);
        const int16_t n = 16;
        const Real h = (t_end - t_start) / n;
        share_evaluations(t_start, t_end, n);
        integrate_range(10, 1, 6, n);
        source_start = true;
        Real x = 0, y = 0;
        for (int i = 0; i <= 5; ++i) numeric_source(t_start + i * h, x, y, i == 0);
        if (move_t)
            last_t = last_t - h / 4;
        else
            last_y = last_y + 0.5L;
        // What the replay must give: a step from the moved point (J's f
        // depends on y: the step shares nothing).
        Real t = last_t, expected = last_y;
        runge_kutta_step(6, t, expected, t_start + 6 * h - last_t);
        numeric_source(t_start + 6 * h, x, y, false);
        EXPECT_TRUE(same(y, expected)) << (move_t ? "t moved" : "y moved");
        // And on from there by its own steps.
        t = t_start + 6 * h;
        runge_kutta_step(6, t, expected, t_start + 7 * h - (t_start + 6 * h));
        numeric_source(t_start + 7 * h, x, y, false);
        EXPECT_TRUE(same(y, expected)) << (move_t ? "t moved" : "y moved");
        stop_sharing();
    }
}

TEST_F(SharingTest, AnotherProblemOrNoSharingComputesAnew) {
    problem_index = 1;
    set_problem_window(1, plot_ranges[1]);
    share_evaluations(t_start, t_end, 4);
    const Real a = exact(1, 0.25L);
    // The problem changed under the same grid: C's own value.
    EXPECT_EQ(exact(3, 0.25L), std::sin(pi * 0.25L) + 0.1L);
    EXPECT_EQ(exact(1, 0.25L), a);
    stop_sharing();
    problem_index = 1;
    reset_rhs_evaluations();
    Real t = 0, y = 0;
    runge_kutta_step(6, t, y, 0.5L);
    // Without sharing every stage is evaluated, the two at t + h/2 too.
    EXPECT_EQ(rhs_evaluations(), 4u);
}

TEST_F(SharingTest, FKeepsTheOtherHalfOfItsSineAndCosineForTheExactSolution) {
    // A, C, D and E: the exact solution at a t where f was computed takes the
    // sine or cosine f's reduction gave, within that sharing period only.
    for (int16_t k : {1, 3, 4, 5}) {
        problem_index = k;
        set_problem_window(k, plot_ranges[1]);
        const Real h = (t_end - t_start) / 8;
        std::vector<Real> alone;
        for (int i = 0; i <= 16; ++i) alone.push_back(exact(k, t_start + i * (h / 2)));
        share_evaluations(t_start, t_end, 8);
        Real t = t_start, y = start_value();
        for (int i = 0; i < 8; ++i) runge_kutta_step(6, t, y, h);
        for (int i = 0; i <= 16; ++i)
            ASSERT_TRUE(same(exact(k, t_start + i * (h / 2)), alone[std::size_t(i)])) << "k = " << k << ", t" << i;
        // Another problem over the same interval starts a new period: the
        // kept halves of k are not its values.
        const int16_t other = k == 1 ? 3 : 1;
        problem_index = other;
        share_evaluations(t_start, t_end, 8);
        for (int i = 0; i <= 16; ++i) {
            const Real at = t_start + i * (h / 2);
            stop_sharing();
            const Real own = exact(other, at);
            share_evaluations(t_start, t_end, 8);
            ASSERT_TRUE(same(exact(other, at), own)) << "k = " << k << " then " << other << ", t" << i;
        }
        stop_sharing();
    }
}

TEST_F(SharingTest, ValuesOffTheGridAreComputedEachTime) {
    problem_index = 1;
    set_problem_window(1, plot_ranges[1]);
    share_evaluations(t_start, t_end, 8);
    made = Made{};
    set_evaluation_observer(note);
    observing = true;
    for (Real t : {-5.0L, 7.0L, 1e30L, -1e30L}) {
        const Real first = exact(1, t);
        EXPECT_EQ(exact(1, t), first) << t;
    }
    set_evaluation_observer(nullptr);
    EXPECT_EQ(made.exact, 8);
    stop_sharing();
}

// A real with the given bits: 64 of mantissa, 16 of sign and exponent.
Real real_of(uint64_t mantissa, uint16_t sign_exponent) {
    Real r = 0;
    std::memcpy(&r, &mantissa, 8);
    std::memcpy(reinterpret_cast<unsigned char*>(&r) + 8, &sign_exponent, 2);
    return r;
}

TEST_F(SharingTest, KeysMatchOnlyWithTheSameBitsAndQuietly) {
    if (std::numeric_limits<Real>::digits != 64) GTEST_SKIP() << "the x87 extended real";
    const Real nan = std::numeric_limits<Real>::quiet_NaN();
    const Real other_nan = real_of(0xC000000000000001u, 0x7FFF);
    const Real tiny = std::numeric_limits<Real>::denorm_min();
    // clang-format off
    struct Case { const char* name; Real a, b; bool same; };
    const Case cases[] = {
        // name                a            b                        same
        {"0 and 0",            0.0L,        0.0L,                    true},
        {"0 and -0",           0.0L,        -0.0L,                   false},
        {"-0 and 0",           -0.0L,       0.0L,                    false},
        {"-0 and -0",          -0.0L,       -0.0L,                   true},
        {"a unit apart",       1.0L,        std::nextafter(1.0L, 2.0L), false},
        {"equal",              0.375L,      0.375L,                  true},
        {"denormals",          tiny,        tiny,                    true},
        {"denormal and 0",     tiny,        0.0L,                    false},
        {"infinities",         HUGE_VALL,   HUGE_VALL,               true},
        {"opposite infinities", HUGE_VALL,  -HUGE_VALL,              false},
        {"a NaN and itself",   nan,         nan,                     true},
        {"two NaNs",           nan,         other_nan,               false},
        {"a NaN and a number", nan,         1.0L,                    false},
        {"a number and a NaN", 1.0L,        nan,                     false},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::feclearexcept(FE_ALL_EXCEPT);
        EXPECT_EQ(numeric::detail::same_bits(c.a, c.b), c.same) << c.name;
        EXPECT_FALSE(std::fetestexcept(FE_INVALID)) << c.name << ": the compare raised";
    }
}

TEST_F(SharingTest, ZeroAndMinusZeroKeepTheirOwnValues) {
    // D's exact solution sin(t) keeps the sign of a zero t; -0 falls in the
    // slot of 0 and must not take its value.
    problem_index = 4;
    set_problem_window(4, plot_ranges[1]);
    share_evaluations(t_start, t_end, 8);
    for (const Real first : {0.0L, -0.0L}) {
        forget_shared_values();
        share_evaluations(t_start, t_end, 8);
        const Real a = exact(4, first), b = exact(4, -first);
        EXPECT_TRUE(same(a, std::sin(first))) << first;
        EXPECT_TRUE(same(b, std::sin(-first))) << -first;
        EXPECT_TRUE(same(exact(4, first), a));
    }
    stop_sharing();
}

TEST_F(SharingTest, IntervalsNoGridFitsShareNothing) {
    // Too wide for a grid in doubles, or too narrow for one: every value
    // is computed anew, and the same as without sharing.
    problem_index = 1;
    for (const auto& [from, to] :
         {std::pair{-1e301L, 1e301L}, std::pair{0.0L, 1e-4000L}, std::pair{1e4000L, 2e4000L}}) {
        share_evaluations(from, to, 8);
        made = Made{};
        observing = true;
        set_evaluation_observer(note);
        const Real t = from / 2 + to / 2;
        const Real first = exact(1, t);
        EXPECT_TRUE(same(exact(1, t), first)) << from << " .. " << to;
        set_evaluation_observer(nullptr);
        observing = false;
        EXPECT_EQ(made.exact, 2) << from << " .. " << to;
        stop_sharing();
        EXPECT_TRUE(same(exact(1, t), first)) << from << " .. " << to;
    }
}

TEST_F(SharingTest, AtTheWrapOfTheStampEveryTableIsEmptied) {
    // A value kept in the first period must not come back when the stamp
    // wraps round to that period's number.
    problem_index = 1;
    set_problem_window(1, plot_ranges[1]);
    detail::state.sharing.stamp = 0;
    share_evaluations(t_start, t_end, 8);
    ASSERT_EQ(detail::state.sharing.stamp, 1u);
    made = Made{};
    observing = true;
    set_evaluation_observer(note);
    exact(1, 0.25L);
    Real t = 0.5L, y = start_value();
    runge_kutta_step(6, t, y, 0.125L);
    const int rhs_first = made.rhs;
    detail::state.sharing.stamp = UINT32_MAX - 1;
    forget_shared_values();
    share_evaluations(t_start, t_end, 8);
    EXPECT_EQ(detail::state.sharing.stamp, 1u);
    exact(1, 0.25L);
    t = 0.5L;
    y = start_value();
    runge_kutta_step(6, t, y, 0.125L);
    set_evaluation_observer(nullptr);
    observing = false;
    EXPECT_EQ(made.exact, 2 * 2);  // 0.25 and the start value, twice
    EXPECT_EQ(made.rhs, 2 * rhs_first);
    stop_sharing();
}

// The nodes of one pass of n steps over [from, from + 1], kept for the
// replay, as the replay gives them.
std::vector<Real> replayed_nodes(int16_t m, int16_t n, Real from) {
    t_start = from;
    t_end = from + 1;
    integrate_range(1, 1, m, n);
    std::vector<Real> y;
    const Real h = (t_end - t_start) / n;
    source_start = true;
    for (int i = 0; i <= n; ++i) {
        Real x = 0, v = 0;
        numeric_source(t_start + i * h, x, v, i == 0 || i == n);
        y.push_back(v);
    }
    return y;
}

TEST_F(SharingTest, APassOfOtherStepsTakesOnlyTheSlopesAtItsOwnTimes) {
    // A redraw's first pass keeps f at the stage points of its steps for the
    // other windows; a pass of another step, or of the same step from
    // another start, in the same redraw takes only the values at its own t.
    problem_index = 1;
    struct Pass {
        int16_t n;
        Real from;
    };
    for (const Pass other : {Pass{16, 0}, Pass{8, 0.5L}, Pass{8, 0.25L}}) {
        for (int16_t m : {1, 2, 3, 4, 5, 6}) {
            const auto alone = replayed_nodes(m, other.n, other.from);
            t_start = 0;
            t_end = 1;
            share_evaluations(0, 1, 8);
            replayed_nodes(6, 8, 0);
            const auto shared = replayed_nodes(m, other.n, other.from);
            stop_sharing();
            for (int i = 0; i <= other.n; ++i)
                ASSERT_TRUE(same(shared[std::size_t(i)], alone[std::size_t(i)]))
                    << "method " << m << ", N = " << other.n << " from " << other.from << ", node " << i;
        }
    }
}

}  // namespace
}  // namespace numeric_test

// The Dormand-Prince tracer on its own: the points it hands out, the stop
// its callback asks for, and the status it ends with.
#include "tests/numeric/numeric_fixture.h"

#include <cmath>
#include <vector>

#include "numeric/tracer.h"

namespace numeric_test {
namespace {

using namespace numeric;

struct Point {
    Real t, y;
};
std::vector<Point> handed_out;
std::size_t stop_at = 0;  // 0: never

bool take_point(Real& t, Real& y) {
    handed_out.push_back({t, y});
    return handed_out.size() != stop_at;
}

class Tracer : public NumericTest {
protected:
    // Traces problem k from (t0, y0) towards target with the family's limits.
    void trace(int16_t k, Real t0, Real y0, Real target) {
        problem_index = k;
        handed_out.clear();
        reset_trace_counts();
        t = t0;
        y = y0;
        Real h = 0.1L;
        bool first = true;
        const TraceLimits limits = {
            .h_min = 1e-5L, .h_max = 0.1L, .rtol = 1e-4L, .atol = 1e-5L, .eps = machine_epsilon()};
        trace_curve(t, h, y, target, limits, first, eval_rhs, take_point);
    }
    Real t = 0, y = 0;
};

TEST_F(Tracer, HandsOutTheStartAndEveryAcceptedPointUpToTheTarget) {
    stop_at = 0;
    trace(4, 0, 0, 2);  // y' = cos t through (0, 0) is sin t
    EXPECT_EQ(calc_status, status_ok);
    ASSERT_GE(handed_out.size(), 21u);  // steps of at most 0.1
    EXPECT_EQ(handed_out.front().t, 0);
    EXPECT_EQ(handed_out.front().y, 0);
    EXPECT_EQ(handed_out.back().t, 2);
    for (std::size_t i = 1; i < handed_out.size(); ++i) {
        EXPECT_GT(handed_out[i].t, handed_out[i - 1].t) << i;
        EXPECT_NEAR(double(handed_out[i].y), std::sin(double(handed_out[i].t)), 1e-4) << i;
    }
    const TraceCounts& c = trace_counts();
    EXPECT_EQ(c.curves, 1u);
    EXPECT_EQ(c.accepted, handed_out.size() - 1);
    EXPECT_EQ(c.evaluations, 6 * (c.accepted + c.rejected) + 1);
    EXPECT_EQ(t, 2);
}

TEST_F(Tracer, AFalseFromTheCallbackStopsAtThatPoint) {
    for (const std::size_t stop : {1u, 2u, 5u}) {
        stop_at = stop;
        trace(4, 0, 0, 2);
        EXPECT_EQ(handed_out.size(), stop);
        EXPECT_EQ(trace_counts().accepted, stop - 1) << stop;
        EXPECT_EQ(t, handed_out.back().t);
        EXPECT_EQ(y, handed_out.back().y);
    }
    stop_at = 0;
}

TEST_F(Tracer, EndsBeforeAnUndefinedRightHandSide) {
    stop_at = 0;
    trace(14, 1, 1, -1);  // y' = y/t has no value near t = 0
    EXPECT_EQ(calc_status, status_rhs_undefined);
    EXPECT_GT(handed_out.back().t, 0);
}

}  // namespace
}  // namespace numeric_test

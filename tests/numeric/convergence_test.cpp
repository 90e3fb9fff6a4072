#include "numeric/convergence.h"
#include "tests/numeric/numeric_fixture.h"

#include <cmath>
#include <vector>

namespace numeric_test {
namespace {

using namespace numeric;

TEST_F(NumericTest, RowOfAWithRungeKuttaInOneStep) {
    const ConvergenceRow row = convergence_row(1, 6, 1);
    EXPECT_EQ(row.problem, 1);
    EXPECT_EQ(row.method, 6);
    EXPECT_EQ(row.n, 1);
    EXPECT_EQ(row.h, 1);
    EXPECT_EQ(row.t_last, 1);
    EXPECT_NEAR(row.y_num, 2.2193951L, 5e-8L);
    EXPECT_EQ(row.y_exact, 2.125);
    EXPECT_EQ(row.end_error, row.y_num - row.y_exact);
    EXPECT_EQ(row.max_error, row.end_error);
    EXPECT_EQ(row.t_max_error, 1);
    // It runs on the screens' globals.
    EXPECT_EQ(problem_index, 1);
    EXPECT_EQ(method_index, 6);
    EXPECT_EQ(t_end, 1);
}

TEST_F(NumericTest, RowWithoutErrorsReportsTheStartNode) {
    // Euler is exact on H; every dy is 0 and no later node is strictly larger.
    const ConvergenceRow row = convergence_row(8, 1, 4);
    EXPECT_EQ(row.end_error, 0);
    EXPECT_EQ(row.max_error, 0);
    EXPECT_EQ(row.t_max_error, 0);
    EXPECT_EQ(row.y_num, 4);
}

TEST_F(NumericTest, RowFindsTheLargestErrorInsideTheInterval) {
    // Modyfikacja on D in 4 steps of h = 3pi/4 takes the slope cos(h) first:
    // the first node misses by -(h + 1)·sqrt(2)/2, more than the end's -h.
    const ConvergenceRow row = convergence_row(4, 2, 4);
    const Real h = 3 * pi / 4;
    EXPECT_EQ(row.h, row.t_max_error);
    EXPECT_NEAR(row.max_error, -(h + 1) * std::sqrt(2.0L) / 2, 1e-17L);
    EXPECT_NEAR(row.end_error, -h, 1e-17L);
    EXPECT_NEAR(row.t_last, 3 * pi, 1e-17L);
}

TEST_F(NumericTest, ObservedOrderOnlyBetweenDoublings) {
    ConvergenceRow coarse = convergence_row(11, 1, 8);
    ConvergenceRow fine = coarse;
    fine.n = 16;
    coarse.end_error = 0.5L;
    fine.end_error = -0.125L;
    Real order = -1;
    ASSERT_TRUE(observed_order(coarse, fine, order));
    EXPECT_EQ(order, 2);

    ConvergenceRow not_double = fine;
    not_double.n = 24;
    EXPECT_FALSE(observed_order(coarse, not_double, order));
    ConvergenceRow other_method = fine;
    other_method.method = 2;
    EXPECT_FALSE(observed_order(coarse, other_method, order));
    ConvergenceRow exact_fine = fine;
    exact_fine.end_error = 0;
    EXPECT_FALSE(observed_order(coarse, exact_fine, order));
    ConvergenceRow exact_coarse = coarse;
    exact_coarse.end_error = 0;
    EXPECT_FALSE(observed_order(exact_coarse, fine, order));
}

// As N doubles the end error of a method of order p falls by 2^p, until
// rounding takes over. A wrong weight or node breaks this first.
TEST_F(NumericTest, ObservedOrdersApproachTheMethodOrders) {
    // D's interval of 3pi is reproduced to rounding by the symmetric rules
    // (midpoint, trapezoid, Simpson), so the orders are read on I and K,
    // whose slopes depend on y.
    constexpr int order_of[method_count + 1] = {0, 1, 1, 2, 2, 3, 4};
    constexpr Real above_rounding = 1e-12L;
    for (int16_t m = 1; m <= method_count; ++m) {
        for (int16_t k : {9, 11}) {
            std::vector<ConvergenceRow> rows;
            for (int n = 1; n <= 16384; n *= 2) rows.push_back(convergence_row(k, m, static_cast<int16_t>(n)));
            // The finest doubling whose errors are still well above rounding.
            Real last_order = 0;
            int16_t last_n = 0;
            for (std::size_t i = 1; i < rows.size(); ++i) {
                if (std::fabs(rows[i].end_error) < above_rounding) break;
                ASSERT_TRUE(observed_order(rows[i - 1], rows[i], last_order));
                last_n = rows[i].n;
            }
            EXPECT_GE(last_n, 256) << method_name(m) << " on " << equation_label(k);
            EXPECT_NEAR(last_order, order_of[m], 0.1L)
                << method_name(m) << " on " << equation_label(k) << ", N = " << last_n;
        }
    }
}

}  // namespace
}  // namespace numeric_test

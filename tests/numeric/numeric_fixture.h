// The start state every numeric test begins from.
#pragma once

#include "tests/support/halt_code.h"

#include "numeric/detail/state.h"
#include "numeric/numeric.h"

#include <gtest/gtest.h>

namespace numeric_test {

using test_support::halt_code;

using numeric::PlotRange;
using numeric::Real;

constexpr Real pi = 3.14159265358979323846264338327950288L;

class NumericTest : public ::testing::Test {
protected:
    void SetUp() override {
        numeric::reset_numeric_state();
        numeric::set_escape_poll(nullptr);
    }
    void TearDown() override { numeric::set_escape_poll(nullptr); }

    // y_exact(t) of problem k through the point source the screens use.
    static Real exact(int16_t k, Real t) {
        const int16_t saved = numeric::problem_index;
        numeric::problem_index = k;
        Real t_out = 0;
        Real y_out = 0;
        numeric::exact_solution(t, t_out, y_out, false);
        numeric::problem_index = saved;
        return y_out;
    }

    static Real rhs(int16_t k, Real t, Real y) {
        numeric::problem_index = k;
        Real f = 0;
        numeric::eval_rhs(k, t, y, f);
        return f;
    }
};

}  // namespace numeric_test

// One line of the convergence table: a method run over a problem's interval
// in N equal steps, measured node by node against the exact solution exactly
// as the comparison screens measure it.
#pragma once

#include "numeric/numeric.h"

namespace numeric {

struct ConvergenceRow {
    int16_t problem, method, n;
    Real h;               // (t_end - t_start)/n
    Real t_last;          // the last node, t_start + n·h
    Real y_num, y_exact;  // at the last node
    Real end_error;       // y_num - y_exact
    Real max_error;       // signed, the largest |dy| over the nodes 0..n
    Real t_max_error;     // its node; ties keep the earlier one
};

// Runs numeric_source and exact_solution over the nodes of problem 1..13
// with method 1..6; leaves problem_index, method_index, t_start, t_end and
// plot_ranges[1] as set_problem_window and the run left them.
ConvergenceRow convergence_row(int16_t problem, int16_t method, int16_t n);

// log2(|e(coarse)| / |e(fine)|) of the end errors when fine is the same
// problem and method with twice the steps and neither error is 0.
bool observed_order(const ConvergenceRow& coarse, const ConvergenceRow& fine, Real& order);

}  // namespace numeric

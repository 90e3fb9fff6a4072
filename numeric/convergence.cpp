/*
 * Runs one method on one problem over n equal steps, recording the largest and the final signed
 * error against the exact solution, and estimates the order from the end errors of two such rows.
 * The run is steered through shared globals, set before the node loop and not restored here.
 */
#include "numeric/convergence.h"
#include "numeric/xmath.h"

#include <cmath>

namespace numeric {

ConvergenceRow convergence_row(int16_t problem, int16_t method, int16_t n) {
    ConvergenceRow row{};
    row.problem = problem;
    row.method = method;
    row.n = n;
    // Guards the division by n below; such a row carries only the ids and n, the rest zero.
    if (n < 1) return row;

    problem_index = problem;
    method_index = method;
    set_problem_window(problem, plot_ranges[1]);
    source_start = true;

    // The node loop of the comparison screens: t from i, not accumulated.
    const Real t_from = t_start;
    const Real h = (t_end - t_start) / n;
    Real largest = 0;
    row.h = h;
    row.max_error = 0;
    row.t_max_error = t_from;
    for (int i = 0; i <= n; ++i) {
        const bool edge = i == 0 || i == n;
        const Real t = t_from + i * h;
        Real x = 0, y = 0, x_ref = 0, y_ref = 0;
        numeric_source(t, x, y, edge);
        exact_solution(t, x_ref, y_ref, edge);
        // A teacher's f or exact solution that failed: the row ends there.
        if (calc_status == status_fault) return row;
        const Real dy = y - y_ref;
        // The strict test keeps the earliest of equal errors, with its sign: 0.1, -0.3, 0.3 leave
        // -0.3.
        if (std::fabs(dy) > largest) {
            row.max_error = dy;
            row.t_max_error = t;
            largest = std::fabs(dy);
        }
        row.t_last = t;
        row.y_num = y;
        row.y_exact = y_ref;
        row.end_error = dy;
    }
    return row;
}

bool observed_order(const ConvergenceRow& coarse, const ConvergenceRow& fine, Real& order) {
    if (coarse.problem != fine.problem || coarse.method != fine.method) return false;
    // Only with the step halved is log2 of the ratio the order: end errors 0.08 at n = 10 and 0.02
    // at n = 20 give log2(4) = 2.
    if (fine.n != 2 * coarse.n) return false;
    if (coarse.end_error == 0 || fine.end_error == 0) return false;
    order = xmath::log2(std::fabs(coarse.end_error) / std::fabs(fine.end_error));
    return true;
}

}  // namespace numeric

// The Dormand-Prince 5(4) pair with step-size control, tracing one solution
// curve of y' = f(t, y) and handing out every accepted point.
#pragma once

#include <cstdint>

#include "numeric/numeric.h"

namespace numeric {

// A right-hand side in the form of eval_rhs, which notes in the package's
// state whether f was defined at the point.
using Rhs = void (*)(int16_t k, Real t, const Real& y, Real& f);

// Receives each accepted point (and the start point when first is set); may
// move it, and returns false to stop the curve there, with calc_status saying
// why.
using AcceptPoint = bool (*)(Real& t, Real& y);

// What a traced curve keeps to: steps between h_min and h_max (their sizes
// count), a local error within rtol and atol, and an error scale not below
// eps.
struct TraceLimits {
    Real h_min, h_max;
    Real rtol, atol;
    Real eps;
};

// Traces from (t, y) towards target within limits; h carries the step size
// in and out, first asks for the start point to be handed out too. Ends with
// calc_status status_ok at the target, status_rhs_undefined or
// status_step_too_small, or as accept left it.
void trace_curve(Real& t, Real& h, Real& y, Real target, TraceLimits limits, bool& first, Rhs rhs, AcceptPoint accept);

// The machine epsilon of the extended format, found by halving.
Real machine_epsilon();

// What the tracer did since the last reset (tests, benchmarks).
struct TraceCounts {
    uint64_t curves;       // trace_curve calls
    uint64_t accepted;     // accepted steps
    uint64_t rejected;     // rejected steps
    uint64_t evaluations;  // evaluations of f
};
const TraceCounts& trace_counts();
void reset_trace_counts();

}  // namespace numeric

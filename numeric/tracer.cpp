// The Dormand-Prince 5(4) pair: the tableau, one curve traced with step-size
// control, and the counts of what the tracer did.
#include "numeric/tracer.h"

#include "numeric/detail/state.h"
#include "platform/held_traps.h"

#include <algorithm>
#include <cmath>

namespace numeric {

namespace {

// clang-format off
// The Dormand-Prince 5(4) pair, stage s = 1..7: node, row of the tableau,
// fifth-order weight, error weight (fifth minus fourth order).
struct DopriStage { Real c; Real a[6]; Real b; Real e; };
// Entry 0 is empty so that s[1] to s[7] carry the usual stage numbers. Row 7 of a equals the b
// column, so the seventh stage sits exactly at the fifth-order result.
constexpr DopriStage dopri[8] = {
    {},
    // c        a(s,1)            a(s,2)             a(s,3)             a(s,4)          a(s,5)              a(s,6)         b                   e
    { 0,       {                                                                                              },   35.0L / 384,        71.0L / 57600    },
    { 1.0L/5,  { 1.0L / 5                                                                                     },   0,                  0                },
    { 3.0L/10, { 3.0L / 40,       9.0L / 40                                                                   },   500.0L / 1113,     -71.0L / 16695    },
    { 4.0L/5,  { 44.0L / 45,     -56.0L / 15,        32.0L / 9                                                },   125.0L / 192,       71.0L / 1920     },
    { 8.0L/9,  { 19372.0L / 6561, -25360.0L / 2187,  64448.0L / 6561,  -212.0L / 729                          },  -2187.0L / 6784,    -17253.0L / 339200},
    { 1,       { 9017.0L / 3168, -355.0L / 33,       46732.0L / 5247,   49.0L / 176,   -5103.0L / 18656      },   11.0L / 84,         22.0L / 525      },
    { 1,       { 35.0L / 384,     0,                 500.0L / 1113,     125.0L / 192,  -2187.0L / 6784,  11.0L / 84 }, 0,               -1.0L / 40       },
};
// clang-format on

// A step this far inside the tolerance doubles.
constexpr Real easy_step = 0.025L;

constinit TraceCounts counts = {};

Real abs_value(Real x) { return std::fabs(x); }

}  // namespace

// The reference shows the live counters: a later trace changes what the caller sees, so copy the
// struct to compare two runs.
const TraceCounts& trace_counts() { return counts; }
void reset_trace_counts() { counts = TraceCounts{}; }

// The loop ends at the first eps that 1 + eps rounds away, hence the factor 2. With a 64-bit
// mantissa it stops at 2^-64 and returns 2^-63.
Real machine_epsilon() {
    Real eps = 1;
    while (1 + eps > 1) eps = eps / 2;
    return 2 * eps;
}

void trace_curve(Real& t, Real& h, Real& y, Real target, TraceLimits limits, bool& first, Rhs rhs, AcceptPoint accept) {
    ++counts.curves;
    // A trial step far outside the window may overflow: the curve ends there.
    const platform::HeldTraps held;
    calc_status = status_ok;
    if (first) {
        if (!accept(t, y)) return;
        first = false;
    }

    const Real h_min = abs_value(limits.h_min);
    const Real h_max = abs_value(limits.h_max);
    const Real eps = limits.eps;
    if (target == t) return;
    const Real dir = target > t ? 1 : -1;
    const Real size = abs_value(h);
    h = dir * (size > h_max ? h_max : size < h_min ? h_min : size);
    bool rejected = false;

    const int16_t k = problem_index;
    const DopriStage* s = dopri;
    // f at (τ, v); false where it is undefined or a stage has left the reals.
    auto f = [&](Real tau, Real v, Real& slope) {
        ++counts.evaluations;
        if (!std::isfinite(v)) return false;
        rhs(k, tau, v, slope);
        return detail::state.rhs_defined && std::isfinite(slope);
    };

    Real K1 = 0, K2 = 0, K3 = 0, K4 = 0, K5 = 0, K6 = 0, K7 = 0;
    if (!f(t, y, K1)) {
        calc_status = status_rhs_undefined;
        return;
    }

    for (;;) {
        if (abs_value(h) < h_min || t + 0.1L * h == t) return;
        if ((t - target) * dir + eps > 0) return;
        if ((t - target + h) * dir > 0) h = target - t;  // the last step lands on the target

        const bool defined =
            f(t + s[2].c * h, y + h * (s[2].a[0] * K1), K2) &&
            f(t + s[3].c * h, y + h * (s[3].a[0] * K1 + s[3].a[1] * K2), K3) &&
            f(t + s[4].c * h, y + h * (s[4].a[0] * K1 + s[4].a[1] * K2 + s[4].a[2] * K3), K4) &&
            f(t + s[5].c * h, y + h * (s[5].a[0] * K1 + s[5].a[1] * K2 + s[5].a[2] * K3 + s[5].a[3] * K4), K5) &&
            f(t + s[6].c * h,
              y + h * (s[6].a[0] * K1 + s[6].a[1] * K2 + s[6].a[2] * K3 + s[6].a[3] * K4 + s[6].a[4] * K5), K6);
        if (!defined) {
            calc_status = status_rhs_undefined;
            return;
        }
        const Real y5 = y + h * (s[1].b * K1 + s[3].b * K3 + s[4].b * K4 + s[5].b * K5 + s[6].b * K6);
        // K7 at the fifth-order result: the next step's K1.
        if (!f(t + h, y5, K7)) {
            calc_status = status_rhs_undefined;
            return;
        }
        const Real err = h * (s[1].e * K1 + s[3].e * K3 + s[4].e * K4 + s[5].e * K5 + s[6].e * K6 + s[7].e * K7);
        const Real y4 = y5 - err;
        if (!std::isfinite(y4)) {
            calc_status = status_rhs_undefined;
            return;
        }

        const Real scale = std::max(limits.rtol * (abs_value(y4) + abs_value(y)) / 2 + limits.atol, eps);
        const Real E = abs_value(err) / scale;

        Real h_new = 0;
        if (E <= 1) {
            ++counts.accepted;
            K1 = K7;
            y = y4;
            t = t + h;
            if (!accept(t, y)) return;
            h_new = E < easy_step ? 2 * h : h;
            if (abs_value(h_new) > h_max) h_new = dir * h_max;
            if (rejected) {
                h_new = dir * std::min(abs_value(h), abs_value(h_new));
                rejected = false;
            }
        } else {
            ++counts.rejected;
            h_new = h / 2;
            if (abs_value(h_new) < h_min && rejected) {
                h = h_new;
                calc_status = status_step_too_small;
                return;
            }
            if (abs_value(h_new) < h_min) h_new = dir * h_min;
            rejected = true;
        }
        h = h_new;
    }
}

}  // namespace numeric

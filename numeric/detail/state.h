// State and helpers shared by the files of the numeric package only.
#pragma once

#include "numeric/catalogue_file.h"
#include "numeric/detail/sharing.h"
#include "numeric/numeric.h"
#include "platform/checked.h"

#include <cmath>

namespace numeric::detail {

// Constants of problems I, J, L and M, fixed by init_problem_constants.
struct ProblemConstants {
    Real i_scale, i_rate, l_rate;
    Real j_stiffness, j_transient, j_level;
    Real m_stiffness, m_transient, m_level;
};

struct ModuleState {
    uint64_t rhs_evaluations;
    EscapePoll escape_poll;
    EvaluationObserver evaluation_observer;
    Sharing sharing;
    bool rhs_defined;    // false when the last evaluation of f found it undefined
    Real y_low, y_high;  // running extremes of the integration pass
    ProblemConstants problem_constants;
    EvalFault rhs_fault;  // why the last user f was undefined
};
extern ModuleState state;

// y(t) of initial value problem k (1..13); 0 for any other k.
Real y_exact(int k, Real t);
// The same from the sine or cosine it takes, kept in its entry by f (trig).
Real y_exact_from_trig(int k, Real t, Real trig);

// The user's problem or equation k (25..), or method m (7..); null otherwise.
const UserProblem* user_entry(int k);
const UserMethod* user_method(int m);

// The start value of the current problem at t_start.
Real start_value(Real t);

// A user f or exact solution that failed at (t, y): notes the first one and
// stops the computation with status_fault.
void note_lesson_fault(bool in_exact, Real t, Real y, EvalFault fault);
void note_lesson_fault(bool in_exact, Real t, Real y, FaultReason reason);
// y of a step of a teacher's problem that left the reals is such a fault;
// in a built-in one it is the run-time error of the fault that made it.
inline void check_step_value(Real t, const Real& y) {
    if (problem_index < first_user_entry) {
        platform::checked_finite(y);
    } else if (!std::isfinite(y)) {
        note_lesson_fault(false, t, y, FaultReason::overflow);
    }
}

// method_rhs; for a problem whose f takes a sine or cosine pair with its
// exact solution (rhs_takes_exact_trig), exact_trig, when not null, gets the
// exact solution's one of the same argument reduction.
Real method_rhs(Real t, const Real& y, Real* exact_trig);
bool rhs_takes_exact_trig(int16_t k);

}  // namespace numeric::detail

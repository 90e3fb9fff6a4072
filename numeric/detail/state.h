// State and helpers shared by the files of the numeric package only.
#pragma once

#include "numeric/catalogue_file.h"
#include "numeric/detail/sharing.h"
#include "numeric/numeric.h"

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

// A user f that failed inside a method ends the program with the run-time
// error the same fault gives in a built-in equation.
[[noreturn]] void raise_rhs_fault();

// Shared values while sharing is on (share_evaluations): true and the value
// when it was kept before; else the entry to keep it in once computed (null
// when it is not shared).
inline bool sharing_now() { return state.sharing.on && state.sharing.problem == problem_index; }
inline bool shared(Memo& m, Real t, Real& value, MemoEntry*& keep) {
    bool found = false;
    keep = memo_entry(m, state.sharing.stamp, t, found);
    if (!found || keep->trig) return false;
    value = keep->value;
    return true;
}
inline bool shared_rhs(Real t, Real& f, MemoEntry*& keep) {
    keep = nullptr;
    return sharing_now() && state.sharing.rhs_in_t && shared(state.sharing.rhs, t, f, keep);
}
inline bool shared_exact(Real t, Real& y, MemoEntry*& keep) {
    keep = nullptr;
    return sharing_now() && shared(state.sharing.exact, t, y, keep);
}
// The sine or cosine f kept for the exact solution at t in the entry
// shared_exact handed out; false when that entry holds none for this t.
inline bool kept_trig(const MemoEntry* keep, Real t, Real& trig) {
    if (keep == nullptr || !keep->trig || keep->stamp != state.sharing.stamp) return false;
    if (!same_bits(keep->key, t)) return false;
    trig = keep->value;
    return true;
}
inline void keep_value(MemoEntry* keep, Real t, Real value) {
    if (keep != nullptr) memo_fill(*keep, state.sharing.stamp, t, value);
}

// The slopes of the steps of a pass of n steps of h from t0: null when f is
// not shared in t alone, or when another pass of this redraw took other
// steps (the slopes are theirs).
inline StepSlopes* step_slopes(Real h, Real t0) {
    Sharing& s = state.sharing;
    if (!sharing_now() || !s.rhs_in_t) return nullptr;
    if (s.slopes_period != s.period) {
        s.slopes_period = s.period;
        s.slopes_h = h;
        s.slopes_t0 = t0;
    }
    return same_bits(s.slopes_h, h) && same_bits(s.slopes_t0, t0) ? s.slopes : nullptr;
}
inline bool found_slope(const StepSlopes* r, StageAt at, Real& k) {
    if (r == nullptr || r->period != state.sharing.period || (r->found >> at & 1) == 0) return false;
    k = r->f[at];
    return true;
}
inline void note_slope(StepSlopes* r, StageAt at, Real k) {
    if (r == nullptr) return;
    if (r->period != state.sharing.period) {
        r->period = state.sharing.period;
        r->found = 0;
    }
    r->f[at] = k;
    r->found = uint8_t(r->found | 1 << at);
}

}  // namespace numeric::detail

// State and helpers shared by the files of the numeric package only.
#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include "numeric/catalogue_file.h"
#include "numeric/numeric.h"

namespace numeric::detail {

// Constants of problems I, J, L and M, fixed by init_problem_constants.
struct ProblemConstants {
    Real i_scale, i_rate, l_rate;
    Real j_stiffness, j_transient, j_level;
    Real m_stiffness, m_transient, m_level;
};

// The bits of a real above its first 64: the sign and exponent of the x87
// extended real (the rest of its 16 bytes is padding); of the web build's
// binary128 the top of the mantissa too.
using HighBits = std::conditional_t<std::numeric_limits<Real>::digits == 64, uint16_t, uint64_t>;

// One value of a function of t, kept under the bits of its t.
struct MemoEntry {
    uint64_t low_bits;
    HighBits high_bits;
    uint32_t stamp;  // of the sharing period it was kept in; others are empty
    Real value;
};

// Values of t laid out on a grid over the interval of the pass, two slots
// per grid point, so that finding one costs a product and a compare.
struct Memo {
    std::vector<MemoEntry> entries;
    Real origin, scale;
    long slots;
};

// The nodes of the last sizing pass as far as they are the ones the replay
// computes: the same t, the same step.
struct NodeStore {
    std::vector<Real> t, y;
    int count;  // nodes 0..count-1 are valid
    int16_t method;
    int next;  // the node the replay asks for next; 0: the replay computes
};

struct Sharing {
    bool on;
    uint32_t stamp;
    int16_t problem;
    Memo rhs;    // f of a problem in t alone, at the stage times
    Memo exact;  // the exact solution
    NodeStore nodes;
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

// The user's problem or equation k (25..), or method m (7..); null otherwise.
const UserProblem* user_entry(int k);
const UserMethod* user_method(int m);

// The start value of the current problem at t_start.
Real start_value(Real t);

// A user f that failed inside a method ends the program with the run-time
// error the same fault gives in a built-in equation.
[[noreturn]] void raise_rhs_fault();

// The bits of a and b are the same (-0 and 0 differ, a NaN matches itself).
bool same_bits(Real a, Real b);
// Shared values while sharing is on (share_evaluations): true and the value
// when it was kept before; keep_* keeps one just computed.
bool shared_rhs(Real t, Real& f);
void keep_rhs(Real t, Real f);
bool shared_exact(Real t, Real& y);
void keep_exact(Real t, Real y);

}  // namespace numeric::detail

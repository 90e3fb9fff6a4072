// The 24 equations: texts, right-hand sides, exact solutions and windows.
#include "lang/lang.h"
#include "numeric/numeric.h"
#include "numeric/detail/expression_ops.h"
#include "numeric/detail/reference.h"
#include "numeric/detail/shared.h"
#include "numeric/xmath.h"
#include "platform/checked.h"

#include <cmath>

namespace numeric {

// ---------------------------------------------------------------- shared state

constinit int16_t problem_index = 1;
constinit int16_t method_index = 1;
constinit Real t_start = 0;
constinit Real t_end = 1;
constinit PlotRange plot_ranges[5] = {};
constinit int16_t calc_status = status_ok;

namespace detail {
constinit ModuleState state = {};
}

namespace {

constexpr Real pi = 3.14159265358979323846264338327950288L;
constexpr Real three_pi = 9.42477796076937971538793014983850865L;
constexpr Real guard = 0.0001L;

// ---------------------------------------------------------------- texts

// clang-format off
// k: title bar label
constexpr std::string_view labels[equation_count + 1] = {
    "",
    "A:  y' = pi*sin(pi*t) + 1/8",
    "B:  y' = 4/(1+t^2)",
    "C:  y' = pi*cos(pi*t)",
    "D:  y' = cos(t)",
    "E:  y' = sin(pi*t) + pi*t*cos(pi*t) + 1",
    "F:  y' = 4*t^3 + 6*t^2",
    "G:  y' = 10*t + 2",
    "H:  y' = 3",
    "I:  y' = -20*t*y^2",
    "J:  y' = -10*(y-f(t)) + f'(t),   f(t) = 5 - (5+t)*exp(-t)",
    "K:  y' = y - 2*t/y",
    "L:  y' = -5*exp(-5t)",
    "M:  y' = 10*(y-f(t)) + f'(t),   f(t)= 5 - (5+t)*exp(-t)",
    "N:  y' = y/t",
    "O:  y' = t/y",
    "P:  y' = - t/y",
    "Q:  y' = - y/t",
    "R:  y' = 1 - y/t",
    "S:  y' = (t-y)^2 + 1",
    "T:  y' = y - (t^2+2*t+2)",
    "U:  y' = 2*t*y",
    "V:  y' = - y + cos(t)",
    "W:  y' = cos(y)*(5*cos(t) - 3*sin(t))/2",
    "X:  y' = cos(t-y)",
};

// k: the step-length comparison's narrower titles of J and M
constexpr std::string_view short_j = "J: y'=-10*(y-f(t))+f'(t), f(t)=5-(5+t)*exp(-t)";
constexpr std::string_view short_m = "M: y'=10*(y-f(t))+f'(t), f(t)=5-(5+t)*exp(-t)";

// k: exact solution label
constexpr std::string_view exact_labels[ivp_count + 1] = {
    "",
    "y(t) = -cos(pi*t) + t/8 + 1",
    "y(t) = 4*arctan(t)",
    "y(t) = sin(pi*t) + 0.1",
    "y(t) = sin(t)",
    "y(t) = t*sin(pi*t) + t + 2",
    "y(t) = t^4 + 2*t^3 + 1.1",
    "y(t) = 5*t^2 + 2*t + 2",
    "y(t) = 3*t + 1",
    "y(t) = 1/(1+10*t^2)",
    "y(t) = f(t) + 5*exp(-10*t)",
    "y(t) = sqrt(2*t+1)",
    "y(t) = exp(-5*t)",
    "y(t) = f(t)",
};
// clang-format on

// The problem lists are drawn as a column of equal bars: every line is
// blank-padded to one width. \xE3 is the pi sign of the PC character set.
constexpr int list_width = 57;

struct ListLine {
    char text[list_width];
};

constexpr ListLine padded(std::string_view s) {
    if (s.size() > list_width) throw "problem list line too long";
    ListLine line{};
    for (std::size_t i = 0; i < list_width; ++i) line.text[i] = i < s.size() ? s[i] : ' ';
    return line;
}

// clang-format off
// k: problem list item
constexpr ListLine list_lines[ivp_count + 1] = {
    padded(""),
    padded("A  y' = \xE3*sin(\xE3*t) + 1/8"),
    padded("B  y' = 4/(1+t^2)"),
    padded("C  y' = \xE3*cos(\xE3*t)"),
    padded("D  y' = cos(t)"),
    padded("E  y' = sin(\xE3*t) + \xE3*t*cos(\xE3*t) + 1"),
    padded("F  y' = 4*t^3 + 6*t^2"),
    padded("G  y' = 10*t + 2"),
    padded("H  y' = 3"),
    padded("I  y' = -20*t*y^2"),
    padded("J  y' = -10*(y-f(t)) + f'(t),   f(t) = 5 - (5+t)*exp(-t)"),
    padded("K  y' = y - 2*t/y"),
    padded("L  y' = -5*exp(-5*t)"),
    padded("M  y' = 10*(y-f(t)) + f'(t),    f(t) = 5 - (5+t)*exp(-t)"),
};
// clang-format on

// ---------------------------------------------------------------- windows

struct Window {
    Real t_min, t_max, y_min, y_max;
};

// clang-format off
// k: default window; I, J, L and M take y from their exact solutions
constexpr Window default_windows[equation_count + 1] = {
    //  t_min   t_max      y_min  y_max
    {   0,      1,         0,     0     },
    {   0,      1,         0,     2.125 },  // A
    {  -6,      6,        -6,     6     },  // B
    {   0,      0.75,      0.1L,  1.1L  },  // C
    {   0,      three_pi, -1,     1     },  // D
    {   0,      2.75,      2,     8     },  // E
    {   0,      0.9L,      1.1L,  4.1L  },  // F
    {   0,      3,         2,     53    },  // G
    {   0,      1,         1,     4     },  // H
    {   0,      1,         0,     1     },  // I
    {   0,      2,         0,     0     },  // J
    {   0,      4,         1,     3     },  // K
    {   0,      1,         0,     0     },  // L
    {   0,      2,         0,     0     },  // M
    {  -5,      5,        -5,     5     },  // N
    {  -5,      5,        -5,     5     },  // O
    {  -5,      5,        -5,     5     },  // P
    {  -5,      5,        -5,     5     },  // Q
    {  -5,      5,        -5,     5     },  // R
    {  -5,      5,        -5,     5     },  // S
    {  -5,      4,        -1,     8     },  // T
    {  -5,      5,        -5,     5     },  // U
    {  -5,      5,        -5,     5     },  // V
    {  -5,      5,        -5,     5     },  // W
    {  -5,      5,        -5,     5     },  // X
};

// k: family window; listed = false keeps the widened default (A, C, D, H)
struct FamilyWindow {
    bool listed;
    Window window;
};
constexpr FamilyWindow family_windows[equation_count + 1] = {
    //         t_min  t_max  y_min  y_max
    { false, {   0,    0,     0,     0   } },
    { false, {   0,    0,     0,     0   } },  // A
    { true,  { -20,   20,    -6,    10   } },  // B
    { false, {   0,    0,     0,     0   } },  // C
    { false, {   0,    0,     0,     0   } },  // D
    { true,  {  -4,    4,     1,     9   } },  // E
    { true,  {  -3,    2,     0,     4   } },  // F
    { true,  {  -4,    4,     1,    55   } },  // G
    { false, {   0,    0,     0,     0   } },  // H
    { true,  {  -2,    2,    -2,     2   } },  // I
    { true,  {  -1,    3,    -2,     6   } },  // J
    { true,  {  -1,    5,    -6,     6   } },  // K
    { true,  {  -1,    2,    -1,     1.5 } },  // L
    { true,  {  -2,    6,    -1,     6   } },  // M
    { true,  {  -4,    4,    -4,     4   } },  // N
    { true,  {  -4,    4,    -4,     4   } },  // O
    { true,  {  -4,    4,    -4,     4   } },  // P
    { true,  {  -4,    4,    -4,     4   } },  // Q
    { true,  {  -4,    4,    -4,     4   } },  // R
    { true,  {  -6,    6,    -6,     6   } },  // S
    { true,  {  -5,    4,    -2,     8   } },  // T
    { true,  {  -5,    5,    -4,     8   } },  // U
    { true,  {  -5,    5,    -6,     6   } },  // V
    { true,  {  -6,    6,    -6,     6   } },  // W
    { true,  {  -6,    6,    -6,     6   } },  // X
};
// clang-format on

// ---------------------------------------------------------------- formulas

// clang-format off
// k: f depends on t alone, so that the stages of every method at one t share it
constexpr bool rhs_in_t[ivp_count + 1] = {
    false,
    true,  true,  true,  true,  true,  true,  true,  true,   // A B C D E F G H
    false, false, false, false, false,                       // I J K L M
};
// k: f takes the sine or cosine of the argument whose other one the exact
//    solution takes
constexpr bool trig_pair[ivp_count + 1] = {
    false,
    true,  false, true,  true,  true,  false, false, false,  // A B C D E F G H
    false, false, false, false, false,                       // I J K L M
};
// clang-format on

// g(t), the level that J and M relax to, and its slope g'(t), from one
// e^-t for both.
Real level(Real c, Real t, Real e) { return c - (c + t) * e; }
Real level(Real c, Real t) { return level(c, t, xmath::exp(-t)); }
Real level_slope(Real c, Real t, Real e) { return ((c - 1) + t) * e; }

// f of J and M: y relaxes to the level at the given stiffness.
Real relaxing_slope(Real stiffness, Real c, Real t, Real y) {
    if constexpr (!detail::one_exp_layer) return -stiffness * (y - level(c, t)) + level_slope(c, t, xmath::exp(-t));
    const Real e = xmath::exp(-t);
    return -stiffness * (y - level(c, t, e)) + level_slope(c, t, e);
}

void scan_extremes(Real y, Real& y_lo, Real& y_hi) {
    if (y < y_lo)
        y_lo = y;
    else if (y > y_hi)
        y_hi = y;
}

bool in_range(int k, int count) { return k >= 1 && k <= count; }

// Entry numbers index the fixed tables: one outside them is a range error.
int entry(int k, int count) { return platform::checked(k, 1, count); }

// The sine or cosine in the exact solution of A, C, D and E, and the solution
// from it: f at the same t has the other one of the same argument.
Real exact_trig(int k, Real t) {
    switch (k) {
        case 1:
            return std::cos(pi * t);
        case 4:
            return std::sin(t);
        default:
            return std::sin(pi * t);
    }
}
Real exact_from_trig(int k, Real t, Real trig) {
    switch (k) {
        case 1:
            return -trig + 0.125L * t + 1;
        case 3:
            return trig + 0.1L;
        case 4:
            return trig;
        default:
            return t * trig + t + 2;
    }
}

// y(t) of initial value problem k; 0 for the equations without one.
Real exact_formula(int k, Real t) {
    const detail::ProblemConstants& c = detail::state.problem_constants;
    switch (k) {
        case 1:
        case 3:
        case 4:
        case 5:
            return exact_from_trig(k, t, exact_trig(k, t));
        case 2:
            return 4 * std::atan(t);
        case 6:
            return t * t * (t * t + 2 * t) + 1.1L;
        case 7:
            return (5 * t + 2) * t + 2;
        case 8:
            return 3 * t + 1;
        case 9:
            return 1 / (t * t * c.i_scale + 1);
        case 10:
            return level(c.j_level, t) + xmath::exp(-c.j_stiffness * t) * c.j_transient;
        case 11:
            return std::sqrt(2 * t + 1);
        case 12:
            return xmath::exp(c.l_rate * t);
        case 13:
            return level(c.m_level, t) + xmath::exp(-c.m_stiffness * t) * c.m_transient;
        default:
            return 0;
    }
}

}  // namespace

Real detail::y_exact(int k, Real t) {
    if (state.evaluation_observer != nullptr) state.evaluation_observer(true, t, 0);
    return exact_formula(k, t);
}

Real detail::y_exact_from_trig(int k, Real t, Real trig) {
    if (state.evaluation_observer != nullptr) state.evaluation_observer(true, t, 0);
    return exact_from_trig(k, t, trig);
}

// ---------------------------------------------------------------- texts

std::string_view equation_label(int k) {
    if (const UserProblem* p = detail::user_entry(k)) return p->label;
    return labels[entry(k, equation_count)];
}

std::string_view short_label(int k) {
    if (k == 10) return short_j;
    if (k == 13) return short_m;
    return equation_label(k);
}

std::string_view problem_list_line(int k) {
    if (is_user_problem(k)) return detail::user_entry(k)->list_line;
    entry(k, ivp_count);
    return {list_lines[k].text, list_width};
}

std::string_view exact_label(int k) {
    if (is_user_problem(k)) return detail::user_entry(k)->exact_label;
    return exact_labels[entry(k, ivp_count)];
}

bool has_exact_solution(int k) {
    if (const UserProblem* p = detail::user_entry(k)) return p->has_exact;
    return in_range(k, ivp_count);
}

TrueSolution true_solution(int k) {
    if (has_exact_solution(k)) return TrueSolution::exact;
    switch (detail::reference_state(k)) {
        case detail::ReferenceState::ready:
            return TrueSolution::reference;
        case detail::ReferenceState::failed:
            return TrueSolution::no_reference;
        default:
            return TrueSolution::none;
    }
}

bool has_true_solution(int k) {
    const TrueSolution s = true_solution(k);
    return s == TrueSolution::exact || s == TrueSolution::reference;
}

Real detail::start_value(Real t) {
    if (const UserProblem* p = detail::user_entry(problem_index)) return p->y0;
    // Through the exact solution: shared by every window of a redraw.
    Real t_out = 0, y = 0;
    exact_solution(t, t_out, y, true);
    return y;
}

Real start_value() { return detail::start_value(t_start); }

namespace {

constinit LessonFault fault_noted{};

FaultReason reason_of(EvalFault fault) {
    const int16_t op = detail::fault_operation;
    const int16_t fn = int16_t(op - detail::function_fault);
    const bool log = fn == detail::f_ln || fn == detail::f_log10;
    switch (fault) {
        case EvalFault::overflow:
            return FaultReason::overflow;
        case EvalFault::division:
            if (log) return FaultReason::log_zero;
            if (op == detail::pow || op == detail::whole_power_fault) return FaultReason::zero_power;
            return FaultReason::division;
        default:
            if (op == detail::div) return FaultReason::zero_over_zero;
            if (op == detail::pow) return FaultReason::negative_power;
            if (fn == detail::f_sqrt) return FaultReason::sqrt_negative;
            if (log) return FaultReason::log_negative;
            if (fn == detail::f_asin || fn == detail::f_acos) return FaultReason::asin_domain;
            return FaultReason::other;
    }
}

}  // namespace

const LessonFault& lesson_fault() { return fault_noted; }

namespace {

// clang-format off
// reason, its words
struct ReasonText { FaultReason reason; std::string_view text; };
constexpr ReasonText reason_texts[] = {
    {FaultReason::division,       N_("dzielenie przez zero")},
    {FaultReason::overflow,       N_("nadmiar: wartosc poza zakresem liczb")},
    {FaultReason::sqrt_negative,  N_("pierwiastek z liczby ujemnej")},
    {FaultReason::log_zero,       N_("logarytm zera")},
    {FaultReason::log_negative,   N_("logarytm liczby ujemnej")},
    {FaultReason::asin_domain,    N_("asin lub acos liczby spoza przedzialu [-1, 1]")},
    {FaultReason::negative_power, N_("liczba ujemna do potegi niecalkowitej")},
    {FaultReason::zero_power,     N_("zero do potegi ujemnej")},
    {FaultReason::zero_over_zero, N_("0/0: wartosc nieokreslona")},
    {FaultReason::too_large,      N_("rozwiazanie rosnie ponad to, co mozna narysowac")},
    {FaultReason::other,          N_("wartosc, ktora nie jest liczba rzeczywista")},
};
// clang-format on

}  // namespace

std::string_view fault_reason_text(FaultReason reason) {
    for (const ReasonText& r : reason_texts)
        if (r.reason == reason) return r.text;
    return reason_texts[std::size(reason_texts) - 1].text;
}

void detail::note_lesson_fault(bool in_exact, Real t, Real y, FaultReason reason) {
    if (calc_status == status_fault) return;
    fault_noted = LessonFault{problem_index, in_exact, t, y, reason};
    calc_status = status_fault;
    // Nothing of the broken-off pass may be taken for a value later.
    forget_shared_values();
}

void detail::note_lesson_fault(bool in_exact, Real t, Real y, EvalFault fault) {
    note_lesson_fault(in_exact, t, y, reason_of(fault));
}

// ---------------------------------------------------------------- state

void init_problem_constants() {
    // Single precision, as the constants were first typed in; they widen
    // exactly, so every later product is an extended one.
    const float i_scale = 10.0f;
    const float l_rate = -5.0f;
    const float j_stiffness = 10.0f;
    const float j_transient = 5.0f;
    const float j_level = 5.0f;
    const float m_stiffness = -10.0f;
    const float m_transient = 0.0f;
    const float m_level = 5.0f;

    detail::ProblemConstants& c = detail::state.problem_constants;
    c.i_scale = i_scale;
    c.i_rate = c.i_scale * (-2);
    c.l_rate = l_rate;
    c.j_stiffness = j_stiffness;
    c.j_transient = j_transient;
    c.j_level = j_level;
    c.m_stiffness = m_stiffness;
    c.m_transient = m_transient;
    c.m_level = m_level;
}

void reset_numeric_state() {
    problem_index = 1;
    method_index = 1;
    t_start = 0;
    t_end = 1;
    for (PlotRange& r : plot_ranges) r = PlotRange{};
    detail::state.rhs_defined = false;
    calc_status = status_ok;
    last_t = 0;
    last_y = 0;
    source_start = false;
    detail::state.y_low = 0;
    detail::state.y_high = 0;
    track_stages = false;
    // The constants are part of the start state: they never change after.
    init_problem_constants();
    // The Esc poll stays: the shell installs it once at the start.
    detail::state.rhs_evaluations = 0;
    stop_sharing();
    forget_shared_values();
}

// ---------------------------------------------------------------- right-hand sides

namespace {

// Sine and cosine of one argument, the reduction made once; the C library's
// gives the same bits as its sinl and cosl.
void sin_cos(Real x, Real& s, Real& c) {
#ifdef __GLIBC__
    sincosl(x, &s, &c);
#else
    s = std::sin(x);
    c = std::cos(x);
#endif
}

// sin(x), or cos(x) when cosine; other, when asked for, gets the other one
// of the same reduction.
Real sine_or_cosine(Real x, bool cosine, Real* other) {
    if (other == nullptr) return cosine ? std::cos(x) : std::sin(x);
    Real s = 0, c = 0;
    sin_cos(x, s, c);
    *other = cosine ? s : c;
    return cosine ? c : s;
}

// f(t, y) of the built-in equation in force; false where it is not defined.
// exact_trig, when not null, gets the sine or cosine the exact solution of
// A, C, D and E takes at t (f has the other one of the same argument).
bool rhs_value(const Real& t, const Real& y, Real& f, Real* exact_trig) {
    const detail::ProblemConstants& c = detail::state.problem_constants;
    switch (entry(problem_index, equation_count)) {
        case 1:
            f = sine_or_cosine(pi * t, false, exact_trig) * pi + 0.125L;
            return true;
        case 2:
            f = 4 / (t * t + 1);
            return true;
        case 3:
            f = sine_or_cosine(pi * t, true, exact_trig) * pi;
            return true;
        case 4:
            f = sine_or_cosine(t, true, exact_trig);
            return true;
        case 5: {
            Real sine = 0, cosine = 0;
            sin_cos(pi * t, sine, cosine);
            if (exact_trig != nullptr) *exact_trig = sine;
            f = sine + pi * t * cosine + 1;
            return true;
        }
        case 6:
            f = (4 * t + 6) * t * t;
            return true;
        case 7:
            f = 10 * t + 2;
            return true;
        case 8:
            f = 3;
            return true;
        case 9:
            f = t * c.i_rate * (y * y);
            return true;
        case 10:
            f = relaxing_slope(c.j_stiffness, c.j_level, t, y);
            return true;
        case 11:
            // A family curve of K may run into y = 0; it ends there like the
            // guarded entries instead of dividing by zero.
            if (y == 0) return false;
            f = y - 2 * t / y;
            return true;
        case 12:
            f = xmath::exp(c.l_rate * t) * c.l_rate;
            return true;
        case 13:
            f = relaxing_slope(c.m_stiffness, c.m_level, t, y);
            return true;
        case 14:
            if (std::fabs(t) <= guard) return false;
            f = y / t;
            return true;
        case 15:
            if (std::fabs(y) <= guard) return false;
            f = t / y;
            return true;
        case 16:
            if (std::fabs(y) <= guard) return false;
            f = -t / y;
            return true;
        case 17:
            if (std::fabs(t) <= guard) return false;
            f = -y / t;
            return true;
        case 18:
            if (std::fabs(t) <= guard) return false;
            f = 1 - y / t;
            return true;
        case 19:
            f = (t - y) * (t - y) + 1;
            return true;
        case 20:
            f = y - t * t - 2 * t - 2;
            return true;
        case 21:
            f = 2 * y * t;
            return true;
        case 22:
            f = -y + std::cos(t);
            return true;
        case 23:
            f = (5 * std::cos(t) - 3 * std::sin(t)) / 2 * std::cos(y);
            return true;
        case 24:
            f = std::cos(t - y);
            return true;
        default:
            return false;
    }
}

// eval_rhs, and the exact solution's half of a sine and cosine where asked
// for (rhs_value).
void evaluate_rhs(const Real& t, const Real& y, Real& f, Real* exact_trig) {
    ++detail::state.rhs_evaluations;
    if (detail::state.evaluation_observer != nullptr) detail::state.evaluation_observer(false, t, y);
    platform::check_stack();
    detail::state.rhs_defined = true;
    if (problem_index >= first_user_entry) {
        // The teacher's f: a fault leaves f as it was, as the guards do, and
        // a stage that left the reals is one.
        const UserProblem* p = detail::user_entry(problem_index);
        if (p == nullptr) throw platform::Halt{platform::range_error};
        if (!std::isfinite(y)) {
            detail::state.rhs_defined = false;
            detail::state.rhs_fault = EvalFault::overflow;
            detail::fault_operation = detail::overflow_fault;
            return;
        }
        detail::state.rhs_defined = evaluate(p->f, t, y, f, detail::state.rhs_fault);
        return;
    }
    // A stage or a step that left the reals: the fault that made it.
    platform::checked_finite(y);
    detail::state.rhs_defined = rhs_value(t, y, f, exact_trig);
    if (detail::state.rhs_defined) platform::checked_finite(f);
}

}  // namespace

void eval_rhs(int16_t /*k*/, Real t, const Real& y, Real& f) { evaluate_rhs(t, y, f, nullptr); }

Real detail::method_rhs(Real t, const Real& y, Real* exact_trig) {
    Real f = 0;
    evaluate_rhs(t, y, f, exact_trig);
    if (!state.rhs_defined && problem_index >= first_user_entry) note_lesson_fault(false, t, y, state.rhs_fault);
    return f;
}

Real method_rhs(Real t, Real y) { return detail::method_rhs(t, y, nullptr); }

void trial_rhs(int16_t /*k*/, Real t, const Real& y, Real& f) {
    ++detail::state.rhs_evaluations;
    if (detail::state.evaluation_observer != nullptr) detail::state.evaluation_observer(false, t, y);
    platform::check_stack();
    detail::state.rhs_defined = false;
    if (!std::isfinite(y)) return;
    if (problem_index >= first_user_entry) {
        const UserProblem* p = detail::user_entry(problem_index);
        if (p == nullptr) throw platform::Halt{platform::range_error};
        detail::state.rhs_defined = evaluate(p->f, t, y, f, detail::state.rhs_fault);
    } else {
        detail::state.rhs_defined = rhs_value(t, y, f, nullptr) && std::isfinite(f);
    }
}

bool detail::rhs_takes_exact_trig(int16_t k) { return in_range(k, ivp_count) && trig_pair[k]; }

void exact_solution(Real t, Real& t_out, Real& y_out, bool /*edge*/) {
    t_out = t;
    detail::MemoEntry* keep = nullptr;
    if (in_range(problem_index, ivp_count)) {
        if (detail::shared_exact(t, y_out, keep)) return;
        Real trig = 0;
        const Real y = detail::kept_trig(keep, t, trig) ? detail::y_exact_from_trig(problem_index, t, trig)
                                                        : detail::y_exact(problem_index, t);
        y_out = platform::checked_finite(y);
        detail::keep_value(keep, t, y_out);
    } else if (const UserProblem* p = detail::user_entry(problem_index); p != nullptr && p->has_exact) {
        if (detail::shared_exact(t, y_out, keep)) return;
        if (!evaluate(p->exact, t, 0, y_out, detail::state.rhs_fault)) {
            detail::note_lesson_fault(true, t, 0, detail::state.rhs_fault);
            return;
        }
        detail::keep_value(keep, t, y_out);
    } else if (p != nullptr) {
        if (detail::shared_exact(t, y_out, keep)) return;
        if (detail::reference_value(problem_index, t, y_out)) detail::keep_value(keep, t, y_out);
    }
}

bool rhs_in_t_alone(int16_t k) {
    if (const UserProblem* p = detail::user_entry(k)) return !p->f.uses_y;
    return in_range(k, ivp_count) && rhs_in_t[k];
}

// ---------------------------------------------------------------- windows

void set_problem_window(int16_t k, PlotRange& range) {
    if (const UserProblem* p = detail::user_entry(k)) {
        range = p->window;
        t_start = p->t0;
        t_end = p->t_end;
        return;
    }
    const Window& d = default_windows[entry(k, equation_count)];
    range = PlotRange{d.t_min, d.t_max, d.y_min, d.y_max};

    if (k == 9) {
        range.y_min = detail::y_exact(k, range.t_max);
    } else if (k == 10 || k == 13) {
        // Sampled finely over the first tenth, where J's transient dips,
        // and coarsely over the whole interval.
        Real y_lo = detail::y_exact(k, range.t_min);
        Real y_hi = y_lo;
        Real dt = (range.t_max - range.t_min) / 1000;
        for (int i = 1; i <= 100; ++i) scan_extremes(detail::y_exact(k, i * dt + range.t_min), y_lo, y_hi);
        dt = (range.t_max - range.t_min) / 100;
        for (int i = 1; i <= 100; ++i) scan_extremes(detail::y_exact(k, i * dt + range.t_min), y_lo, y_hi);
        range.y_max = y_hi;
        range.y_min = y_lo;
    } else if (k == 12) {
        // exp(l_rate·t) is monotonic: its ends are its extremes.
        if (detail::state.problem_constants.l_rate > 0) {
            range.y_max = detail::y_exact(k, range.t_max);
            range.y_min = detail::y_exact(k, range.t_min);
        } else {
            range.y_min = detail::y_exact(k, range.t_max);
            range.y_max = detail::y_exact(k, range.t_min);
        }
    }

    t_start = range.t_min;
    t_end = range.t_max;
}

void set_family_window(int16_t k, PlotRange& range) {
    // An equation block's window is drawn as given; a problem's is widened.
    if (const UserProblem* p = detail::user_entry(k)) {
        if (p->family_only) range = p->window;
        return;
    }
    if (!family_windows[entry(k, equation_count)].listed) return;
    const Window& w = family_windows[k].window;
    range = PlotRange{w.t_min, w.t_max, w.y_min, w.y_max};
}

}  // namespace numeric

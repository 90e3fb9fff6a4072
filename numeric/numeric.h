// The equations, their exact solutions and plot windows, and the six explicit
// Runge-Kutta methods with the integration pass and the point sources that
// feed the plots. All arithmetic is in 80-bit extended precision.
#pragma once

#include <cstdint>
#include <string_view>

namespace numeric {

using Real = long double;

struct PlotRange {
    Real t_min, t_max, y_min, y_max;
};

// A procedure delivering the world point of parameter t; edge is true for the
// first and the last point of a curve.
using PointSource = void (*)(Real t, Real& t_out, Real& y_out, bool edge);

// The state of a running computation: Esc stops every computation; the
// family tracing also ends a curve with the last three.
enum CalcStatus : int16_t {
    status_ok = 0,
    status_escape = -2,
    status_step_too_small = 1,
    status_rhs_undefined = 2,
    status_left_window = 3,
    // A teacher's f or exact solution could not be evaluated (lesson_fault).
    status_fault = 4,
};

// ---------------------------------------------------------------- shared state

constexpr int equation_count = 24;
constexpr int ivp_count = 13;
constexpr int method_count = 6;

extern int16_t problem_index;     // 1..24, the current equation; 1..13 are the initial value problems
extern int16_t method_index;      // 1..6, the current method
extern Real t_start, t_end;       // the integration interval
extern PlotRange plot_ranges[5];  // entries 1..4 are used
// A CalcStatus value.
extern int16_t calc_status;

extern Real last_t, last_y;  // current point of the stepping sources
extern bool source_start;    // set by a caller before a plotting pass
extern bool track_stages;    // stage values enter the extremes too

// The keyboard poll of a running computation: returns true when Esc was
// pressed (and has set calc_status to status_escape). Without one the pass
// never stops.
using EscapePoll = bool (*)();
void set_escape_poll(EscapePoll poll);

// ---------------------------------------------------------------- catalogue

// Entries of the teacher's catalogue file (catalogue_file.h) follow the
// built-in ones: problems and equations from 25, methods from 7.
constexpr int first_user_entry = equation_count + 1;
constexpr int first_user_method = method_count + 1;
int16_t equation_total();     // 24 and the user problems and equations
int16_t method_total();       // 6 and the user methods
bool is_user_problem(int k);  // an initial value problem of the file (not an equation block)
bool has_exact_solution(int k);
// What the screens measure the errors against: the exact solution of the
// built-in problems and of a file's problem that gives one; else a reference
// the program computes, far more accurate than any screen's method, or none
// where the solution cannot be followed over the interval (a blow-up).
enum class TrueSolution : int16_t { none, exact, reference, no_reference };
TrueSolution true_solution(int k);
// An exact solution or a reference: exact_solution gives it.
bool has_true_solution(int k);
// y0 of the current problem: its exact value at t_start, or the file's y0.
Real start_value();
// f of the current problem as a method sees it: a teacher's f that fails
// ends the program with the run-time error of the same fault.
Real method_rhs(Real t, Real y);

// Texts of the catalogue; each returns a text of the table indexed 1..count.
std::string_view equation_label(int k);     // 1..total, "A:  y' = pi*sin(pi*t) + 1/8"
std::string_view short_label(int k);        // 10 or 13: the shortened title texts, else equation_label
std::string_view problem_list_line(int k);  // 1..13 and user problems, 57 characters, pi as code 227
std::string_view exact_label(int k);        // 1..13 and user problems with one, "y(t) = -cos(pi*t) + t/8 + 1"

void init_problem_constants();
// Resets the state of this package to its start values (tests, start-up).
void reset_numeric_state();

// k names the equation in the signature only: the current problem_index
// decides which right-hand side is evaluated.
void eval_rhs([[maybe_unused]] int16_t k, Real t, const Real& y, Real& f);
// f at a trial stage of the family's tracer, in the form of eval_rhs: where a
// stage or f has left the reals it is undefined there, never a fault.
void trial_rhs([[maybe_unused]] int16_t k, Real t, const Real& y, Real& f);
void exact_solution(Real t, Real& t_out, Real& y_out, bool edge);
void set_problem_window(int16_t k, PlotRange& range);
void set_family_window(int16_t k, PlotRange& range);

// ---------------------------------------------------------------- methods

std::string_view method_name(int m);  // 1..total, "Euler (1,1)"
std::string_view method_menu(int m);  // 1..total, 19 characters, "Euler         (1,1)"
int16_t stage_count(int m);           // 1..total
int16_t method_order(int m);          // 1..total: the order p of (p,s)

// Sees each stage of a step as soon as its slope is known: stage s from 1,
// its node tau, its argument v and its slope K. False breaks the step off
// there, with t and y as they were.
using StageObserver = bool (*)(int16_t s, Real tau, Real v, Real K);

// One step of method from (t, y) with step h; an observer sees its stages.
void runge_kutta_step(int16_t method, Real& t, Real& y, const Real& h, StageObserver observe = nullptr);
// Integrates n equal steps over [t_start, t_end] and widens window w to fit
// them; k, as for eval_rhs, is not read: problem_index decides.
void integrate_range([[maybe_unused]] int16_t k, int16_t w, int16_t method, int16_t n);
void numeric_source(Real t, Real& t_out, Real& y_out, bool edge);
void end_error_source(Real t, Real& t_out, Real& y_out, bool edge);

// Counts the evaluations of f since the last reset (benchmarks, tests).
uint64_t rhs_evaluations();
void reset_rhs_evaluations();

// Called at every evaluation of f (exact false, at t and y) and of an exact
// solution (exact true, y 0) that is really made (benchmarks, tests).
using EvaluationObserver = void (*)(bool exact, Real t, Real y);
void set_evaluation_observer(EvaluationObserver observer);

// ---------------------------------------------------------------- sharing

// One redraw asks for the same values again and again: every window wants
// the exact solution at the same nodes and curve points, the methods' stages
// of a problem in t alone meet at the same t, and the replay that draws a
// window steps through the very nodes its sizing pass computed. From
// share_evaluations (a pass over [t_from, t_to] in n steps of the current
// problem) to stop_sharing each such value is computed once and looked up
// after under the bits of its arguments, so every value stays bit for bit
// what it was; the sizing pass keeps its nodes where they are the replay's
// own (the same t, the same step), and numeric_source takes them from there.
// Values kept stay good for the next pass over the same interval of the same
// problem; forget_shared_values drops them (a new catalogue).
void share_evaluations(Real t_from, Real t_to, int16_t n);
void stop_sharing();
void forget_shared_values();
// f of problem k depends on t alone (A..H).
bool rhs_in_t_alone(int16_t k);

}  // namespace numeric

// The teacher's catalogue file: own initial value problems, own equations for
// the family screen and own explicit Runge-Kutta methods, read at start (and
// again when it changes) and checked as strictly as any other input.
#pragma once

#include "numeric/expression.h"
#include "numeric/numeric.h"

#include <string>
#include <string_view>
#include <vector>

namespace numeric {

// The lists hold at most 20 rows beside the built-in entries.
constexpr int max_user_problems = 20 - ivp_count;
constexpr int max_user_methods = 20 - method_count;
constexpr int max_user_equations = 20;
constexpr int max_stages = 6;
constexpr int max_checked_order = 5;
constexpr int max_name_length = 20;

// A constant of a problem block, k = 0.3, as written and as computed.
struct Parameter {
    std::string name, text;
    Real value;
};

struct UserProblem {
    std::string name;
    bool family_only;  // an `equation` block: no start value, no interval
    Expression f;
    bool has_exact;
    Expression exact;
    Real t0, t_end, y0;
    bool auto_window;
    PlotRange window;  // as given, or computed for auto
    std::vector<Parameter> parameters;
    std::vector<std::string> note;        // the teacher's own text for F1, in ASCII
    std::vector<std::string> definition;  // the block as the file gives it, without the note
    std::string f_text, exact_text;       // the expressions as written
    // Texts of the screens, made when the catalogue is set.
    std::string label;      // "Logistic:  y' = y*(1 - y)"
    std::string list_line;  // "Logistic  y' = y*(1 - y)", padded to 57
    std::string exact_label;
    std::vector<std::string> help;  // F1: the note, the parameters, the definition
};

struct Tableau {
    int16_t stages;
    Real c[max_stages];
    Real a[max_stages][max_stages];  // a[i][j], j < i
    Real b[max_stages];
};

// The coefficients as the file writes them ("2/3"), for the primer's panel;
// a c the file leaves out is the row sum's number.
struct TableauText {
    std::string c[max_stages];
    std::string a[max_stages][max_stages];
    std::string b[max_stages];
};

struct UserMethod {
    std::string name;
    Tableau tableau;
    TableauText text;
    int16_t order;  // from the order conditions
    // What the teacher should know of the order: the conditions of a higher
    // one nearly hold, or a method without c and order has order 1; empty
    // when neither.
    std::string order_warning;
    std::vector<std::string> note;
    std::vector<std::string> definition;
    std::string title;              // "Ralston (2,2)"
    std::string menu;               // "Ralston       (2,2)", the bracket in column 15
    std::vector<std::string> help;  // F1: the note, then the definition
};

struct UserCatalogue {
    std::vector<UserProblem> problems;   // indices 25.. in the problem lists
    std::vector<UserProblem> equations;  // after the problems in the family cycle
    std::vector<UserMethod> methods;     // indices 7..
    bool has_compare;
    int16_t compare[4];  // method ids of the comparison of orders 1..4
    // The compare line as read, resolved by finish_catalogue.
    std::vector<std::string> compare_names;
    std::vector<std::string> compare_where;  // "FILE:LINE:COLUMN" of each name
    // "FILE:LINE:COLUMN: NAME: ..." for each order warning, as the load
    // tells it (stderr, and the message window for the default file).
    std::vector<std::string> notices;
};

// The order a consistent explicit tableau reaches by the order conditions of
// the rooted trees up to order 5 (5 means at least 5); 0 when not even the
// first holds. The conditions hold to 1e-12.
int order_of(const Tableau& tableau);

// Whether the screens can draw a range from lo to hi on one axis: its span,
// the margins they add, the product of its ends and its map onto the pixels
// all finite.
bool drawable_range(Real lo, Real hi);

// The same, with the order the conditions give to the looser bound of 1e-6
// (near_order, at least order) and the largest miss of the conditions of the
// orders between (residual, 0 when the two are the same): coefficients
// typed to a few digits nearly reach the order they were meant for.
struct OrderCheck {
    int order;
    int near_order;
    Real residual;
};
OrderCheck check_order(const Tableau& tableau);

// Reads catalogue text into catalogue (adding to what it holds). On the
// first error returns false with "FILE:LINE:COLUMN: message" (or
// "FILE:LINE: message"), in the language in force.
bool read_catalogue(std::string_view text, std::string_view file_name, UserCatalogue& catalogue, std::string& error);
// Reads the file at path; a file that cannot be read is "FILE: message".
bool load_catalogue_file(const std::string& path, UserCatalogue& catalogue, std::string& error);
// Resolves the names of a compare line once every file is read.
bool finish_catalogue(UserCatalogue& catalogue, std::string& error);

// ---------------------------------------------------------------- faults of a lesson

// Why a teacher's f or exact solution could not be evaluated.
enum class FaultReason : int16_t {
    division,
    overflow,
    sqrt_negative,
    log_zero,
    log_negative,
    asin_domain,
    negative_power,
    zero_power,
    zero_over_zero,
    too_large,  // the values grew past what a window can show
    other,
};

// The first evaluation of a teacher's f or exact solution that failed in a
// computation of the screens: the computation stopped there with
// calc_status status_fault, which every caller up the chain heeds as Esc.
struct LessonFault {
    int16_t problem;
    bool in_exact;  // the exact solution, else f
    Real t, y;      // y is f's argument (0 for the exact solution)
    FaultReason reason;
};
const LessonFault& lesson_fault();
// The reason in words, the Polish text of the message table (lang::tr).
std::string_view fault_reason_text(FaultReason reason);

// The catalogue the program runs with; empty at start.
const UserCatalogue& user_catalogue();
void set_user_catalogue(UserCatalogue catalogue);

// A method's name without its bracket as the method list shows it in Polish,
// or in English ("Runge" or "Midpoint" for "Runge (2,2)"); a teacher's method
// by its own name.
std::string method_list_name(int m, bool english = false);
// Whether name is m's name in the method list of either language, in any
// case ("Runge", "midpoint" for 3); compare lines name methods so.
bool is_method_list_name(int m, std::string_view name);

}  // namespace numeric

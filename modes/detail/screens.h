// Pieces of the teaching screens shared by the files of the modes package,
// and the single passes that the tests and benchmarks drive directly.
#pragma once

#include <cstdint>

#include <string>
#include <vector>

#include <optional>

#include "graphics/plot.h"
#include "modes/modes.h"
#include "numeric/numeric.h"
#include "numeric/catalogue_file.h"
#include "platform/held_traps.h"

namespace modes {

using Real = long double;

// The panel helpers, the node plotter and the family tracer the screens share.

// ---------------------------------------------------------------- panels

void layout_windows(int16_t count, int16_t first_page, int16_t last_page, int16_t min_width);
void set_window_frac(int16_t w, Real left, Real right, Real lower, Real upper);
void open_panel();
void draw_page(int16_t page, int16_t x, int16_t y, int16_t& y_out);
// A panel line as the current problem reads it: the lines naming the exact
// solution name the reference where the program computed one, and the
// values where it could not.
std::string_view truth_text(std::string_view line);
std::string steps_text();
void next_step_count(int16_t limit);

// ---------------------------------------------------------------- node plotter

// How the node plotter draws its polyline.
struct LineLook {
    int16_t style;
    int16_t colour;
    int16_t thickness;
    int16_t marks;  // 1: a circle round every node
    int16_t mark_colour;
};

// What a comparison window measures while it draws its numerical solution:
// source minus reference at the last node and where it was largest.
struct WindowErrors {
    Real end_error, max_error, t_of_max;
    Real end_value;  // the source's value at the last node
};

// The polyline of source at the n + 1 nodes from t_from to t_to and its
// errors against reference; Esc breaks it off with the errors so far.
WindowErrors plot_nodes(const graphics::PlotArea& area, const numeric::PlotRange& range, numeric::PointSource source,
                        numeric::PointSource reference, Real t_from, Real t_to, int16_t n, const LineLook& look);

// ---------------------------------------------------------------- family tracing

void trace_family(int16_t w, const graphics::PlotArea& area, int16_t equation, int16_t colour);

}  // namespace modes

namespace modes::detail {

// One plot window of the teaching screens: where it lies on the screen, the
// plotting area its frame leaves, and its axes' tick counts and left edge.
// Its world window is entry w of numeric::plot_ranges.
struct PlotWindow {
    graphics::PanelFrac frac;
    graphics::PlotArea area;
    graphics::AxisState axes;
};

// What the teaching screens keep between calls; other packages never see it.
struct ModuleState {
    int16_t mark_nodes;  // 1 when node circles are drawn

    PlotWindow windows[5];  // entries 1..4; the primer and the family use window 1

    Real panel_fraction;  // left edge of the panel, 0.99 without one
    int16_t panel_left, panel_right, panel_top, panel_bottom;
    int16_t panel_y;  // the panel's current text row

    uint64_t cells_skipped;  // family start cells found crossed already, since the last reset
};
extern ModuleState state;

constexpr uint8_t key_esc = 27;
constexpr uint8_t key_enter = 13;
constexpr uint8_t key_space = ' ';

// Colours of the screens.
constexpr int16_t black = 0;
constexpr int16_t white = 15;

// The frame of window w for its range, with the screens' grid and labels;
// with a title box when asked for.
void draw_window_frame(int16_t w, bool title_box, std::string_view title, graphics::FrameLayer layer,
                       graphics::TitleCut cut = {});
// The formula of a problem's label ("A:  y' = pi*sin(pi*t) + 1/8"), what
// follows y' =: the part of a title that gives way when it does not fit.
graphics::TitleCut formula_cut(std::string_view label);
// A method's title standing at index at of a window's title: its name gives
// way, its bracket (order, stages) stays.
graphics::TitleCut method_cut(std::size_t at, std::string_view method_title);

// A computation broken off: by Esc, or by a teacher's equation that could
// not be evaluated.
inline bool stopped() {
    return numeric::calc_status == numeric::status_escape || numeric::calc_status == numeric::status_fault;
}

// After a fault of a teacher's equation: graphics closed, the message window
// naming the problem, the expression, t, y and the reason, until Esc or
// Enter; true then, and the screen returns to where it was chosen from.
bool report_lesson_fault();

// The faults of a teacher's problem are found in its values, so the traps
// are held off while its screen computes; the built-in problems keep them.
struct LessonTraps {
    std::optional<platform::HeldTraps> held;
    LessonTraps() {
        if (numeric::problem_index >= numeric::first_user_entry) held.emplace();
    }
};

void full_screen_viewport();
void area_viewport(const graphics::PlotArea& area);

// read_key at a teaching screen's key wait: a click on the picture (on no
// key name of the bar) acts as Space.
void read_screen_key();

// The key loop of the screens with a step count: the bar graphic_bar_steps, D prints (the
// dump ends with print_bar), Space or Enter asks for another step count, Esc
// closes graphics; any other key waits again.
enum class StepKey { change_steps, leave };
StepKey step_key_loop(int16_t print_bar);

// ---------------------------------------------------------------- primer tables

extern const int16_t first_page[7];
extern const int16_t last_page[7];
extern const int16_t step_limits[7];
extern const int16_t slope_divisor_values[7];
extern int16_t slope_divisors[7];

// One pass of the primer at the current step_count: sizing, frame, panel,
// family and the stage animation (which waits for Space between stages).
void primer_pass();

// A panel page of lines, the first (line 0) left empty as on the built-in
// pages; the pages of a teacher's method are made from its tableau.
using Page = std::vector<std::string>;
// How the primer lays out a teacher's method on a panel of panel_rows text
// rows: without the pages' blank lines, and with the finished slopes two to a row.
struct MethodLayout {
    bool compact, pairs;
};
constexpr int primer_panel_rows = 24;  // the panel of 640x350 under the title bar, over the key bar
MethodLayout user_method_layout(const numeric::UserMethod& m, int panel_rows = primer_panel_rows);
std::vector<Page> user_method_pages(const numeric::UserMethod& m,
                                    int panel_rows = primer_panel_rows);  // tableau, stages, result
void draw_lines(const Page& page, int16_t x, int16_t y, int16_t& y_out);
void layout_windows_for(int16_t count, const std::vector<Page>& pages, int16_t min_width);

// ---------------------------------------------------------------- family

// Takes window w's range, its area and the family colour for the tracer and
// the cell tests.
void start_tracing(int16_t w, const graphics::PlotArea& area, int16_t colour);
void trace_from_cell(int16_t i, int16_t j);
// One curve of the family from (t, y) towards target, with the screen's step
// limits and tolerances, plotted as it is traced.
void trace_family_curve(Real& t, Real& h, Real& y, Real target, bool& first);
// The tracer's hand-out of an accepted point: Esc stops the curve, a curve
// leaving through the top or the bottom is cut at that edge and stops; the
// point is plotted. True while the curve goes on.
bool accept_point(Real& t, Real& y);
bool cell_is_marked(Real t, Real y, Real hx, Real hy);
bool row_has_colour(int16_t x_from, int16_t x_to, int16_t y);
bool column_has_colour(int16_t y_from, int16_t y_to, int16_t x);
// One picture of the family screen for problem_index (no key loop).
void family_picture();
// The tracer's step limits and tolerances, and the window's largest step.
constexpr Real trace_h_min = 1e-5L;
constexpr Real trace_rtol = 1e-4L;
constexpr Real trace_atol = 1e-5L;
Real trace_h_max();

// ---------------------------------------------------------------- comparisons

// Frame, exact solution and the numerical polyline of window k, already
// integrated for its range; false when Esc broke the drawing off.
bool draw_solution_window(int16_t k, const std::string& title, WindowErrors& errors, graphics::TitleCut cut = {});
// Window k's errors in the panel from column x: the end error on end_row,
// the t of the largest error and its size on the two rows from max_row (h
// apart); clear wipes each row's strip to the panel's right edge first.
void write_window_errors(int16_t k, const WindowErrors& errors, int16_t x, int16_t end_row, int16_t max_row, int16_t h,
                         bool clear);
// Wipes the strips write_window_errors writes, to the panel's right edge.
void clear_window_errors(int16_t x, int16_t end_row, int16_t max_row, int16_t h);
// The thick bar of window k at t_end, from the numerical to the exact value.
void draw_end_error_bar(int16_t k);
// An error value as the panels write it: number text of the width (the wide
// form with 7 decimals, else 5), or the dash of a problem without an exact
// solution.
constexpr const char* no_error = "-";
std::string error_text(Real v, int16_t width, bool wide);

// One pass of the method comparison at the current step_count.
void comparison_pass(const int16_t methods[4], int16_t panel_page);
// The step-length screen up to its key loop: title, panel and the first pass.
void step_lengths_entry(int16_t panel_page);
void draw_step_window(int16_t k);

// ---------------------------------------------------------------- numbers.cpp

// One value a panel shows, for the screen's numbers (Ctrl+F12).
struct PanelNumber {
    int16_t window;
    int16_t method;
    int16_t steps;         // N of the window
    int16_t step, stage;   // the primer's step and stage; 0 elsewhere
    std::string quantity;  // its label in the language shown
    std::string value;     // as the panel shows it
};

// A new pass of the screen: its numbers start again, and its pictures'
// names say what it shows now (the screen, the problem, N; no N for 0).
void begin_numbers(int16_t steps);
// The names only: the screen now shows N = steps.
void name_shown(int16_t steps);
// A value drawn into the panel.
void note_number(PanelNumber number);
// Window k drawn again: the numbers it showed before go.
void forget_window_numbers(int16_t k);
// The primer's panel cleared below the slopes listed so far: of its numbers
// only the slopes of the step's stages before this one stay.
void keep_listed_slopes(int16_t step, int16_t stage);

}  // namespace modes::detail

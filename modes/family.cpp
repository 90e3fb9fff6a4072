// The family of solutions: curves traced from a grid of starting points with
// the Dormand-Prince 5(4) pair, skipping the cells a curve already crosses;
// the screen plots every accepted point and polls Esc.
#include <algorithm>
#include <cmath>
#include <string>

#include "graphics/plot.h"
#include "graphics/startup.h"
#include "lang/lang.h"
#include "modes/detail/screens.h"
#include "numeric/tracer.h"
#include "platform/checked.h"
#include "platform/platform.h"
#include "textui/screen.h"
#include "textui/keys.h"

namespace modes {

using namespace graphics;
using numeric::calc_status;
using numeric::PlotRange;

namespace {

// clang-format off
// The grid of starting points: columns along t, rows along y (1 at the bottom).
constinit const int16_t grid_columns = 21;
constinit const int16_t grid_rows    = 12;
constinit const int16_t grid_mid_column = 10;
constinit const int16_t grid_mid_row    = 6;

constexpr Real steps_per_width = 80;
// clang-format on

constexpr Real cell_box = 0.9L;  // the box tested around a start point, of a cell

// State of one tracing.
struct Tracing {
    int16_t w;
    PlotArea area;
    PlotRange range;
    int16_t colour;
    numeric::TraceLimits limits;  // h_max from the window's width
    Real hx, hy;
    Real t_prev, y_prev;  // the last accepted point, for clipping at the edges
    int16_t px, py;       // the last drawn pixel
    bool first_point;
};
constinit Tracing tracing = {};

}  // namespace

namespace detail {

Real trace_h_max() { return tracing.limits.h_max; }

bool row_has_colour(int16_t x_from, int16_t x_to, int16_t y) {
    for (int x = x_from; x <= x_to; ++x)
        if (platform::get_pixel(int16_t(x), y) == tracing.colour) return true;
    return false;
}

bool column_has_colour(int16_t y_from, int16_t y_to, int16_t x) {
    for (int y = y_from; y <= y_to; ++y)
        if (platform::get_pixel(x, int16_t(y)) == tracing.colour) return true;
    return false;
}

bool cell_is_marked(Real t, Real y, Real hx, Real hy) {
    const Real a = cell_box * hx / 2;
    const Real b = cell_box * hy / 2;
    full_screen_viewport();
    const PlotRange& r = tracing.range;
    const PlotArea& s = tracing.area;
    int16_t xa = 0, ya = 0, xb = 0, yb = 0;
    world_to_pixel(r.t_min, r.t_max, r.y_min, r.y_max, t - a, y - b, s.x1, s.x2, s.y2, s.y1, xa, ya);
    world_to_pixel(r.t_min, r.t_max, r.y_min, r.y_max, t + a, y + b, s.x1, s.x2, s.y2, s.y1, xb, yb);
    // Only the border: a curve that enters the box must cross it.
    return row_has_colour(xa, xb, ya) || row_has_colour(xa, xb, yb) || column_has_colour(yb, ya, xa) ||
           column_has_colour(yb, ya, xb);
}

bool accept_point(Real& t, Real& y) {
    if (textui::check_escape()) return false;
    const PlotRange& r = tracing.range;
    // A curve leaving through the top or bottom ends exactly on that edge.
    if (y > r.y_max) {
        calc_status = numeric::status_left_window;
        t = tracing.t_prev + (t - tracing.t_prev) * (r.y_max - tracing.y_prev) / (y - tracing.y_prev);
        y = r.y_max;
    } else if (y < r.y_min) {
        calc_status = numeric::status_left_window;
        t = tracing.t_prev + (t - tracing.t_prev) * (r.y_min - tracing.y_prev) / (y - tracing.y_prev);
        y = r.y_min;
    }
    // The first point only positions the polyline.
    plot_point(tracing.area, r, tracing.px, tracing.py, t, y, tracing.first_point, platform::solid_ln, tracing.colour,
               platform::norm_width);
    tracing.first_point = false;
    tracing.t_prev = t;
    tracing.y_prev = y;
    return calc_status == numeric::status_ok;
}

void trace_family_curve(Real& t, Real& h, Real& y, Real target, bool& first) {
    tracing.first_point = first;
    numeric::trace_curve(t, h, y, target, tracing.limits, first, numeric::trial_rhs, accept_point);
}

void trace_from_cell(int16_t i, int16_t j) {
    const PlotRange& r = tracing.range;
    const Real t0 = r.t_min + (i - 0.5L) * tracing.hx;
    const Real y0 = r.y_min + (j - 0.5L) * tracing.hy;
    if (cell_is_marked(t0, y0, tracing.hx, tracing.hy)) {
        ++state.cells_skipped;
        return;
    }
    for (const Real target : {r.t_max, r.t_min}) {
        Real t = t0, y = y0, h = tracing.limits.h_max;
        bool first = true;
        trace_family_curve(t, h, y, target, first);
        if (calc_status == numeric::status_escape) return;
    }
}

}  // namespace detail

namespace {

// Rows 7..12 above the middle first, then 6..1 below it.
bool trace_column(int16_t i) {
    for (int j = grid_mid_row + 1; j <= grid_rows; ++j) {
        detail::trace_from_cell(i, int16_t(j));
        if (calc_status == numeric::status_escape) return false;
    }
    for (int j = grid_mid_row; j >= 1; --j) {
        detail::trace_from_cell(i, int16_t(j));
        if (calc_status == numeric::status_escape) return false;
    }
    return true;
}

}  // namespace

void detail::start_tracing(int16_t w, const PlotArea& area, int16_t colour) {
    tracing.w = w;
    tracing.area = area;
    tracing.range = platform::checked_at(numeric::plot_ranges, w);
    tracing.colour = colour;
    const Real t_length = tracing.range.t_max - tracing.range.t_min;
    tracing.limits = {.h_min = trace_h_min,
                      .h_max = t_length / steps_per_width,
                      .rtol = trace_rtol,
                      .atol = trace_atol,
                      .eps = numeric::machine_epsilon()};
    tracing.hx = t_length / grid_columns;
    tracing.hy = (tracing.range.y_max - tracing.range.y_min) / grid_rows;
}

void trace_family(int16_t w, const PlotArea& area, int16_t equation, int16_t colour) {
    numeric::problem_index = equation;
    detail::start_tracing(w, area, colour);

    // The middle column first, then rightwards from the edge, then leftwards
    // from the edge; the middle one's second visit finds its own curves.
    const int16_t middle = int16_t(grid_mid_column + 1);
    if (!trace_column(middle)) return;
    for (int i = grid_columns; i >= middle; --i)
        if (!trace_column(int16_t(i))) return;
    for (int i = 1; i <= grid_mid_column; ++i)
        if (!trace_column(int16_t(i))) return;
}

namespace detail {

void family_picture() {
    calc_status = numeric::status_ok;
    const int16_t k = numeric::problem_index;
    begin_numbers(0);  // a family has no panel and no N
    PlotRange& range = numeric::plot_ranges[1];
    numeric::set_problem_window(k, range);
    const Real dt = (range.t_max - range.t_min) / 8;
    const Real dy = (range.y_max - range.y_min) / 8;
    range.t_min -= dt;
    range.t_max += dt;
    range.y_min -= dy;
    range.y_max += dy;
    numeric::set_family_window(k, range);

    full_screen_viewport();
    show_graphic_keybar(graphic_bar_computing, false);
    draw_title_bar(numeric::equation_label(k), platform::default_font, 1, platform::empty_fill, 7, white, white,
                   plot_top, detail::formula_cut(numeric::equation_label(k)));

    const bool has_exact = numeric::has_true_solution(k);
    const std::string_view exact_text = !has_exact                       ? std::string_view()
                                        : numeric::has_exact_solution(k) ? numeric::exact_label(k)
                                                                         : lang::tr(N_("y(t) = rozw. odniesienia"));
    // On a monochrome display the grid waits until the family is drawn.
    const FrameLayer layer = textui::monochrome ? FrameLayer::box : FrameLayer::whole;
    PlotArea& area = detail::state.windows[1].area;
    draw_window_frame(1, has_exact, exact_text, layer);
    area.clip = true;

    trace_family(1, area, k, solution_colours[5]);
    if (calc_status == numeric::status_escape) return;

    // On a monochrome display grid and family share colour 7: axes go on top.
    if (textui::monochrome) {
        full_screen_viewport();
        draw_window_frame(1, has_exact, exact_text, FrameLayer::grid);
    }
    if (has_exact)
        plot_curve(area, range, numeric::exact_solution, numeric::t_start, numeric::t_end, 100, platform::solid_ln,
                   solution_colours[4], platform::thick_width, 0, 0);
}

}  // namespace detail

void family_of_solutions() {
    start_graphics();
    layout_windows(1, 2, 1, 0);

    for (;;) {
        {
            const detail::LessonTraps traps;
            detail::family_picture();
        }
        if (detail::report_lesson_fault()) return;
        show_graphic_keybar(graphic_bar_family, false);
        for (;;) {
            detail::read_screen_key();
            const uint8_t key = textui::key_char;
            if (key == detail::key_space) {
                numeric::problem_index = int16_t(numeric::problem_index % numeric::equation_total() + 1);
                break;
            }
            if (key == 'D') {
                print_screen(graphic_bar_family);
            } else if (key == detail::key_esc) {
                stop_graphics();
                return;
            }
        }
    }
}

}  // namespace modes

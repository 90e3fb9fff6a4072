// The family of solutions: curves traced from a grid of starting points with
// the Dormand-Prince 5(4) pair, skipping the cells a curve already crosses.
#include <algorithm>
#include <cmath>
#include <string>

#include "graphics/plot.h"
#include "graphics/startup.h"
#include "modes/detail/screens.h"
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
// The Dormand-Prince 5(4) pair, stage s = 1..7: node, row of the tableau,
// fifth-order weight, error weight (fifth minus fourth order).
struct DopriStage { Real c; Real a[6]; Real b; Real e; };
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

// The grid of starting points: columns along t, rows along y (1 at the bottom).
constinit const int16_t grid_columns = 21;
constinit const int16_t grid_rows    = 12;
constinit const int16_t grid_mid_column = 10;
constinit const int16_t grid_mid_row    = 6;

constexpr Real steps_per_width = 80;
// clang-format on

constexpr Real cell_box = 0.9L;     // the box tested around a start point, of a cell
constexpr Real easy_step = 0.025L;  // a step this far inside the tolerance doubles

// State of one tracing.
struct Tracing {
    int16_t w;
    PlotArea area;
    PlotRange range;
    int16_t colour;
    Real eps, h_max, hx, hy;
    Real t_prev, y_prev;  // the last accepted point, for clipping at the edges
    int16_t px, py;       // the last drawn pixel
    bool first_point;
};
constinit Tracing tracing = {};
constinit TraceCounts counts = {};

Real abs_value(Real x) { return std::fabs(x); }

}  // namespace

const TraceCounts& trace_counts() { return counts; }
void reset_trace_counts() { counts = TraceCounts{}; }

namespace detail {

Real trace_h_max() { return tracing.h_max; }

Real machine_epsilon() {
    Real eps = 1;
    while (1 + eps > 1) eps = eps / 2;
    return 2 * eps;
}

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

void accept_point(Real& t, Real& y) {
    if (textui::check_escape()) return;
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
    plot_point(tracing.area, r, tracing.px, tracing.py, t, y, tracing.first_point, platform::solid_ln, tracing.colour,
               platform::norm_width);
    tracing.t_prev = t;
    tracing.y_prev = y;
}

void trace_curve(Real& t, Real& h, Real& y, Real target, Real h_min, Real h_max, Real rtol, Real atol, bool& first,
                 Rhs rhs, Real eps) {
    ++counts.curves;
    calc_status = numeric::status_ok;
    if (first) {
        // Only positions the polyline.
        tracing.first_point = true;
        accept_point(t, y);
        tracing.first_point = false;
        if (calc_status != numeric::status_ok) return;
        first = false;
    }

    h_min = abs_value(h_min);
    h_max = abs_value(h_max);
    if (target == t) return;
    const Real dir = target > t ? 1 : -1;
    const Real size = abs_value(h);
    h = dir * (size > h_max ? h_max : size < h_min ? h_min : size);
    bool rejected = false;

    const int16_t k = numeric::problem_index;
    const DopriStage* s = dopri;
    // f at (τ, v); false where it is undefined.
    auto f = [&](Real tau, Real v, Real& slope) {
        ++counts.evaluations;
        rhs(k, tau, v, slope);
        return numeric::rhs_defined;
    };

    Real K1 = 0, K2 = 0, K3 = 0, K4 = 0, K5 = 0, K6 = 0, K7 = 0;
    if (!f(t, y, K1)) {
        calc_status = numeric::status_rhs_undefined;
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
            calc_status = numeric::status_rhs_undefined;
            return;
        }
        const Real y5 = y + h * (s[1].b * K1 + s[3].b * K3 + s[4].b * K4 + s[5].b * K5 + s[6].b * K6);
        // K7 at the fifth-order result: the next step's K1.
        if (!f(t + h, y5, K7)) {
            calc_status = numeric::status_rhs_undefined;
            return;
        }
        const Real err = h * (s[1].e * K1 + s[3].e * K3 + s[4].e * K4 + s[5].e * K5 + s[6].e * K6 + s[7].e * K7);
        const Real y4 = y5 - err;

        const Real scale = std::max(rtol * (abs_value(y4) + abs_value(y)) / 2 + atol, eps);
        const Real E = abs_value(err) / scale;

        Real h_new = 0;
        if (E <= 1) {
            ++counts.accepted;
            K1 = K7;
            y = y4;
            t = t + h;
            accept_point(t, y);
            if (calc_status != numeric::status_ok) return;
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
                calc_status = numeric::status_step_too_small;
                return;
            }
            if (abs_value(h_new) < h_min) h_new = dir * h_min;
            rejected = true;
        }
        h = h_new;
    }
}

void trace_from_cell(int16_t i, int16_t j) {
    const PlotRange& r = tracing.range;
    const Real t0 = r.t_min + (i - 0.5L) * tracing.hx;
    const Real y0 = r.y_min + (j - 0.5L) * tracing.hy;
    if (cell_is_marked(t0, y0, tracing.hx, tracing.hy)) {
        ++counts.cells_skipped;
        return;
    }
    for (const Real target : {r.t_max, r.t_min}) {
        Real t = t0, y = y0, h = tracing.h_max;
        bool first = true;
        trace_curve(t, h, y, target, trace_h_min, tracing.h_max, trace_rtol, trace_atol, first, numeric::eval_rhs,
                    tracing.eps);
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
    tracing.eps = machine_epsilon();
    tracing.w = w;
    tracing.area = area;
    tracing.range = platform::checked_at(numeric::plot_ranges, w);
    tracing.colour = colour;
    const Real t_length = tracing.range.t_max - tracing.range.t_min;
    tracing.h_max = t_length / steps_per_width;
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
    show_graphic_keybar(9, false);
    draw_title_bar(numeric::equation_label(k), platform::default_font, 1, platform::empty_fill, 7, white, white,
                   plot_top);

    const bool has_exact = k <= numeric::ivp_count;
    const std::string_view exact_text = has_exact ? numeric::exact_label(k) : std::string_view();
    const int16_t mode = textui::monochrome ? 1 : 0;
    PlotArea& area = detail::state.plot_areas[1];
    draw_plot_frame(true, true, false, true, detail::state.panel_fracs[1], range, plot_colors, area,
                    detail::state.axis_nx[1], false, detail::state.axis_ny[1], false, false,
                    detail::state.axis_left_edge[1], has_exact, exact_text, "t", "y", mode);
    area.clip = true;

    trace_family(1, area, k, solution_colours[5]);
    if (calc_status == numeric::status_escape) return;

    // On a monochrome display grid and family share colour 7: axes go on top.
    if (textui::monochrome) {
        full_screen_viewport();
        draw_plot_frame(true, true, false, true, detail::state.panel_fracs[1], range, plot_colors, area,
                        detail::state.axis_nx[1], false, detail::state.axis_ny[1], false, false,
                        detail::state.axis_left_edge[1], has_exact, exact_text, "t", "y", 2);
    }
    if (has_exact)
        plot_curve(area, range, numeric::exact_solution, numeric::t_start, numeric::t_end, 100, platform::solid_ln,
                   solution_colours[4], platform::thick_width, 0, 0);
}

}  // namespace detail

void family_of_solutions() {
    start_graphics();
    detail::state.window_count = 1;
    layout_windows(1, 2, 1, 0);

    for (;;) {
        detail::family_picture();
        show_graphic_keybar(13, false);
        for (;;) {
            textui::read_key();
            const uint8_t key = textui::key_char;
            if (key == detail::key_space) {
                numeric::problem_index = int16_t(numeric::problem_index % numeric::equation_count + 1);
                break;
            }
            if (key == 'D') {
                print_screen(13);
            } else if (key == detail::key_esc) {
                stop_graphics();
                return;
            }
        }
    }
}

}  // namespace modes

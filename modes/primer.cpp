// The method primer: one method on one initial value problem, stage by stage,
// with the stage's formula page and values in the panel.
#include <cmath>
#include <string>

#include "graphics/plot.h"
#include "graphics/startup.h"
#include "graphics/vports.h"
#include "lang/lang.h"
#include "modes/detail/screens.h"
#include "platform/checked.h"
#include "platform/platform.h"
#include "textui/screen.h"
#include "textui/keys.h"
#include "textui/number_text.h"

namespace modes {

using namespace graphics;
using numeric::calc_status;
using numeric::PlotRange;
using platform::checked_at;

namespace detail {

// clang-format off
//                                 -  Euler  Modyf.  Runge  E-Cauchy  Heun  R-K
constinit const int16_t first_page[7]     = { 0, 24,    20,     16,    12,       7,    1 };
constinit const int16_t last_page[7]      = { 0, 26,    23,     19,    15,       11,   6 };
constinit const int16_t step_limits[7]    = { 0, 16,    16,     8,     8,        8,    8 };
constinit const int16_t slope_divisor_values[7] = { 0, 1,     2,      1,     2,        4,    4 };
// clang-format on

// Filled on every entry of the screen.
constinit int16_t slope_divisors[7] = {};

}  // namespace detail

namespace {

using detail::white;

constexpr int16_t stage_style = platform::dashed_ln;
constexpr int16_t node_colour = white;

// Where a stage's slope line ends: at the node half or a third of the way
// through the step, at its end, or centred on the stage point.
enum class SlopeEnd : int8_t { centred, half, third, full };

constexpr int16_t method_runge = 3;

// clang-format off
// method: stage 1..4 (entry 0 unused)
constexpr SlopeEnd slope_ends[7][5] = {
    {},
    /* Euler        */ {SlopeEnd::centred, SlopeEnd::full},
    /* Modyfikacja  */ {SlopeEnd::centred, SlopeEnd::full,  SlopeEnd::centred},
    /* Runge        */ {SlopeEnd::centred, SlopeEnd::half,  SlopeEnd::full},
    /* Euler-Cauchy */ {SlopeEnd::centred, SlopeEnd::full,  SlopeEnd::centred},
    /* Heun         */ {SlopeEnd::centred, SlopeEnd::third, SlopeEnd::centred, SlopeEnd::centred},
    /* Runge-Kutta  */ {SlopeEnd::centred, SlopeEnd::half,  SlopeEnd::centred, SlopeEnd::full, SlopeEnd::centred},
};
// clang-format on

// State of one pass.
struct Primer {
    int16_t method;
    int16_t stage_no;
    int16_t stage_top, stage_top_start;
    bool pair_open;               // the finished slopes stand two to a row; one waits for its pair
    detail::MethodLayout layout;  // a teacher's method: how its pages fit the panel
    int16_t step;                 // i, the step being shown
    Real t_step;                  // where the step starts
    Real h;
    int16_t poly_style, poly_colour, poly_thickness, stage_colour;
    std::vector<detail::Page> pages;  // a teacher's method: its own pages
};
constinit Primer primer = {};

bool user_method(int16_t m) { return m >= numeric::first_user_method; }

bool compact() { return user_method(primer.method) && primer.layout.compact; }
bool paired() { return user_method(primer.method) && primer.layout.pairs; }

// "  K1 =    3.14159" and "K2 =    2.22144" side by side.
constexpr int16_t paired_width = 34;

// Page 0 is the tableau, 1..s the stages, s + 1 the result.
void draw_method_page(int16_t which, int16_t x, int16_t y, int16_t& y_out) {
    const int16_t m = primer.method;
    if (user_method(m)) {
        detail::draw_lines(primer.pages.at(std::size_t(which)), x, y, y_out);
        return;
    }
    const int16_t page = which > numeric::stage_count(m) ? checked_at(detail::last_page, m)
                                                         : int16_t(checked_at(detail::first_page, m) + which);
    draw_page(page, x, y, y_out);
}

// How far a centred slope line reaches: h over this to each side.
int16_t slope_divisor(int16_t m) {
    if (!user_method(m)) return checked_at(detail::slope_divisors, m);
    const int16_t s = numeric::stage_count(m);
    return int16_t(s == 1 ? 1 : s == 2 ? 2 : 4);
}

// A teacher's stage s draws its slope to the next stage's abscissa when that
// stage moves along this slope alone and further on (the last stage: when
// the result does, short of t + h); otherwise centred on its point. This
// gives the built-in methods' own lines but for Heun's second stage.
Real user_slope_end(int16_t s, Real t, Real h, bool& centred) {
    centred = true;
    const numeric::Tableau& tab =
        numeric::user_catalogue().methods.at(std::size_t(primer.method - numeric::first_user_method)).tableau;
    const int i = s - 1;
    const Real* next = i + 1 < tab.stages ? tab.a[i + 1] : tab.b;
    const int count = i + 1 < tab.stages ? i + 1 : tab.stages;
    for (int j = 0; j < count; ++j)
        if (j != i && next[j] != 0) return 0;
    if (next[i] == 0) return 0;
    const Real c_next = i + 1 < tab.stages ? tab.c[i + 1] : 1;
    const bool further = i + 1 < tab.stages ? c_next > tab.c[i] : tab.c[i] < 1;
    centred = !further;
    return further ? t + c_next * h : 0;
}

const PlotRange& range() { return numeric::plot_ranges[1]; }
const PlotArea& area() { return detail::state.windows[1].area; }

void to_pixel(Real t, Real y, int16_t& px, int16_t& py) {
    const PlotRange& r = range();
    const PlotArea& a = area();
    world_to_pixel(r.t_min, r.t_max, r.y_min, r.y_max, t, y, 0, int16_t(a.x2 - a.x1), int16_t(a.y2 - a.y1), 0, px, py);
}

void polyline_pen() {
    platform::set_color(primer.poly_colour);
    platform::set_line_style(primer.poly_style, 0, primer.poly_thickness);
}

// Space goes on, Esc breaks off (false); other keys are ignored.
bool wait_for_space() {
    for (;;) {
        detail::read_screen_key();
        if (textui::key_char == detail::key_space) {
            ++screen_place.primer_spaces;
            return true;
        }
        if (textui::key_char == detail::key_esc) {
            screen_place.primer_broken = true;
            calc_status = numeric::status_escape;
            return false;
        }
    }
}

void panel_text(int16_t x, int16_t y, int16_t horiz, const std::string& text) {
    platform::move_to(x, y);
    viewport_text(horiz, platform::top_text, text);
}

// One stage: its point, its slope and its panel page; true after Esc. The
// slope runs from the stage point to tau_end, or is centred on the point.
bool show(Real tau, Real v, Real K, Real tau_end, bool centred) {
    ++primer.stage_no;
    const int16_t stage_no = primer.stage_no;

    int16_t sx = 0, sy = 0;
    to_pixel(tau, v, sx, sy);
    platform::set_color(primer.stage_colour);
    platform::set_line_style(platform::solid_ln, 0, platform::norm_width);
    platform::circle(sx, sy, 3);
    polyline_pen();

    const Real d = primer.h / slope_divisor(primer.method);
    int16_t ax = 0, ay = 0, bx = 0, by = 0;
    if (centred) {
        to_pixel(tau - d, v - K * d, ax, ay);
        to_pixel(tau + d, K * d + v, bx, by);
    } else {
        to_pixel(tau, v, ax, ay);
        to_pixel(tau_end, (tau_end - tau) * K + v, bx, by);
    }
    platform::set_color(detail::black);
    platform::set_line_style(platform::solid_ln, 0, platform::thick_width);
    platform::line(ax, ay, bx, by);
    platform::set_color(primer.stage_colour);
    platform::set_line_style(stage_style, 0, platform::norm_width);
    platform::line(ax, ay, bx, by);
    polyline_pen();

    detail::full_screen_viewport();
    platform::set_color(white);
    const std::string stage = std::to_string(stage_no);
    const std::string header = step_count > 1 ? std::string(lang::tr(" Krok ")) + std::to_string(primer.step) +
                                                    std::string(lang::tr(" Etap ")) + stage
                                              : std::string(lang::tr("   Etap ")) + stage;
    platform::set_fill_style(platform::empty_fill, detail::black);
    const int16_t top = int16_t(primer.stage_top + (primer.pair_open ? line_h : 0));
    platform::bar(detail::state.panel_left, top, detail::state.panel_right, detail::state.panel_bottom);
    panel_text(detail::state.panel_left, int16_t(top + line_h), platform::left_text, header);

    detail::state.panel_y = int16_t(top + 2 * line_h);
    draw_method_page(stage_no, detail::state.panel_left, detail::state.panel_y, detail::state.panel_y);
    bool exponent = false;
    const char* p = stage_no == 1 ? " " : "arg";
    const char* q = stage_no == 1 ? "" : "  ";
    const std::string t_text = std::string(p) + "t = " + textui::short_number_text(tau, 10, exponent);
    const std::string y_text = std::string(p) + "y = " + textui::short_number_text(v, 10, exponent);
    const std::string k_value = textui::short_number_text(K, 10, exponent);
    panel_text(detail::state.panel_left, detail::state.panel_y, platform::left_text, t_text);
    panel_text(detail::state.panel_left, int16_t(detail::state.panel_y + line_h), platform::left_text, y_text);
    panel_text(detail::state.panel_left, int16_t(detail::state.panel_y + 2 * line_h), platform::left_text,
               std::string(q) + "K" + stage + " = " + k_value);
    // The labels as the panel writes them: t, argt, K2.
    const int16_t step = int16_t(primer.step > 0 ? primer.step : 1);
    detail::keep_listed_slopes(step, stage_no);
    const std::string arg = stage_no == 1 ? "" : p;
    detail::note_number({1, primer.method, step_count, step, stage_no, arg + "t", t_text.substr(t_text.find('=') + 1)});
    detail::note_number({1, primer.method, step_count, step, stage_no, arg + "y", y_text.substr(y_text.find('=') + 1)});
    detail::note_number({1, primer.method, step_count, step, stage_no, "K" + stage, k_value});
    detail::state.panel_y = int16_t(detail::state.panel_y + 3 * line_h);

    const bool escape = !wait_for_space();

    // Finished stages stay listed one per line above the next header.
    if (stage_no < numeric::stage_count(primer.method)) {
        // Where the panel is short of rows they stand two to a row.
        const bool pairs = paired();
        const std::string listed = "  K" + stage + " = " + k_value;
        if (pairs && primer.pair_open) {
            panel_text(int16_t(detail::state.panel_left + platform::text_width(listed + "  ")), primer.stage_top,
                       platform::left_text, listed.substr(2));
            primer.pair_open = false;
        } else {
            panel_text(detail::state.panel_left, primer.stage_top, platform::left_text, listed);
            primer.pair_open = pairs;
        }
        if (!primer.pair_open) primer.stage_top = int16_t(primer.stage_top + line_h);
        const int16_t below = int16_t(primer.stage_top + (primer.pair_open ? line_h : 0));
        platform::set_fill_style(platform::empty_fill, detail::black);
        platform::bar(detail::state.panel_left, below, detail::state.panel_right, detail::state.panel_y);
    }
    detail::area_viewport(area());
    return escape;
}

// The stages of a step as runge_kutta_step evaluates them; false after Esc
// breaks the step off.
bool show_stage(int16_t s, Real tau, Real v, Real K) {
    if (calc_status == numeric::status_fault) return false;
    const Real h = primer.h;
    const Real t = primer.t_step;
    if (user_method(primer.method)) {
        bool centred = true;
        const Real tau_end = user_slope_end(s, t, h, centred);
        return !show(tau, v, K, tau_end, centred);
    }
    Real tau_end = 0;
    const SlopeEnd end = checked_at(slope_ends, primer.method)[platform::checked<int16_t>(s, 1, 4)];
    switch (end) {
        case SlopeEnd::half: {
            const Real h2 = h / 2;
            tau_end = t + h2;
            break;
        }
        case SlopeEnd::third: {
            const Real h3 = h / 3;
            tau_end = t + h3;
            break;
        }
        case SlopeEnd::full:
            tau_end = t + h;
            break;
        case SlopeEnd::centred:
            break;
    }
    // A stage that only feeds a later one shows its slope centred on it. So
    // does Runge's first stage with one step when its midpoint is t = 0 (the
    // step of problem B): a node at t = 0 elsewhere is only a node.
    const bool centred =
        end == SlopeEnd::centred || (primer.method == method_runge && step_count == 1 && s == 1 && tau_end == 0);
    return !show(tau, v, K, tau_end, centred);
}

void result_page() {
    detail::full_screen_viewport();
    platform::set_fill_style(platform::empty_fill, detail::black);
    platform::bar(detail::state.panel_left, primer.stage_top_start, detail::state.panel_right,
                  detail::state.panel_bottom);
    int16_t row = 0;
    draw_method_page(int16_t(numeric::stage_count(primer.method) + 1), detail::state.panel_left, primer.stage_top_start,
                     row);
    const int16_t middle = int16_t(std::nearbyintl((detail::state.panel_left + detail::state.panel_right) / 2.0L));
    bool exponent = false;
    platform::set_color(white);
    panel_text(middle, row, platform::center_text, "t = " + textui::short_number_text(numeric::last_t, 10, exponent));
    panel_text(middle, int16_t(row + line_h), platform::center_text,
               "y = " + textui::short_number_text(numeric::last_y, 10, exponent));

    // The error bar at last_t from the numerical to the exact value.
    const numeric::TrueSolution truth = numeric::true_solution(numeric::problem_index);
    const bool exact = numeric::has_true_solution(numeric::problem_index);
    if (exact) {
        numeric::source_start = true;
        plot_curve(area(), range(), numeric::end_error_source, numeric::t_start, numeric::t_end, 1, platform::solid_ln,
                   solution_colours[2], platform::thick_width, detail::state.mark_nodes, node_colour);
    }

    detail::full_screen_viewport();
    platform::set_color(white);
    const std::string_view legend = truth == numeric::TrueSolution::reference      ? N_("Blad = y - yodn")
                                    : truth == numeric::TrueSolution::no_reference ? N_("Brak yodn")
                                                                                   : N_("Blad = y - ydokl");
    panel_text(middle, int16_t(row + 3 * line_h), platform::center_text, std::string(lang::tr(legend)));
    Real t_exact = 0, y_exact = 0;
    if (exact) numeric::exact_solution(numeric::last_t, t_exact, y_exact, false);
    bool error_exponent = false;
    const std::string error =
        exact ? textui::short_number_text(numeric::last_y - y_exact, 10, error_exponent) : detail::no_error;
    panel_text(middle, int16_t(row + 5 * line_h), platform::center_text, error);

    // The step's end, with no stage of its own; the result page covers the
    // stages' values.
    bool value_exponent = false;
    const int16_t m = primer.method;
    const int16_t step = primer.step;
    detail::forget_window_numbers(1);
    detail::note_number(
        {1, m, step_count, step, 0, "t", textui::short_number_text(numeric::last_t, 10, value_exponent)});
    detail::note_number(
        {1, m, step_count, step, 0, "y", textui::short_number_text(numeric::last_y, 10, value_exponent)});
    detail::note_number({1, m, step_count, step, 0, std::string(lang::tr(legend)), error});
}

void animation() {
    primer.stage_top_start = primer.stage_top;
    const Real t0 = numeric::t_start;
    const Real T = numeric::t_end;
    const int16_t N = step_count;
    const Real h = (T - t0) / N;
    primer.h = h;
    if (!wait_for_space()) return;

    Real t = t0;
    Real y = numeric::start_value();
    numeric::last_t = t;
    numeric::last_y = y;
    int16_t px = 0, py = 0;
    for (int16_t i = 1; i <= N; ++i) {
        primer.step = i;
        detail::area_viewport(area());
        if (i == 1) to_pixel(t, y, px, py);
        // Every node gets its circle, whatever detail::state.mark_nodes says.
        platform::set_color(node_colour);
        platform::set_line_style(platform::solid_ln, 0, platform::norm_width);
        platform::circle(px, py, 4);
        polyline_pen();

        primer.stage_no = 0;
        primer.stage_top = primer.stage_top_start;
        primer.pair_open = false;
        primer.t_step = t;
        numeric::runge_kutta_step(primer.method, t, y, h, show_stage);
        if (detail::stopped()) return;
        numeric::last_t = t;
        numeric::last_y = y;

        int16_t qx = 0, qy = 0;
        to_pixel(t, y, qx, qy);
        if (N < 20) {
            const int16_t d = primer.poly_thickness == 1 ? 1 : 2;
            platform::set_color(detail::black);
            platform::set_line_style(platform::solid_ln, 0, platform::norm_width);
            platform::line(int16_t(px + d), int16_t(py + d), int16_t(qx + d), int16_t(qy + d));
            platform::line(int16_t(px - d), int16_t(py - d), int16_t(qx - d), int16_t(qy - d));
        }
        polyline_pen();
        platform::line(px, py, qx, qy);
        px = qx;
        py = qy;

        result_page();
        if (detail::stopped() || (i < N && !wait_for_space())) return;
    }
}

}  // namespace

namespace detail {

void primer_pass() {
    detail::begin_numbers(step_count);
    calc_status = numeric::status_ok;
    screen_place.primer_spaces = 0;
    screen_place.primer_broken = false;
    detail::state.mark_nodes = step_count <= 30 ? 1 : 0;
    const int16_t m = numeric::method_index;
    primer.method = m;
    primer.pages.clear();
    if (user_method(m)) {
        const numeric::UserMethod& method =
            numeric::user_catalogue().methods.at(std::size_t(m - numeric::first_user_method));
        primer.layout = user_method_layout(method);
        primer.pages = user_method_pages(method);
        // Two listed slopes to a row need the room of both.
        layout_windows_for(1, primer.pages, primer.layout.pairs ? paired_width : 17);
    } else {
        layout_windows(1, checked_at(first_page, m), checked_at(last_page, m), 17);
    }
    numeric::set_problem_window(numeric::problem_index, numeric::plot_ranges[1]);
    // Stage values enter the window too, so that every stage point shows.
    numeric::track_stages = true;
    numeric::integrate_range(numeric::problem_index, 1, m, step_count);
    if (detail::stopped()) return;

    full_screen_viewport();
    show_graphic_keybar(graphic_bar_computing, false);
    const std::string_view label = numeric::equation_label(numeric::problem_index);
    draw_title_bar(label, platform::default_font, 1, platform::empty_fill, 7, white, white, plot_top,
                   detail::formula_cut(label));
    const std::string_view method = lang::tr(numeric::method_name(m));
    const std::string title = std::string(method) + "  -  " + steps_text();
    detail::draw_window_frame(1, true, title,
                              textui::monochrome ? graphics::FrameLayer::box : graphics::FrameLayer::whole,
                              detail::method_cut(0, method));
    detail::state.windows[1].area.clip = true;

    open_panel();
    draw_method_page(0, detail::state.panel_left, detail::state.panel_y, detail::state.panel_y);
    // Compact pages start their list right under the tableau.
    primer.stage_top = int16_t(detail::state.panel_y + (compact() ? 0 : line_h));

    trace_family(1, detail::state.windows[1].area, numeric::problem_index, solution_colours[5]);
    if (calc_status == numeric::status_escape) return;
    if (textui::monochrome) {
        full_screen_viewport();
        detail::draw_window_frame(1, true, title, FrameLayer::grid, detail::method_cut(0, method));
    }

    show_graphic_keybar(graphic_bar_stage, false);
    if (numeric::has_true_solution(numeric::problem_index))
        plot_curve(detail::state.windows[1].area, numeric::plot_ranges[1], numeric::exact_solution, numeric::t_start,
                   numeric::t_end, 100, platform::solid_ln, solution_colours[4], platform::thick_width, 0, 0);
    if (detail::stopped()) return;

    primer.poly_style = platform::solid_ln;
    primer.poly_colour = solution_colours[3];
    primer.poly_thickness = platform::thick_width;
    primer.stage_colour = solution_colours[1];
    animation();
}

}  // namespace detail

int16_t primer_step_limit(int16_t m) {
    if (!user_method(m)) return checked_at(detail::step_limits, m);
    return numeric::stage_count(m) == 1 ? 16 : 8;
}

void method_primer() {
    const detail::LessonTraps traps;
    start_graphics();
    for (int m = 0; m < 7; ++m) detail::slope_divisors[m] = detail::slope_divisor_values[m];

    for (;;) {
        detail::primer_pass();
        if (detail::report_lesson_fault()) return;
        if (detail::step_key_loop(graphic_bar_steps) == detail::StepKey::leave) return;
        next_step_count(primer_step_limit(numeric::method_index));
    }
}

}  // namespace modes

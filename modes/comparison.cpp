// The method comparison: one initial value problem, four methods side by side
// with their errors; and the node plotter it shares with the step-length screen.
#include <cmath>
#include <string>

#include "graphics/plot.h"
#include "graphics/startup.h"
#include "lang/lang.h"
#include "modes/detail/screens.h"
#include "platform/checked.h"
#include "platform/platform.h"
#include "textui/keys.h"
#include "textui/number_text.h"

namespace modes {

using namespace graphics;
using numeric::calc_status;
using numeric::PlotRange;
using numeric::PointSource;
using platform::checked_at;

// clang-format off
//                                        window 1  2  3  4
constinit const int16_t methods_order_1_to_4[4] = { 1, 3, 5, 6 };  // Euler, Runge, Heun, Runge-Kutta
constinit const int16_t methods_order_1_to_2[4] = { 1, 2, 3, 4 };  // Euler, Modyfikacja, Runge, Euler-Cauchy
// clang-format on

void init_comparison_windows() {
    plot_top = 0;
    keybar_height = 0;
    keybar_reserved = true;
    for (int w = 1; w <= 4; ++w) detail::state.windows[w].axes = AxisState{1, 1, 0};
    screen_place = ScreenPlace{};
}

WindowErrors plot_nodes(const PlotArea& area, const PlotRange& range, PointSource source, PointSource reference,
                        Real t_from, Real t_to, int16_t n, const LineLook& look) {
    const auto [style, colour, thickness, marks, mark_colour] = look;
    const Real h = (t_to - t_from) / n;
    detail::area_viewport(area);
    platform::set_color(colour);
    platform::set_line_style(style, 0, thickness);

    // The largest error so far and its node, handed out at the end: an
    // extended real stored at each node is dear, and the node's t is worked
    // out again from it.
    Real last_diff = 0;
    Real last_value = 0;
    Real largest_diff = 0;
    int node_of_max = -1;
    const auto measured = [&] {
        return WindowErrors{.end_error = last_diff,
                            .max_error = largest_diff,
                            .t_of_max = node_of_max < 0 ? t_from : t_from + node_of_max * h,
                            .end_value = last_value};
    };
    bool first = true;
    const int16_t width_px = int16_t(area.x2 - area.x1);
    const int16_t height_px = int16_t(area.y2 - area.y1);
    // The black flanks must clear a thick polyline too.
    const int16_t d = thickness == 1 ? 1 : 2;
    int16_t qx = 0;
    int16_t qy = 0;
    const PixelMap map = pixel_map(range.t_min, range.t_max, range.y_min, range.y_max, 0, width_px, height_px, 0);
    // Many steps fall on the pixel of the step before. A plain line from it
    // back onto it would set that pixel again to the colour it already has,
    // the last line's end; only flanks, marks, a thick or a dashed line draw
    // more than that one pixel or may have drawn over it.
    const bool plain = n >= 20 && marks != 1 && style == platform::solid_ln && thickness == platform::norm_width;

    for (int i = 0; i <= n; ++i) {
        if (textui::check_escape()) return measured();
        const bool edge = first || i == n;
        // From i, not by accumulation: the last node lands on t_to.
        const Real t = t_from + i * h;
        // A source may leave a value it has not got; that reads as 0.
        Real p[4] = {};
        Real &x = p[0], &y = p[1], &x_ref = p[2], &y_ref = p[3];
        source(t, x, y, edge);
        reference(t, x_ref, y_ref, edge);
        if (numeric::calc_status == numeric::status_fault) return measured();
        const Real diff = y - y_ref;
        last_diff = diff;
        last_value = y;
        if (std::fabs(diff) > std::fabs(largest_diff)) {
            largest_diff = diff;
            node_of_max = i;
        }

        int16_t px = 0, py = 0;
        map_to_pixel(map, x, y, px, py);
        if (first) {
            platform::put_pixel(px, py, colour);
            first = false;
        } else {
            if (n < 20) {
                // Flanking lines cut the segment free from the curve beneath.
                platform::set_color(detail::black);
                platform::set_line_style(platform::solid_ln, 0, platform::norm_width);
                platform::line(int16_t(qx + d), int16_t(qy + d), int16_t(px + d), int16_t(py + d));
                platform::line(int16_t(qx - d), int16_t(qy - d), int16_t(px - d), int16_t(py - d));
                platform::set_color(colour);
                platform::set_line_style(style, 0, thickness);
            }
            if (!plain || px != qx || py != qy) platform::line(qx, qy, px, py);
        }
        qx = px;
        qy = py;

        if (marks == 1) {
            platform::set_color(mark_colour);
            platform::set_line_style(platform::solid_ln, 0, platform::norm_width);
            platform::circle(px, py, 4);
            platform::set_color(colour);
            platform::set_line_style(style, 0, thickness);
        }
    }
    return measured();
}

namespace detail {

bool draw_solution_window(int16_t k, const std::string& title, WindowErrors& errors, graphics::TitleCut cut) {
    PlotArea& area = checked_at(detail::state.windows, k).area;
    const PlotRange& range = numeric::plot_ranges[k];
    draw_window_frame(k, true, title, FrameLayer::whole, cut);
    area.clip = true;

    if (numeric::has_true_solution(numeric::problem_index))
        plot_curve(area, range, numeric::exact_solution, numeric::t_start, numeric::t_end, 100, platform::solid_ln,
                   solution_colours[4], platform::thick_width, 0, 0);
    if (calc_status == numeric::status_fault) return false;

    numeric::source_start = true;
    errors = plot_nodes(area, range, numeric::numeric_source, numeric::exact_solution, numeric::t_start, numeric::t_end,
                        step_count,
                        {.style = platform::solid_ln,
                         .colour = solution_colours[3],
                         .thickness = platform::norm_width,
                         .marks = detail::state.mark_nodes,
                         .mark_colour = white});
    return !stopped();
}

std::string error_text(Real v, int16_t width, bool wide) {
    if (!numeric::has_true_solution(numeric::problem_index)) return no_error;
    // Each value picks its own notation.
    bool exponent = false;
    return wide ? textui::number_text(v, width, exponent) : textui::short_number_text(v, width, exponent);
}

void clear_window_errors(int16_t x, int16_t end_row, int16_t max_row, int16_t h) {
    platform::set_fill_style(platform::empty_fill, black);
    platform::bar(x, end_row, detail::state.panel_right, int16_t(end_row + h - 1));
    platform::bar(x, max_row, detail::state.panel_right, int16_t(max_row + 2 * h - 1));
    platform::set_color(white);
}

void write_window_errors(int16_t k, const WindowErrors& errors, int16_t x, int16_t end_row, int16_t max_row, int16_t h,
                         bool clear) {
    if (clear) clear_window_errors(x, end_row, max_row, h);
    const std::string number = std::to_string(k);
    // Without a reference the end value stands where its error would.
    bool exponent = false;
    const bool values = numeric::true_solution(numeric::problem_index) == numeric::TrueSolution::no_reference;
    const std::string end =
        values ? textui::number_text(errors.end_value, 12, exponent) : error_text(errors.end_error, 12, true);
    const std::string t_of_max = error_text(errors.t_of_max, 10, false);
    const std::string max_error = error_text(errors.max_error, 10, false);
    platform::out_text_xy(x, end_row, number + ". " + end);
    platform::out_text_xy(x, max_row, number + ". t " + t_of_max);
    platform::out_text_xy(x, int16_t(max_row + h), "  dy " + max_error);

    forget_window_numbers(k);
    const int16_t m = numeric::method_index;
    const std::string_view end_label = values ? N_("wartosc w punkcie koncowym") : N_("blad w punkcie koncowym");
    note_number({k, m, step_count, 0, 0, std::string(lang::tr(end_label)), end});
    note_number({k, m, step_count, 0, 0, std::string(lang::tr("t najwiekszego bledu w wezlach")), t_of_max});
    note_number({k, m, step_count, 0, 0, std::string(lang::tr("najwiekszy blad w wezlach")), max_error});
}

void draw_end_error_bar(int16_t k) {
    if (!numeric::has_true_solution(numeric::problem_index)) return;
    // After the numerical pass the end-error source gives the two end values.
    numeric::source_start = true;
    plot_nodes(checked_at(detail::state.windows, k).area, numeric::plot_ranges[k], numeric::end_error_source,
               numeric::exact_solution, numeric::t_start, numeric::t_end, 1,
               {.style = platform::solid_ln,
                .colour = solution_colours[2],
                .thickness = platform::thick_width,
                .marks = detail::state.mark_nodes,
                .mark_colour = white});
}

namespace {

void draw_pass(const int16_t methods[4], int16_t panel_page) {
    begin_numbers(step_count);
    detail::state.mark_nodes = step_count <= 20 ? 1 : 0;
    numeric::set_problem_window(numeric::problem_index, numeric::plot_ranges[1]);
    for (int w = 2; w <= 4; ++w) numeric::plot_ranges[w] = numeric::plot_ranges[1];
    // All four windows integrate over the same nodes.
    numeric::share_evaluations(numeric::t_start, numeric::t_end, step_count);

    full_screen_viewport();
    show_graphic_keybar(graphic_bar_steps, false);
    const std::string_view label = numeric::equation_label(numeric::problem_index);
    const std::string title = std::string(label) + "  -  " + steps_text();
    draw_title_bar(title, platform::default_font, 1, platform::empty_fill, 7, white, white, plot_top,
                   formula_cut(label));

    open_panel();
    const int16_t x0 = detail::state.panel_left;
    const int16_t y0 = detail::state.panel_top;
    const int16_t h = line_h;
    draw_page(panel_page, x0, y0, detail::state.panel_y);

    for (int16_t k = 1; k <= 4; ++k) {
        full_screen_viewport();
        calc_status = numeric::status_ok;
        numeric::method_index = methods[k - 1];
        if (step_count > 1) show_graphic_keybar(graphic_bar_computing, false);

        numeric::integrate_range(numeric::problem_index, k, numeric::method_index, step_count);
        if (detail::stopped()) return;

        const std::string number = std::to_string(k) + ".  ";
        const std::string_view method = lang::tr(numeric::method_name(numeric::method_index));
        WindowErrors errors{};
        if (!draw_solution_window(k, number + std::string(method), errors, method_cut(number.size(), method))) return;

        full_screen_viewport();
        if (step_count > 1) show_graphic_keybar(graphic_bar_steps, false);
        platform::set_color(white);
        platform::set_text_style(platform::default_font, platform::horiz_dir, 1);
        platform::set_text_justify(platform::left_text, platform::top_text);
        write_window_errors(k, errors, x0, int16_t(y0 + (4 + k) * h), int16_t(y0 + (13 + 2 * k) * h), h, false);

        draw_end_error_bar(k);
        if (detail::stopped()) return;
    }
}

}  // namespace

void comparison_pass(const int16_t methods[4], int16_t panel_page) {
    draw_pass(methods, panel_page);
    numeric::stop_sharing();
}

}  // namespace detail

void compare_methods(const int16_t methods[4], int16_t panel_page) {
    const detail::LessonTraps traps;
    start_graphics();
    calc_status = numeric::status_ok;
    numeric::track_stages = false;
    layout_windows(4, panel_page, panel_page, 15);
    step_count = 1;

    for (;;) {
        detail::comparison_pass(methods, panel_page);
        if (detail::report_lesson_fault()) return;
        if (detail::step_key_loop(graphic_bar_steps_help) == detail::StepKey::leave) return;
        next_step_count(16384);
    }
}

}  // namespace modes

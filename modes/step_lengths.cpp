// The step-length comparison: one method on one problem in four windows that
// differ in the number of steps; each key press replaces one window.
#include <string>

#include "graphics/plot.h"
#include "graphics/startup.h"
#include "lang/lang.h"
#include "modes/detail/screens.h"
#include "platform/checked.h"
#include "platform/platform.h"
#include "textui/number_text.h"

namespace modes {

using namespace graphics;
using numeric::calc_status;

namespace {

// Panel positions of one visit.
struct Visit {
    int16_t x0, y0, h;
    int16_t r1, r2;  // rows of the end errors and of the largest errors
};
constinit Visit visit = {};

}  // namespace

namespace detail {
namespace {

void draw_window(int16_t k) {
    full_screen_viewport();
    calc_status = numeric::status_ok;
    if (step_count > 1) show_graphic_keybar(graphic_bar_computing, false);

    numeric::integrate_range(numeric::problem_index, k, numeric::method_index, step_count);
    if (stopped()) return;
    // The pictures say the count the window drawn last shows.
    name_shown(step_count);

    const std::string number = std::to_string(k);
    const std::string title = number + std::string(lang::tr(".  Liczba krokow = ")) + std::to_string(step_count);
    WindowErrors errors{};
    const bool drawn = draw_solution_window(k, title, errors);

    full_screen_viewport();
    const int16_t h = visit.h;
    const int16_t end_row = int16_t(visit.r1 + (k - 1) * h), max_row = int16_t(visit.r2 + 2 * (k - 1) * h);
    // Broken off, the window has its new title already: the numbers of its
    // earlier count must not stand under it.
    if (!drawn) {
        clear_window_errors(visit.x0, end_row, max_row, h);
        forget_window_numbers(k);
        return;
    }
    if (step_count > 1) show_graphic_keybar(graphic_bar_computing, false);
    platform::set_color(white);
    platform::set_text_style(platform::default_font, platform::horiz_dir, 1);
    platform::set_text_justify(platform::left_text, platform::top_text);
    write_window_errors(k, errors, visit.x0, end_row, max_row, h, true);

    draw_end_error_bar(k);
}

}  // namespace

void draw_step_window(int16_t k) {
    platform::checked_at(screen_place.window_steps, k) = step_count;
    numeric::share_evaluations(numeric::t_start, numeric::t_end, step_count);
    draw_window(k);
    numeric::stop_sharing();
}

void step_lengths_entry(int16_t panel_page) {
    begin_numbers(0);
    calc_status = numeric::status_ok;
    numeric::track_stages = false;
    layout_windows(4, panel_page, panel_page, 15);

    numeric::set_problem_window(numeric::problem_index, numeric::plot_ranges[1]);
    for (int w = 2; w <= 4; ++w) numeric::plot_ranges[w] = numeric::plot_ranges[1];

    full_screen_viewport();
    show_graphic_keybar(graphic_bar_steps, false);
    // J and M have shortened texts, without the dash, so that the title fits.
    const int16_t k = numeric::problem_index;
    const std::string_view label = numeric::short_label(k);
    std::string title = std::string(label);
    title += lang::tr((k == 10 || k == 13) ? N_("  metoda: ") : N_("  -  metoda: "));
    title += lang::tr(numeric::method_name(numeric::method_index));
    draw_title_bar(title, platform::default_font, 1, platform::empty_fill, 7, white, white, plot_top,
                   formula_cut(label));

    open_panel();
    visit.x0 = detail::state.panel_left;
    visit.y0 = detail::state.panel_top;
    visit.h = line_h;
    visit.r1 = int16_t(visit.y0 + 5 * visit.h);
    visit.r2 = int16_t(visit.y0 + 15 * visit.h);
    draw_page(panel_page, visit.x0, visit.y0, detail::state.panel_y);

    for (int16_t w = 1; w <= 4; ++w) {
        step_count = w == 1 ? int16_t(1) : int16_t(step_count + step_count);
        detail::state.mark_nodes = 1;
        draw_step_window(w);
        if (stopped()) break;
    }
}

}  // namespace detail

void compare_step_lengths(int16_t panel_page) {
    const detail::LessonTraps traps;
    start_graphics();
    screen_place.next_window = 0;
    detail::step_lengths_entry(panel_page);
    if (detail::report_lesson_fault()) return;

    // The turn lives where the key script that leads back reads it.
    int16_t& next_window = screen_place.next_window;
    while (detail::step_key_loop(graphic_bar_steps) == detail::StepKey::change_steps) {
        next_step_count(16384);
        detail::state.mark_nodes = step_count <= 20 ? 1 : 0;
        next_window = int16_t((next_window + 1) % 5);
        if (next_window == 0) next_window = 1;
        // A fresh range: the window must not keep the one of its earlier count.
        numeric::set_problem_window(numeric::problem_index, numeric::plot_ranges[next_window]);
        detail::draw_step_window(next_window);
        if (detail::report_lesson_fault()) return;
    }
}

}  // namespace modes

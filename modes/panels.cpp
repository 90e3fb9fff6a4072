// The screen design shared by the teaching screens: plot windows on the left,
// a text panel on the right as wide as the pages shown in it.
#include <cmath>
#include <string>

#include "graphics/plot.h"
#include "graphics/startup.h"
#include "graphics/vports.h"
#include "lang/lang.h"
#include "modes/detail/screens.h"
#include "platform/checked.h"
#include "platform/platform.h"
#include "textui/twindows.h"
#include "textui/keys.h"

namespace modes {

using namespace graphics;

// The primer divides the time interval by this count, so it must never be 0; next_step_count
// brings it back to 1 when it passes its limit.
constinit int16_t step_count = 1;
// The primer draws stages in entry 1, the error bar in 2, the polyline in 3, the exact curve in 4
// and the solution family in 5.
constinit int16_t solution_colours[6] = {};
constinit ScreenPlace screen_place = {};

namespace detail {

constinit ModuleState state{};

void full_screen_viewport() { platform::set_viewport(0, 0, scr_max_x, scr_max_y, true); }

// Plot drawing is relative to the area's corner, while panel drawing uses screen coordinates and
// needs full_screen_viewport first.
void area_viewport(const PlotArea& area) { platform::set_viewport(area.x1, area.y1, area.x2, area.y2, area.clip); }

void draw_window_frame(int16_t w, bool title_box, std::string_view title, FrameLayer layer, TitleCut cut) {
    PlotWindow& window = platform::checked_at(state.windows, w);
    draw_plot_frame(window.frac, numeric::plot_ranges[w], plot_colors,
                    {.title_box = title_box, .title = title, .title_cut = cut, .layer = layer}, window.area,
                    window.axes);
}

TitleCut method_cut(std::size_t at, std::string_view method_title) {
    // Offsets count in the whole title, where the method name starts at `at`. The last " (" ends
    // the range: "Heun (3)" at 0 gives {0, 4}.
    const std::size_t bracket = method_title.rfind(" (");
    return {at, at + (bracket == std::string_view::npos ? method_title.size() : bracket)};
}

graphics::TitleCut formula_cut(std::string_view label) {
    // For "y' = t + y" the '=' is at 3 and the right-hand side starts at 5, giving {5, 10}. A
    // label without y' gives an empty range at its end.
    std::size_t from = label.find("y'");
    if (from == std::string_view::npos) return {label.size(), label.size()};
    from = label.find('=', from);
    from = from == std::string_view::npos ? label.size() : label.find_first_not_of(' ', from + 1);
    // When only blanks follow the '=', the search returns npos; the minimum turns that into an
    // empty range at the end.
    return {std::min(from, label.size()), label.size()};
}

void read_screen_key() {
    textui::read_key();
    // A mouse click counts as Space, so clicking also moves the primer on, since its waiting loop
    // reads keys here too.
    if (textui::key_clicked) textui::key_char = key_space;
}

StepKey step_key_loop(int16_t print_bar) {
    for (;;) {
        // A pass broken off by Esc can leave a plot area as the viewport, so it is reset before
        // the key bar is drawn.
        full_screen_viewport();
        show_graphic_keybar(graphic_bar_steps, false);
        read_screen_key();
        const uint8_t key = textui::key_char;
        // Both keys return the same result, but key_char still holds which one it was.
        // next_step_count reads it, so no other key may be read in between.
        if (key == key_space || key == key_enter) return StepKey::change_steps;
        if (key == 'D') {
            print_screen(print_bar);
        } else if (key == key_esc) {
            // Graphics are closed here, so a caller that gets `leave` has only to return.
            stop_graphics();
            return StepKey::leave;
        }
    }
}

}  // namespace detail

namespace {

int16_t round_px(Real x) { return static_cast<int16_t>(std::nearbyintl(x)); }

}  // namespace

// Fractions grow downwards, so `lower` is the larger number. With lower 0.5 and upper 0 the margin
// is 0.005 and the window spans 0.005 to 0.495.
void set_window_frac(int16_t w, Real left, Real right, Real lower, Real upper) {
    // A margin of 1 % of the height keeps neighbouring windows apart.
    const Real margin = 0.01L * (lower - upper);
    platform::checked_at(detail::state.windows, w).frac = PanelFrac{left, right, lower - margin, upper + margin};
}

namespace {

// The panel is as wide as the widest line of its pages.
void layout_for(int16_t count, const std::string& widest) {
    const std::size_t width = widest.size();
    // With no text and no minimum width no room is kept for a panel, and the plots reach to
    // frac_high.
    if (width == 0) {
        detail::state.panel_fraction = frac_high;
    } else {
        // The width is measured in the current text style, so the style has to be set first.
        platform::set_text_style(platform::default_font, platform::horiz_dir, 1);
        // Three characters more than the widest line.
        const int w = platform::text_width(widest) + 6 * half_char_w;
        // The panel ends at 0.99 of the screen, as in open_panel. Text and padding taking a
        // quarter of the width put its left edge at 0.74.
        detail::state.panel_fraction = 0.99L - Real(w) / Real(scr_max_x);
    }

    // One window takes the full height; any other count sets up all four, numbered left to right
    // with the top row first.
    if (count == 1) {
        set_window_frac(1, frac_low, detail::state.panel_fraction, 0.99L, 0.01L);
    } else {
        const Real middle = (frac_low + detail::state.panel_fraction) / 2;
        set_window_frac(1, frac_low, middle, 0.5L, 0);
        set_window_frac(2, middle, detail::state.panel_fraction, 0.5L, 0);
        set_window_frac(3, frac_low, middle, 1, 0.5L);
        set_window_frac(4, middle, detail::state.panel_fraction, 1, 0.5L);
    }
}

void take_wider(const std::string& line, std::string& widest) {
    if (line.size() > widest.size()) widest = line;
}

}  // namespace

void layout_windows(int16_t count, int16_t first, int16_t last, int16_t min_width) {
    // A run of min_width letters is the first candidate, so shorter lines cannot narrow the panel.
    // A minimum of 17 reserves 20 characters with the padding.
    std::string widest(min_width > 0 ? std::size_t(min_width) : 0, 'a');
    std::string line;
    for (int page = first; page <= last; ++page) {
        textui::get_firstline(textui::doc_table(), uint16_t(page), line);
        for (;;) {
            textui::get_nextline(line);
            if (textui::page_end != 0) break;
            take_wider(line, widest);
        }
    }
    layout_for(count, widest);
}

void detail::layout_windows_for(int16_t count, const std::vector<Page>& pages, int16_t min_width) {
    std::string widest(min_width > 0 ? std::size_t(min_width) : 0, 'a');
    for (const Page& page : pages)
        for (std::size_t i = 1; i < page.size(); ++i) take_wider(page[i], widest);
    layout_for(count, widest);
}

// Needs panel_fraction from a layout call. The panel_* bounds it stores are used by the later page
// drawing and clearing, and panel_y starts as the writing row.
void open_panel() {
    detail::full_screen_viewport();
    const int16_t top = int16_t(plot_top + half_char_h);
    const int16_t bottom = int16_t(scr_max_y - keybar_height - half_char_h);
    const int16_t right = int16_t(round_px(scr_max_x * 0.99L) - half_char_w);
    const int16_t left = int16_t(half_char_w + round_px(scr_max_x * detail::state.panel_fraction));

    platform::set_color(detail::white);
    platform::set_line_style(platform::solid_ln, 0, platform::norm_width);
    platform::rectangle(left, top, right, bottom);

    detail::state.panel_top = int16_t(top + half_char_h);
    detail::state.panel_bottom = int16_t(bottom - half_char_h);
    detail::state.panel_right = int16_t(right - char_w);
    detail::state.panel_left = int16_t(left + char_w);
    detail::state.panel_y = detail::state.panel_top;

    // Only the inside is cleared, so the frame just drawn stays.
    platform::set_fill_style(platform::empty_fill, detail::black);
    platform::bar(detail::state.panel_left, detail::state.panel_top, detail::state.panel_right,
                  detail::state.panel_bottom);
}

// y is a copy, so a caller may pass the same variable for y and y_out, as the primer does with
// panel_y.
void detail::draw_lines(const Page& page, int16_t x, int16_t y, int16_t& y_out) {
    detail::full_screen_viewport();
    platform::set_fill_style(platform::empty_fill, detail::black);
    platform::bar(x, y, detail::state.panel_right, detail::state.panel_bottom);
    // As a documentation page: line 0 is not drawn, and the row after the
    // last line is one line further down.
    platform::set_color(detail::white);
    for (std::size_t i = 1; i < page.size(); ++i) {
        // The row advances before drawing, also for empty lines. From y = 100 with line_h 10,
        // three lines stand at 110, 120 and 130, and y_out is 140.
        y = int16_t(y + line_h);
        if (page[i].empty()) continue;
        platform::move_to(x, y);
        viewport_text(platform::left_text, platform::top_text, page[i]);
    }
    y_out = int16_t(y + line_h);
}

namespace {

// clang-format off
// The error legend's lines that name the exact solution: as the page has it,
// for a reference solution, and where there is none (the values instead).
struct TruthLine { std::string_view exact, reference, none; };
constexpr TruthLine truth_lines[] = {
    {"MET.  y-ydokl", NC_("doc page", "MET.  y-yodn"), NC_("doc page", "MET.  y")},
    {"Okno  y-ydokl", NC_("doc page", "Okno  y-yodn"), NC_("doc page", "Okno  y")},
    {" dy = y-ydokl", NC_("doc page", " dy = y-yodn"), NC_("doc page", " brak yodn")},
    {"     BLAD",     "     BLAD",                     NC_("doc page", "   WARTOSC")},
};
// clang-format on

}  // namespace

std::string_view truth_text(std::string_view line) {
    const numeric::TrueSolution truth = numeric::true_solution(numeric::problem_index);
    if (truth != numeric::TrueSolution::reference && truth != numeric::TrueSolution::no_reference) return line;
    for (const TruthLine& l : truth_lines) {
        // The whole line must equal the translated wording, leading blanks included; a line that
        // matches no entry is returned unchanged.
        if (line != lang::trc("doc page", l.exact)) continue;
        return lang::trc("doc page", truth == numeric::TrueSolution::reference ? l.reference : l.none);
    }
    return line;
}

void draw_page(int16_t page, int16_t x, int16_t y, int16_t& y_out) {
    detail::full_screen_viewport();
    std::string line;
    textui::get_firstline(textui::doc_table(), uint16_t(page), line);
    platform::set_fill_style(platform::empty_fill, detail::black);
    platform::bar(x, y, detail::state.panel_right, detail::state.panel_bottom);

    // Line 0 of every page is empty and never drawn.
    platform::set_color(detail::white);
    // The line that arrives together with page_end is still drawn, and y_out is that line's own
    // row, not the one after it.
    do {
        y = int16_t(y + line_h);
        textui::get_nextline(line);
        if (!line.empty()) {
            platform::move_to(x, y);
            viewport_text(platform::left_text, platform::top_text, truth_text(line));
        }
    } while (textui::page_end == 0);
    y_out = y;
}

std::string steps_text() {
    const int n = step_count;
    // This form stays unless a case below replaces it: 1 gives "krok", 3 and 24 give "kroki",
    // while 5, 13 and 21 keep "krokow".
    std::string_view word = N_(" krokow");
    if (n % 10 == 1 && n == 1) word = N_(" krok");
    // English has one plural; in Polish 12..14 and 112..114 take the
    // genitive like 5..9.
    if (!lang::english() && n % 10 >= 2 && n % 10 <= 4 && (n % 100 > 15 || n % 100 < 10)) word = N_(" kroki");
    return std::to_string(n) + std::string(lang::tr(word));
}

// Enter doubles and any other key adds one. With a limit of 8, Enter goes 1, 2, 4, 8, and then 16
// exceeds the limit and gives 1.
void next_step_count(int16_t limit) {
    // Doubling wraps in 16 bits, and a wrapped count starts again from 1.
    if (textui::key_char == detail::key_enter)
        step_count = int16_t(step_count * 2);
    else
        step_count = int16_t(step_count + 1);
    if (step_count > limit || step_count < 0) step_count = 1;
}

}  // namespace modes

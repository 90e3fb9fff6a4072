// The step-length comparison: four windows of one method with different step counts.
#include "numeric/convergence.h"
#include "tests/modes/fixture.h"

namespace modes_test {
namespace {

class StepLengths : public Screen {
protected:
    int run_screen(int16_t problem, int16_t method, const std::string& keys) {
        start(keys);
        numeric::problem_index = problem;
        numeric::method_index = method;
        return run([&] { modes::compare_step_lengths(30); });
    }
    int16_t x0() const { return modes::detail::state.panel_left; }
    int16_t row(int j) const { return int16_t(modes::detail::state.panel_top + j * graphics::line_h); }
    static std::string title(int k, int n) { return std::to_string(k) + ".  Liczba krokow = " + std::to_string(n); }
    // The panel rows of window k agree with the convergence table for n steps.
    void expect_rows(int k, int16_t problem, int16_t method, int16_t n) {
        const numeric::ConvergenceRow r = numeric::convergence_row(problem, method, n);
        bool e = false;
        const std::string s = std::to_string(k);
        EXPECT_EQ(text_at(x0(), row(4 + k)), s + ". " + textui::number_text(r.end_error, 12, e)) << k;
        e = false;
        EXPECT_EQ(text_at(x0(), row(13 + 2 * k)), s + ". t " + textui::short_number_text(r.t_max_error, 10, e)) << k;
        e = false;
        EXPECT_EQ(text_at(x0(), row(14 + 2 * k)), "  dy " + textui::short_number_text(r.max_error, 10, e)) << k;
    }
};

TEST_F(StepLengths, EntryDrawsOneTwoFourAndEightSteps) {
    EXPECT_EQ(run_screen(1, 5, ""), 3);
    EXPECT_GE(last_index("A:  y' = pi*sin(pi*t) + 1/8  -  metoda: Heun (3,3)"), 0);
    EXPECT_EQ(text_at(x0(), row(4)), "Okno  y-ydokl");
    EXPECT_EQ(text_at(x0(), row(14)), "Okno");
    const int counts[] = {1, 2, 4, 8};
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(count_text(title(k, counts[k - 1])), 1) << k;
        EXPECT_GT(count_in_area(modes::detail::state.windows[k].area, 15), 0) << k;  // node circles everywhere
        expect_rows(k, 1, 5, int16_t(counts[k - 1]));
    }
}

TEST_F(StepLengths, EachKeyReplacesTheNextWindowInTurn) {
    EXPECT_EQ(run_screen(1, 1, "Space Enter Enter"), 3);
    EXPECT_EQ(count_text(title(1, 9)), 1);
    EXPECT_EQ(count_text(title(2, 18)), 1);
    EXPECT_EQ(count_text(title(3, 36)), 1);
    EXPECT_EQ(count_text(title(4, 8)), 1);  // not yet replaced
    expect_rows(1, 1, 1, 9);
    expect_rows(2, 1, 1, 18);
    expect_rows(3, 1, 1, 36);
    expect_rows(4, 1, 1, 8);
    EXPECT_GT(count_in_area(modes::detail::state.windows[2].area, 15), 0);
    EXPECT_EQ(count_in_area(modes::detail::state.windows[3].area, 15), 0);  // 36 steps: no circles
    // No flanks at 36 steps: the exact curve stays whole under the start node.
    int x = 0, y = 0;
    window_pixel(3, 0, 0, x, y);
    EXPECT_EQ(pixel(x + 1, y + 1), 11);
}

TEST_F(StepLengths, AReplacedWindowGetsAFreshRange) {
    // Window 1 first with 1 step, then with 9: the range is the one of 9 steps alone.
    EXPECT_EQ(run_screen(1, 1, "Space"), 3);
    const numeric::PlotRange shown = numeric::plot_ranges[1];
    numeric::set_problem_window(1, numeric::plot_ranges[1]);
    numeric::track_stages = false;
    numeric::integrate_range(1, 1, 1, 9);
    EXPECT_EQ(shown.y_min, numeric::plot_ranges[1].y_min);
    EXPECT_EQ(shown.y_max, numeric::plot_ranges[1].y_max);
    EXPECT_EQ(shown.t_max, numeric::plot_ranges[1].t_max);
}

TEST_F(StepLengths, EnterAt16384GivesOneInTheNextWindow) {
    // 8 after entry; Enter 11 times reaches 16384 in window 3.
    EXPECT_EQ(run_screen(1, 1, repeat("Enter", 12)), 3);
    EXPECT_EQ(modes::step_count, 1);
    EXPECT_EQ(count_text(title(3, 16384)), 1);
    EXPECT_EQ(count_text(title(4, 1)), 1);
}

TEST_F(StepLengths, JAndMHaveShortenedTitles) {
    EXPECT_EQ(run_screen(10, 6, ""), 3);
    EXPECT_GE(last_index("J: y'=-10*(y-f(t))+f'(t), f(t)=5-(5+t)*exp(-t)  metoda: Runge-Kutta (4,4)"), 0);
    TearDown();
    EXPECT_EQ(run_screen(13, 2, ""), 3);
    EXPECT_GE(last_index("M: y'=10*(y-f(t))+f'(t), f(t)=5-(5+t)*exp(-t)  metoda: Modyfikacja (1,2)"), 0);
}

TEST_F(StepLengths, EscInTheFirstPassLeavesTheLaterWindowsOut) {
    // Window 2 polls at its two steps; Esc there.
    EXPECT_EQ(run_screen(1, 1, "wait:7 Esc"), 3);
    EXPECT_EQ(count_text(title(1, 1)), 1);
    EXPECT_EQ(count_text(title(3, 4)), 0);
    EXPECT_EQ(count_text(title(4, 8)), 0);
}

// Esc while a window's nodes are drawn: the window has its new title, so the
// numbers of its earlier count are wiped from its panel rows; the other
// windows keep theirs.
TEST_F(StepLengths, EscDuringARedrawClearsTheWindowsPanelRows) {
    // Window 3 gets 16384 steps at the eleventh Enter; its 16384 polls of the
    // range pass go by, then Esc comes while the nodes are drawn.
    EXPECT_EQ(run_screen(1, 1, repeat("Enter", 11) + "wait:20000 Esc"), 3);
    EXPECT_EQ(count_text(title(3, 16384)), 1);
    const int16_t right = modes::detail::state.panel_right, h = graphics::line_h;
    EXPECT_EQ(count_colour(x0(), row(4 + 3), right, int16_t(row(4 + 3) + h - 1), 15), 0);
    EXPECT_EQ(count_colour(x0(), row(13 + 2 * 3), right, int16_t(row(13 + 2 * 3) + 2 * h - 1), 15), 0);
    expect_rows(2, 1, 1, 8192);
    expect_rows(4, 1, 1, 2048);
}

TEST_F(StepLengths, EscLeavesTheScreen) {
    EXPECT_EQ(run_screen(1, 1, "Space Esc"), -1);
    EXPECT_FALSE(graphics::graphics_active);
    EXPECT_FALSE(platform::display().graphics);
}

}  // namespace
}  // namespace modes_test

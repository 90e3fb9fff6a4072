// The method comparison screen and its node plotter.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "numeric/convergence.h"
#include "tests/modes/fixture.h"

namespace modes_test {
namespace {

class Comparison : public Screen {
protected:
    // Runs the screen of orders 1..4 on a problem; ends in its key loop.
    int run_screen(int16_t problem, const std::string& keys, const int16_t* methods = modes::methods_order_1_to_4,
                   const std::string& printer = "") {
        start(keys, printer);
        numeric::problem_index = problem;
        return run([&] { modes::compare_methods(methods, 29); });
    }
    // Index of the title of the last pass.
    static int last_pass(int16_t problem, const std::string& steps) {
        return last_index(std::string(numeric::equation_label(problem)) + "  -  " + steps);
    }
    int16_t x0() const { return modes::detail::state.panel_left; }
    int16_t row(int j) const { return int16_t(modes::detail::state.panel_top + j * graphics::line_h); }
};

TEST_F(Comparison, EntryShowsOneStepTheFourMethodsAndTheLegend) {
    EXPECT_EQ(run_screen(1, ""), 3);
    EXPECT_GE(last_index("A:  y' = pi*sin(pi*t) + 1/8  -  1 krok"), 0);
    for (const char* title : {"1.  Euler (1,1)", "2.  Runge (2,2)", "3.  Heun (3,3)", "4.  Runge-Kutta (4,4)"})
        EXPECT_EQ(count_text(title), 1) << title;
    EXPECT_EQ(text_at(x0(), row(4)), "MET.  y-ydokl");
    EXPECT_EQ(text_at(x0(), row(14)), "MET.");
    EXPECT_EQ(modes::step_count, 1);
}

TEST_F(Comparison, OrdersOneToTwoHaveTheirOwnMethods) {
    EXPECT_EQ(run_screen(1, "", modes::methods_order_1_to_2), 3);
    for (const char* title : {"1.  Euler (1,1)", "2.  Modyfikacja (1,2)", "3.  Runge (2,2)", "4.  Euler-Cauchy (2,2)"})
        EXPECT_EQ(count_text(title), 1) << title;
}

TEST_F(Comparison, ExactProblemShowsZeroErrorsInFixedNotation) {
    // y' = 3 is integrated exactly by every method.
    EXPECT_EQ(run_screen(8, ""), 3);
    for (int k = 1; k <= 4; ++k) {
        const std::string n = std::to_string(k);
        EXPECT_EQ(text_at(x0(), row(4 + k)), n + ".    0.0000000") << k;
        EXPECT_EQ(text_at(x0(), row(13 + 2 * k)), n + ". t    0.00000") << k;
        EXPECT_EQ(text_at(x0(), row(14 + 2 * k)), "  dy    0.00000") << k;
    }
}

TEST_F(Comparison, PanelNumbersAgreeWithTheConvergenceTable) {
    // Enter twice: four steps.
    EXPECT_EQ(run_screen(1, "Enter Enter"), 3);
    const int from = last_pass(1, "4 kroki");
    ASSERT_GE(from, 0);
    std::vector<std::string> shown;
    for (int k = 1; k <= 4; ++k)
        for (int j : {4 + k, 13 + 2 * k, 14 + 2 * k}) shown.push_back(text_at(x0(), row(j), from));
    for (int k = 1; k <= 4; ++k) {
        const numeric::ConvergenceRow r = numeric::convergence_row(1, modes::methods_order_1_to_4[k - 1], 4);
        bool e = false;
        const std::string n = std::to_string(k);
        EXPECT_EQ(shown[3 * (k - 1)], n + ". " + textui::number_text(r.end_error, 12, e)) << k;
        e = false;
        EXPECT_EQ(shown[3 * (k - 1) + 1], n + ". t " + textui::short_number_text(r.t_max_error, 10, e)) << k;
        e = false;
        EXPECT_EQ(shown[3 * (k - 1) + 2], "  dy " + textui::short_number_text(r.max_error, 10, e)) << k;
    }
}

struct NodesCase {
    int spaces;
    bool circles, flanks;
};

TEST_F(Comparison, NodeCirclesUpToTwentyStepsFlankingLinesBelowTwenty) {
    // clang-format off
    const NodesCase cases[] = {
        {18, true,  true },  // N = 19
        {19, true,  false},  // N = 20
        {20, false, false},  // N = 21
    };
    // clang-format on
    for (const NodesCase& c : cases) {
        SCOPED_TRACE(c.spaces + 1);
        EXPECT_EQ(run_screen(1, repeat("Space", c.spaces)), 3);
        EXPECT_EQ(modes::step_count, c.spaces + 1);
        // White inside a plot area is only ever a node circle.
        EXPECT_EQ(count_in_area(modes::detail::state.windows[1].area, 15) > 0, c.circles);
        EXPECT_EQ(count_in_area(modes::detail::state.windows[4].area, 15) > 0, c.circles);
        // The flank below the first segment cuts the thick exact curve under the start node.
        int x = 0, y = 0;
        window_pixel(1, 0, 0, x, y);
        EXPECT_EQ(pixel(x + 1, y + 1), c.flanks ? 0 : 11);
        TearDown();
    }
}

TEST_F(Comparison, StepCountWrapsToOneAbove16384) {
    EXPECT_EQ(run_screen(1, repeat("Enter", 13)), 3);
    EXPECT_EQ(modes::step_count, 8192);
    TearDown();
    EXPECT_EQ(run_screen(1, repeat("Enter", 14)), 3);
    EXPECT_GE(last_pass(1, "16384 kroki"), 0);
    TearDown();
    for (const char* key : {"Enter", "Space"}) {
        EXPECT_EQ(run_screen(1, repeat("Enter", 14) + key), 3);
        EXPECT_EQ(modes::step_count, 1) << key;
        EXPECT_GT(last_pass(1, "1 krok"), last_pass(1, "16384 kroki")) << key;
        TearDown();
    }
}

TEST_F(Comparison, EscWhileWindowThreeComputesKeepsWindowsOneAndTwo) {
    // 64 steps; windows 1 and 2 poll 2·64 + 3 times each, window 3 is halfway.
    EXPECT_EQ(run_screen(1, repeat("Enter", 6) + "wait:340 Esc"), 3);
    EXPECT_EQ(numeric::calc_status, -2);
    const int from = last_pass(1, "64 kroki");
    ASSERT_GE(from, 0);
    EXPECT_GT(last_index("1.  Euler (1,1)"), from);
    EXPECT_GT(last_index("2.  Runge (2,2)"), from);
    EXPECT_GT(last_index("3.  Heun (3,3)"), from);
    EXPECT_LT(last_index("4.  Runge-Kutta (4,4)"), from);  // from the pass before
    for (int k = 1; k <= 2; ++k) {
        const numeric::ConvergenceRow r = numeric::convergence_row(1, modes::methods_order_1_to_4[k - 1], 64);
        bool e = false;
        EXPECT_EQ(text_at(x0(), row(4 + k), from), std::to_string(k) + ". " + textui::number_text(r.end_error, 12, e));
        EXPECT_NE(text_at(x0(), row(14 + 2 * k), from), "");
    }
    for (int k = 3; k <= 4; ++k) {
        EXPECT_EQ(text_at(x0(), row(4 + k), from), "") << k;
        EXPECT_EQ(text_at(x0(), row(13 + 2 * k), from), "") << k;
    }
    // Window 4 still shows the 32 steps of the pass before: its exact curve is there.
    EXPECT_GT(count_in_area(modes::detail::state.windows[4].area, 11), 0);
}

TEST_F(Comparison, PrinterNotReadyShowsTheAlarmAndRestoresTheScreen) {
    EXPECT_EQ(run_screen(1, ""), 3);
    const std::vector<uint8_t> before = framebuffer();
    TearDown();

    // The alarm over key bar 1 waits for Esc; the script then ends in the key loop.
    EXPECT_EQ(run_screen(1, "D Esc"), 3);
    const int alarm = last_index(" AWARIA DRUKARKI ? ");
    ASSERT_GE(alarm, 0);
    EXPECT_EQ(texts()[alarm].color, 15);
    EXPECT_EQ(texts()[alarm].x, 607);
    EXPECT_EQ(texts()[alarm].y, 262);
    EXPECT_LT(last_index("Esc         "), alarm);
    EXPECT_TRUE(framebuffer() == before);
}

TEST_F(Comparison, PrinterReadyGetsTheDump) {
    // A printer file adds each dump to what it holds: this run's file is its own.
    const std::string path = ::testing::TempDir() + "modes_comparison_dump_" + std::to_string(getpid()) + ".prn";
    std::remove(path.c_str());
    EXPECT_EQ(run_screen(1, "", modes::methods_order_1_to_4, path), 3);
    const std::vector<uint8_t> before = framebuffer();
    TearDown();

    EXPECT_EQ(run_screen(1, "D", modes::methods_order_1_to_4, path), 3);
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.size(), 30803u);
    // Bar 12 after the dump, then bar 11 again: the screen is as before.
    EXPECT_GE(last_index("F1            Esc             D           Enter, Space                "), 0);
    EXPECT_TRUE(framebuffer() == before);
    std::remove(path.c_str());
}

// A thin solid yellow polyline without circles.
constexpr modes::LineLook plain_look = {.style = 0, .colour = 14, .thickness = 1, .marks = 0, .mark_colour = 15};

// The node plotter on a coloured background, where flanks and circles show.
class Nodes : public Screen {
protected:
    void SetUp() override {
        start("");
        graphics::start_graphics();
        numeric::problem_index = 1;
        numeric::set_problem_window(1, range);
        area = graphics::PlotArea{100, 50, 400, 250, true};
        platform::set_viewport(0, 0, 639, 349, true);
        platform::set_fill_style(platform::solid_fill, 2);
        platform::bar(area.x1, area.y1, area.x2, area.y2);
    }
    numeric::PlotRange range = {};
    graphics::PlotArea area = {};
};

TEST_F(Nodes, FlanksBelowTwentyNodesCirclesOnlyWhenMarked) {
    struct Case {
        int16_t n, marks;
        bool black, white;
    };
    // clang-format off
    const Case cases[] = {
        {19, 1, true,  true },
        {20, 1, false, true },
        {21, 0, false, false},
        { 1, 2, true,  false},  // only 1 draws circles
    };
    // clang-format on
    for (const Case& c : cases) {
        platform::set_viewport(0, 0, 639, 349, true);
        platform::set_fill_style(platform::solid_fill, 2);
        platform::bar(area.x1, area.y1, area.x2, area.y2);
        numeric::method_index = 1;
        numeric::source_start = true;
        modes::plot_nodes(area, range, numeric::numeric_source, numeric::exact_solution, 0, 1, c.n,
                          {.style = 0, .colour = 14, .thickness = 1, .marks = c.marks, .mark_colour = 15});
        EXPECT_EQ(count_in_area(area, 0) > 0, c.black) << c.n;
        EXPECT_EQ(count_in_area(area, 15) > 0, c.white) << c.n;
        EXPECT_GT(count_in_area(area, 14), 0) << c.n;
    }
}

// Up the middle of the unit square, then standing still at its centre.
void up_then_still(numeric::Real t, numeric::Real& x, numeric::Real& y, bool /*edge*/) {
    x = 0.5L;
    y = std::min(t, 0.5L);
}

void exact_point(numeric::Real t, numeric::Real& x, numeric::Real& y, bool edge) {
    numeric::exact_solution(t, x, y, edge);
}

// y = t^2 against a reference of 0: each node's error is its t squared.
void t_squared(numeric::Real t, numeric::Real& x, numeric::Real& y, bool /*edge*/) {
    x = t;
    y = t * t;
}

void zero(numeric::Real t, numeric::Real& x, numeric::Real& y, bool /*edge*/) {
    x = t;
    y = 0;
}

// The polyline of many nodes, where most fall on the pixel of the one
// before, is its first point and then every segment drawn in turn: in every
// style and width, with the curve wholly inside the plot and leaving it, and
// after a steep run that stops where a dotted line has a gap.
TEST_F(Nodes, ManyNodesDrawTheirSegmentsOneByOne) {
    struct Case {
        numeric::PointSource source;
        int16_t n, style, thickness;
        numeric::Real y_max;  // 0: the problem's window
    };
    // clang-format off
    //  source         n      style                 thickness              y_max
    const Case cases[] = {
        {exact_point,   2000,  platform::solid_ln,   platform::norm_width,  0},
        {exact_point,   2000,  platform::solid_ln,   platform::thick_width, 0},
        {exact_point,   2000,  platform::dotted_ln,  platform::norm_width,  0},
        {exact_point,     20,  platform::solid_ln,   platform::norm_width,  0},
        {exact_point,   2000,  platform::solid_ln,   platform::norm_width,  1.2L},
        {exact_point,    777,  platform::dashed_ln,  platform::thick_width, 1.2L},
        {up_then_still,   20,  platform::solid_ln,   platform::thick_width, 1},
        {up_then_still,   20,  platform::dotted_ln,  platform::norm_width,  1},
    };
    // clang-format on
    const graphics::PlotArea small{100, 50, 140, 90, true};
    for (const Case& c : cases) {
        SCOPED_TRACE("n " + std::to_string(c.n) + " style " + std::to_string(c.style) + " thickness " +
                     std::to_string(c.thickness) + " y_max " + std::to_string(double(c.y_max)));
        numeric::PlotRange r = range;
        if (c.source == up_then_still) r = {0, 1, 0, 1};
        if (c.y_max > 0) r.y_max = c.y_max;
        platform::clear_device();
        modes::plot_nodes(small, r, c.source, numeric::exact_solution, 0, 1, c.n,
                          {.style = c.style, .colour = 14, .thickness = c.thickness, .marks = 0, .mark_colour = 15});
        const std::vector<uint8_t> nodes = framebuffer();

        platform::clear_device();
        platform::set_viewport(small.x1, small.y1, small.x2, small.y2, small.clip);
        platform::set_color(14);
        platform::set_line_style(c.style, 0, c.thickness);
        int16_t qx = 0, qy = 0;
        for (int i = 0; i <= c.n; ++i) {
            numeric::Real x = 0, y = 0;
            c.source(0 + i * ((numeric::Real(1) - 0) / c.n), x, y, false);
            int16_t px = 0, py = 0;
            graphics::world_to_pixel(r.t_min, r.t_max, r.y_min, r.y_max, x, y, 0, int16_t(small.x2 - small.x1),
                                     int16_t(small.y2 - small.y1), 0, px, py);
            if (i == 0)
                platform::put_pixel(px, py, 14);
            else
                platform::line(qx, qy, px, py);
            qx = px;
            qy = py;
        }
        EXPECT_TRUE(framebuffer() == nodes);
        EXPECT_GT(count_in_area(small, 14), 0);
    }
}

TEST_F(Nodes, MeasuresTheSignedLargestErrorAndKeepsTheFirstOnTies) {
    numeric::method_index = 1;
    numeric::source_start = true;
    modes::WindowErrors e =
        modes::plot_nodes(area, range, numeric::numeric_source, numeric::exact_solution, 0, 1, 8, plain_look);
    const numeric::ConvergenceRow r = numeric::convergence_row(1, 1, 8);
    EXPECT_EQ(e.end_error, r.end_error);
    EXPECT_EQ(e.max_error, r.max_error);
    EXPECT_EQ(e.t_of_max, r.t_max_error);

    // Equal sources: every difference 0, the first node reported.
    numeric::problem_index = 8;
    e = modes::plot_nodes(area, range, numeric::exact_solution, numeric::exact_solution, 0.25L, 1, 4, plain_look);
    EXPECT_EQ(e.max_error, 0);
    EXPECT_EQ(e.t_of_max, 0.25L);
}

// Esc at the fourth node's poll: the errors are those of the three nodes
// drawn before it, the largest at the third, and none is lost.
TEST_F(Nodes, EscKeepsTheErrorsOfTheNodesBeforeIt) {
    TearDown();
    start("wait:4 Esc");
    graphics::start_graphics();
    modes::WindowErrors e = modes::plot_nodes(area, range, t_squared, zero, 0.5L, 1.5L, 10, plain_look);
    EXPECT_EQ(numeric::calc_status, -2);
    const long double t2 = 0.5L + 2 * ((1.5L - 0.5L) / 10);
    EXPECT_EQ(e.end_error, t2 * t2);
    EXPECT_EQ(e.max_error, t2 * t2);
    EXPECT_EQ(e.t_of_max, t2);

    // Esc before the first node: nothing measured, every error 0 and the largest at the start.
    TearDown();
    start("wait:1 Esc");
    graphics::start_graphics();
    e = modes::plot_nodes(area, range, t_squared, zero, 0.5L, 1.5L, 10, plain_look);
    EXPECT_EQ(e.end_error, 0);
    EXPECT_EQ(e.max_error, 0);
    EXPECT_EQ(e.t_of_max, 0.5L);
}

}  // namespace
}  // namespace modes_test

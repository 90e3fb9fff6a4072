// The family of solutions: pictures of all 24 equations, the curve tracer and
// the cell test that keeps curves apart.
#include <cmath>

#include "modes/detail/screens.h"
#include "numeric/tracer.h"
#include "tests/modes/fixture.h"

namespace modes_test {
namespace {

class Family : public Screen {
protected:
    int run_screen(int16_t problem, const std::string& keys) {
        start(keys);
        numeric::problem_index = problem;
        return run([] { modes::family_of_solutions(); });
    }
};

TEST_F(Family, SpaceStepsThroughAllEquationsAndWrapsToA) {
    EXPECT_EQ(run_screen(1, repeat("Space", 24)), 3);
    EXPECT_EQ(numeric::problem_index, 1);
    // Each title after the one before it.
    int previous = -1;
    for (int k = 1; k <= 25; ++k) {
        const std::string label(numeric::equation_label(k > 24 ? 1 : k));
        int title = previous + 1;
        while (title < int(texts().size()) && texts()[title].text != label) ++title;
        ASSERT_LT(title, int(texts().size())) << k;
        previous = title;
        if (k <= 13) {
            EXPECT_EQ(count_text(std::string(numeric::exact_label(k))), k == 1 ? 2 : 1) << k;
        }
    }
    EXPECT_EQ(count_text(std::string(numeric::equation_label(1))), 2);
    EXPECT_GE(last_index("Esc             D           Space                                "), previous);
}

TEST_F(Family, LeavingOnALaterEquationKeepsItsIndex) {
    EXPECT_EQ(run_screen(13, "Space Esc"), -1);
    EXPECT_EQ(numeric::problem_index, 14);
    EXPECT_FALSE(platform::display().graphics);
}

// One picture at a time, without the key loop.
class Pictures : public Screen {
protected:
    void SetUp() override {
        start("");
        graphics::start_graphics();
        modes::layout_windows(1, 2, 1, 0);
    }
};

TEST_F(Pictures, ExactCurveAndTitleBoxOnlyForAToM) {
    for (int16_t k = 1; k <= 24; ++k) {
        numeric::problem_index = k;
        const std::size_t texts_before = texts().size();
        modes::detail::family_picture();
        const graphics::PlotArea& a = modes::detail::state.windows[1].area;
        EXPECT_EQ(count_in_area(a, 11) > 0, k <= 13) << k;
        EXPECT_GT(count_in_area(a, 7), 0) << k;
        bool title_box = false;
        for (std::size_t i = texts_before; i < texts().size(); ++i)
            title_box = title_box || (k <= 13 && texts()[i].text == numeric::exact_label(k));
        EXPECT_EQ(title_box, k <= 13) << k;
    }
}

TEST_F(Pictures, FamilyRangeIsTheWidenedCatalogueRangeOrTheFamilyWindow) {
    numeric::problem_index = 8;  // H keeps its widened default window
    modes::detail::family_picture();
    const numeric::PlotRange r = numeric::plot_ranges[1];
    EXPECT_EQ(r.t_min, -0.125L);
    EXPECT_EQ(r.t_max, 1.125L);
    EXPECT_EQ(r.y_min, 1 - 0.375L);
    EXPECT_EQ(r.y_max, 4 + 0.375L);
    numeric::problem_index = 14;
    modes::detail::family_picture();
    EXPECT_EQ(numeric::plot_ranges[1].t_min, -4);
    EXPECT_EQ(numeric::plot_ranges[1].y_max, 4);
}

// The tracer on one window, with the family colour 7.
class Tracer : public Screen {
protected:
    void SetUp() override {
        start("");
        graphics::start_graphics();
        modes::layout_windows(1, 2, 1, 0);
    }
    // Frames window 1 for equation k in its family window.
    void frame(int16_t k) {
        numeric::problem_index = k;
        modes::detail::family_picture();
        modes::detail::start_tracing(1, modes::detail::state.windows[1].area, 7);
        numeric::reset_trace_counts();
    }
    struct End {
        long double t, y;
        int16_t status;
    };
    End trace(long double t0, long double y0, long double target) {
        End e{t0, y0, 0};
        long double h = modes::detail::trace_h_max();
        bool first = true;
        modes::detail::trace_family_curve(e.t, h, e.y, target, first);
        e.status = numeric::calc_status;
        return e;
    }
};

TEST_F(Tracer, MachineEpsilonOfTheExtendedFormat) { EXPECT_EQ(numeric::machine_epsilon(), std::ldexp(1.0L, -63)); }

TEST_F(Tracer, CurveEndsOnTheRightAndLeftEdges) {
    frame(4);  // y' = cos t through (0, 0) is sin t
    const numeric::PlotRange r = numeric::plot_ranges[1];
    End e = trace(0, 0, r.t_max);
    EXPECT_EQ(e.status, 0);
    EXPECT_NEAR(double(e.t), double(r.t_max), 1e-15);
    EXPECT_NEAR(double(e.y), double(std::sin(r.t_max)), 1e-3);
    e = trace(0, 0, r.t_min);
    EXPECT_EQ(e.status, 0);
    EXPECT_NEAR(double(e.t), double(r.t_min), 1e-15);
    EXPECT_NEAR(double(e.y), double(std::sin(r.t_min)), 1e-3);
    const numeric::TraceCounts& c = numeric::trace_counts();
    EXPECT_EQ(c.curves, 2u);
    // At least 80 steps across the window, six new evaluations each plus the first.
    EXPECT_GE(c.accepted, 80u);
    EXPECT_EQ(c.evaluations, 6 * (c.accepted + c.rejected) + 2);
}

TEST_F(Tracer, CurveLeavingThroughTheTopEndsOnIt) {
    frame(8);  // y' = 3 through (0, 2) leaves the top y = 4.375 at t = 0.7916...
    End e = trace(0, 2, numeric::plot_ranges[1].t_max);
    EXPECT_EQ(e.status, 3);
    EXPECT_EQ(e.y, numeric::plot_ranges[1].y_max);
    EXPECT_NEAR(double(e.t), 2.375 / 3, 1e-12);
    e = trace(0, 2, numeric::plot_ranges[1].t_min);  // backwards it reaches the left edge
    EXPECT_EQ(e.status, 0);
}

TEST_F(Tracer, CurveEndsBeforeAnUndefinedPoint) {
    frame(14);  // y' = y/t is undefined within 1e-4 of t = 0
    End e = trace(1, 1, numeric::plot_ranges[1].t_min);
    EXPECT_EQ(e.status, 2);
    EXPECT_GT(e.t, 0);
    EXPECT_LT(e.t, 0.2L);
    EXPECT_NEAR(double(e.y), double(e.t), 1e-4);      // on y = t up to the tolerances
    frame(15);                                        // y' = t/y is undefined near y = 0
    e = trace(-2, 2, numeric::plot_ranges[1].t_max);  // y = |t| through (-2, 2)
    EXPECT_EQ(e.status, 2);
    EXPECT_LT(e.t, 0);
}

TEST_F(Tracer, ABoxIsMarkedByFamilyPixelsOnItsBorderOnly) {
    frame(8);
    platform::set_viewport(0, 0, graphics::scr_max_x, graphics::scr_max_y, true);
    const graphics::PlotArea a = modes::detail::state.windows[1].area;
    platform::set_fill_style(platform::solid_fill, 0);
    platform::bar(a.x1, a.y1, a.x2, a.y2);
    const numeric::PlotRange r = numeric::plot_ranges[1];
    const long double hx = (r.t_max - r.t_min) / 21, hy = (r.y_max - r.y_min) / 12;
    const long double t = 0.5L, y = 2.5L;
    int16_t xa = 0, ya = 0, xb = 0, yb = 0;
    graphics::world_to_pixel(r.t_min, r.t_max, r.y_min, r.y_max, t - 0.45L * hx, y - 0.45L * hy, a.x1, a.x2, a.y2, a.y1,
                             xa, ya);
    graphics::world_to_pixel(r.t_min, r.t_max, r.y_min, r.y_max, t + 0.45L * hx, y + 0.45L * hy, a.x1, a.x2, a.y2, a.y1,
                             xb, yb);
    struct Case {
        int x, y, colour;
        bool marked;
    };
    const int cx = (xa + xb) / 2, cy = (ya + yb) / 2;
    // clang-format off
    const Case cases[] = {
        {xa,     ya,     7, true },   // a corner only grazed
        {xb,     yb,     7, true },
        {cx,     ya,     7, true },   // bottom edge
        {xb,     cy,     7, true },   // right edge
        {cx,     cy,     7, false},   // inside
        {xa - 1, cy,     7, false},   // just outside
        {cx,     yb - 1, 7, false},
        {xa,     cy,     14, false},  // another colour
    };
    // clang-format on
    for (const Case& c : cases) {
        platform::set_viewport(0, 0, graphics::scr_max_x, graphics::scr_max_y, true);
        platform::put_pixel(int16_t(c.x), int16_t(c.y), int16_t(c.colour));
        EXPECT_EQ(modes::detail::cell_is_marked(t, y, hx, hy), c.marked) << c.x << "," << c.y;
        platform::put_pixel(int16_t(c.x), int16_t(c.y), 0);
    }
}

TEST_F(Tracer, TheFirstCurveStartsInTheMiddleColumnAboveTheMiddleRow) {
    // Esc on the twentieth poll: only the start of the first curve is drawn.
    TearDown();
    start("wait:20 Esc");
    numeric::problem_index = 8;
    EXPECT_EQ(run([] { modes::family_of_solutions(); }), 3);
    EXPECT_EQ(numeric::calc_status, -2);
    const graphics::PlotArea a = modes::detail::state.windows[1].area;
    const numeric::PlotRange r = numeric::plot_ranges[1];
    const long double hx = (r.t_max - r.t_min) / 21, hy = (r.y_max - r.y_min) / 12;
    const long double t0 = r.t_min + 10.5L * hx, y0 = r.y_min + 6.5L * hy;  // centre of cell (11, 7)
    int grey = 0;
    for (int y = a.y1; y <= a.y2; ++y)
        for (int x = a.x1; x <= a.x2; ++x) {
            if (pixel(x, y) != 7) continue;
            ++grey;
            // On the line y = y0 + 3 (t - t0), right of its start.
            int px = 0, py = 0, qx = 0, qy = 0;
            const long double t = r.t_min + (r.t_max - r.t_min) * (x - a.x1) / (a.x2 - a.x1);
            window_pixel(1, t, y0 + 3 * (t - t0), px, py);
            window_pixel(1, t0, y0, qx, qy);
            EXPECT_LE(std::abs(py - y), 3) << x << "," << y;
            EXPECT_GE(x, qx - 1);
        }
    EXPECT_GT(grey, 10);
    // No exact curve after Esc; the key loop shows bar 13.
    EXPECT_EQ(count_in_area(a, 11), 0);
    EXPECT_GT(last_index("Esc             D           Space                                "),
              last_index(std::string(numeric::equation_label(8))));
}

TEST_F(Tracer, EscDuringTracingThenSpaceShowsTheNextEquation) {
    TearDown();
    start("wait:50 Esc Space");
    numeric::problem_index = 3;
    EXPECT_EQ(run([] { modes::family_of_solutions(); }), 3);
    EXPECT_EQ(numeric::problem_index, 4);
    EXPECT_GE(last_index(std::string(numeric::exact_label(4))), 0);
    EXPECT_GT(count_in_area(modes::detail::state.windows[1].area, 11), 0);
}

}  // namespace
}  // namespace modes_test

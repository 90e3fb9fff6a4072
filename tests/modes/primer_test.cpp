// The method primer: stages, panel pages, slopes, results and step counts.
#include "modes/detail/screens.h"
#include "numeric/convergence.h"
#include "tests/modes/fixture.h"

#include <regex>

namespace modes_test {
namespace {

class Primer : public Screen {
protected:
    int run_screen(int16_t problem, int16_t method, const std::string& keys) {
        start(keys);
        numeric::problem_index = problem;
        numeric::method_index = method;
        return run([] { modes::method_primer(); });
    }
    // Row where the stage area starts: below the method's tableau page.
    static int stage_top(int tableau_lines) {
        return modes::detail::state.panel_top + (tableau_lines + 1) * graphics::line_h;
    }
    static int lh() { return graphics::line_h; }
    // Rightmost and leftmost column of the stage colour inside the plot.
    static void stage_extent(int& left, int& right) {
        const graphics::PlotArea& a = modes::detail::state.windows[1].area;
        left = 10000;
        right = -1;
        for (int y = a.y1; y <= a.y2; ++y)
            for (int x = a.x1; x <= a.x2; ++x)
                if (pixel(x, y) == 14) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
    }
};

TEST_F(Primer, EulerOnOneStepOfAnExactProblem) {
    // Space starts, Space after the only stage; the key loop follows.
    EXPECT_EQ(run_screen(8, 1, "Space Space"), 3);
    EXPECT_GE(last_index("Euler (1,1)  -  1 krok"), 0);
    const int st = stage_top(5);
    // The header, then the result page over it.
    EXPECT_EQ(count_text("   Etap 1"), 1);
    EXPECT_EQ(text_at(modes::detail::state.panel_left, st + lh()), "Rozw. numeryczne");
    EXPECT_EQ(count_text("  K1 = f(t,y)"), 1);
    EXPECT_EQ(count_text(" t =    0.00000"), 1);
    EXPECT_EQ(count_text(" y =    1.00000"), 1);
    EXPECT_EQ(count_text("K1 =    3.00000"), 1);
    // The result page, its values and the error of zero.
    EXPECT_EQ(count_text("    y:=y+h*K1"), 1);
    EXPECT_EQ(count_text("t =    1.00000"), 1);
    EXPECT_EQ(count_text("y =    4.00000"), 1);
    EXPECT_EQ(count_text("Blad = y - ydokl"), 1);
    EXPECT_EQ(count_text("   0.00000"), 1);
    // The node line from (0, 1) to (1, 4) over the exact line, the bar of length 0 at its end.
    int x = 0, y = 0;
    window_pixel(1, 0.5L, 2.5L, x, y);
    EXPECT_EQ(pixel(x, y), 14);
    window_pixel(1, 1, 4, x, y);
    EXPECT_EQ(pixel(x, y), 12);
    EXPECT_EQ(pixel(x + 4, y), 15);  // the node circles of the bar
    // Bar 11 in the key loop.
    EXPECT_GT(last_index("Esc                D            Enter, Space                "),
              last_index("Blad = y - ydokl"));
}

TEST_F(Primer, ErrorValueAgreesWithTheConvergenceTable) {
    EXPECT_EQ(run_screen(1, 1, "Space Space"), 3);
    const numeric::ConvergenceRow r = numeric::convergence_row(1, 1, 1);
    bool e = false;
    EXPECT_EQ(count_text(textui::short_number_text(r.end_error, 10, e)), 1);
    EXPECT_EQ(count_text("  -2.00000"), 1);
}

TEST_F(Primer, TwoStepsNameTheStepInTheHeader) {
    EXPECT_EQ(run_screen(8, 1, "Space Space Enter Space Space Space"), 3);
    EXPECT_GE(last_index("Euler (1,1)  -  2 kroki"), 0);
    EXPECT_EQ(count_text(" Krok 1 Etap 1"), 1);
    EXPECT_EQ(count_text(" Krok 2 Etap 1"), 1);
    EXPECT_EQ(count_text("   Etap 1"), 1);  // from the pass with one step
    // The second step starts at t = 0.5, y = 2.5.
    EXPECT_EQ(count_text(" t =    0.50000"), 1);
    EXPECT_EQ(count_text(" y =    2.50000"), 1);
}

TEST_F(Primer, RungeKuttaListsTheFinishedStagesAboveTheFourthHeader) {
    EXPECT_EQ(run_screen(1, 6, "Space Space Space Space"), 3);
    const int st = stage_top(8);
    const int16_t x = modes::detail::state.panel_left;
    EXPECT_EQ(text_at(x, st), "  K1 =    0.12500");
    EXPECT_EQ(text_at(x, st + lh()), "  K2 =    3.26659");
    EXPECT_EQ(text_at(x, st + 2 * lh()), "  K3 =    3.26659");
    EXPECT_EQ(text_at(x, st + 4 * lh()), "   Etap 4");
    // The stage page and its values below the header.
    EXPECT_EQ(text_at(x, st + 5 * lh() + lh()), "   K4 = f(argt,argy)");
    const int values = st + 5 * lh() + 7 * lh();
    EXPECT_EQ(text_at(x, values), "argt =    1.00000");
    EXPECT_EQ(text_at(x, values + lh()), "argy =    3.26659");
    EXPECT_EQ(text_at(x, values + 2 * lh()), "  K4 =    0.12500");
    EXPECT_EQ(count_text("argy =    0.06250"), 1);  // stage 2 at the Euler half step
}

struct SegmentCase {
    int16_t method;
    int stages;       // stages shown before the screen waits
    long double end;  // rightmost t the stage slopes reach
};

TEST_F(Primer, SlopeSegmentsReachTheirEnds) {
    // On y' = 3 every slope lies on the exact line y = 3t + 1.
    // clang-format off
    const SegmentCase cases[] = {
        {6, 1, 0.5L},          // Runge-Kutta: stage 1 to t + h/2
        {6, 2, 0.75L},         // stage 2 centred, h/4 to each side
        {6, 3, 1.0L},          // stage 3 from t + h/2 to t + h
        {5, 1, 1.0L / 3},      // Heun: stage 1 to t + h/3
        {5, 2, 7.0L / 12},     // stage 2 centred on t + h/3
        {5, 3, 11.0L / 12},    // stage 3 centred on t + 2h/3
        {3, 1, 0.5L},          // Runge: stage 1 to the midpoint
        {3, 2, 1.0L},          // stage 2 from the midpoint to t + h
    };
    // clang-format on
    for (const SegmentCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << c.method << " stage " << c.stages);
        EXPECT_EQ(run_screen(8, c.method, repeat("Space", c.stages)), 3);
        int left = 0, right = 0;
        stage_extent(left, right);
        int x0 = 0, x_end = 0, y = 0;
        window_pixel(1, 0, 1, x0, y);
        window_pixel(1, c.end, 1, x_end, y);
        EXPECT_EQ(left, x0 - 3);  // the circle of stage 1
        // A dash may end a few pixels short of the end point.
        EXPECT_LE(right, std::max(x_end, 0) + 3);
        EXPECT_GE(right, x_end - 4);
        TearDown();
    }
}

// On problem B (t from -6 to 6) t = 0 is a node at every even N: a stage
// whose slope ends there starts at its own point like any other. Only
// Runge's first stage with one step, whose midpoint is t = 0, is centred.
TEST_F(Primer, ASlopeEndingAtTZeroStartsAtItsStage) {
    struct Case {
        int16_t method, n;
        int stage;
        long double right;  // rightmost t the stage slopes reach
        bool centred;       // the first slope reaches left of the start node
    };
    // clang-format off
    const Case cases[] = {
        {1, 2, 1, 0, false},    // Euler: stage 1 from t = -6 to the node t = 0
        {2, 2, 1, 0, false},    // Modyfikacja: the Euler step to t + h
        {4, 2, 1, 0, false},    // Euler-Cauchy: the same
        {3, 2, 2, 0, false},    // Runge: stage 2 from the midpoint -3 to 0
        {6, 2, 3, 0, false},    // Runge-Kutta: stage 3 from -3 to 0
        {3, 1, 1, 6, true},     // Runge with one step: centred on -6, half-width h
    };
    // clang-format on
    const int16_t problem_b = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << c.method << ", N = " << c.n << ", stage " << c.stage);
        // Space starts a pass and goes from stage to stage; Enter doubles N.
        const std::string to_n = c.n == 1 ? "" : repeat("Space", 1 + numeric::stage_count(c.method)) + " Enter ";
        EXPECT_EQ(run_screen(problem_b, c.method, to_n + repeat("Space", c.stage)), 3);
        int left = 0, right = 0;
        stage_extent(left, right);
        const graphics::PlotArea& a = modes::detail::state.windows[1].area;
        int x_start = 0, x_end = 0, y = 0;
        window_pixel(1, -6, 0, x_start, y);
        window_pixel(1, c.right, 0, x_end, y);
        x_end = std::min(x_end, int(a.x2));
        if (c.centred)
            EXPECT_EQ(left, a.x1);
        else
            EXPECT_EQ(left, x_start - 3);  // the circle of stage 1
        EXPECT_LE(right, x_end + 3);
        EXPECT_GE(right, x_end - 4);
        TearDown();
    }
}

// The stages the primer shows are those of the step that integrates: for
// each method at 1, 2 and 4 steps, every stage's node, argument and slope as
// runge_kutta_step hands them to an observer.
std::vector<std::string> observed_texts;
bool record_stage(int16_t s, long double tau, long double v, long double K) {
    bool e = false;
    const std::string p = s == 1 ? " " : "arg";
    observed_texts.push_back(p + "t = " + textui::short_number_text(tau, 10, e));
    observed_texts.push_back(p + "y = " + textui::short_number_text(v, 10, e));
    observed_texts.push_back((s == 1 ? "" : "  ") + ("K" + std::to_string(s)) + " = " +
                             textui::short_number_text(K, 10, e));
    return true;
}

TEST_F(Primer, StagesShownAreThoseOfTheIntegratingStep) {
    for (int16_t m = 1; m <= 6; ++m)
        for (const int16_t n : {1, 2, 4}) {
            SCOPED_TRACE(testing::Message() << "method " << m << " N = " << n);
            const int stages = numeric::stage_count(m);
            start(repeat("Space", n * (stages + 1)));
            numeric::problem_index = 1;
            numeric::method_index = m;
            modes::step_count = n;
            EXPECT_EQ(run([] { modes::method_primer(); }), 3);

            // Each stage writes its node, argument and slope on three lines;
            // the slope of a later stage follows its argument directly, the
            // list of finished stages does not.
            std::vector<std::string> shown;
            const std::regex stage_line("( t|argt| y|argy|K1) = +-?[0-9][0-9.E+-]*");
            const std::regex later_slope("  K[2-4] = +-?[0-9][0-9.E+-]*");
            const auto& all = texts();
            for (std::size_t i = 0; i < all.size(); ++i) {
                const std::string& x = all[i].text;
                const bool after_argument =
                    !shown.empty() && all[i - 1].text == shown.back() && shown.back().rfind("argy = ", 0) == 0;
                if (std::regex_match(x, stage_line) || (after_argument && std::regex_match(x, later_slope)))
                    shown.push_back(x);
            }

            observed_texts.clear();
            long double t = 0, y = 0;
            numeric::exact_solution(numeric::t_start, t, y, false);
            t = numeric::t_start;
            const long double h = (numeric::t_end - numeric::t_start) / n;
            for (int i = 0; i < n; ++i) numeric::runge_kutta_step(m, t, y, h, record_stage);
            EXPECT_EQ(shown, observed_texts);
            EXPECT_EQ(int(observed_texts.size()), 3 * stages * n);
            TearDown();
        }
}

TEST_F(Primer, StepCountsCycleWithinTheMethodsLimit) {
    struct Case {
        int16_t method;
        const char* key;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {3,
         "Space",
         {"1 krok", "2 kroki", "3 kroki", "4 kroki", "5 krokow", "6 krokow", "7 krokow", "8 krokow", "1 krok"}},
        {3, "Enter", {"1 krok", "2 kroki", "4 kroki", "8 krokow", "1 krok"}},
        {1, "Enter", {"1 krok", "2 kroki", "4 kroki", "8 krokow", "16 krokow", "1 krok"}},
    };
    for (const Case& c : cases) {
        // Esc at the first wait of each pass skips its animation.
        std::string keys = "Esc";
        for (std::size_t i = 1; i < c.steps.size(); ++i) keys += std::string(" ") + c.key + " Esc";
        EXPECT_EQ(run_screen(8, c.method, keys), 3);
        const std::string prefix = std::string(numeric::method_name(c.method)) + "  -  ";
        std::vector<std::string> expected;
        for (const std::string& s : c.steps) expected.push_back(prefix + s);
        EXPECT_EQ(texts_starting(prefix), expected) << c.key;
        TearDown();
    }
}

TEST_F(Primer, EscDuringTheFamilySkipsTheExactCurveAndTheAnimation) {
    EXPECT_EQ(run_screen(1, 6, "wait:30 Esc"), 3);
    EXPECT_EQ(numeric::calc_status, -2);
    EXPECT_EQ(count_in_area(modes::detail::state.windows[1].area, 11), 0);
    EXPECT_EQ(count_in_area(modes::detail::state.windows[1].area, 14), 0);
    EXPECT_GT(last_index("Esc                D            Enter, Space                "), 0);
}

TEST_F(Primer, PanelWidthFollowsTheMethodsPages) {
    struct Case {
        int16_t method;
        double fraction;
    };
    for (const Case& c : {Case{1, 0.7396}, Case{4, 0.7396}, Case{5, 0.7021}, Case{6, 0.6269}}) {
        EXPECT_EQ(run_screen(8, c.method, ""), 3);
        EXPECT_NEAR(double(modes::detail::state.panel_fraction), c.fraction, 5e-5) << c.method;
        TearDown();
    }
}

}  // namespace
}  // namespace modes_test

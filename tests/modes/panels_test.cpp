// The window layout, the panel and its pages, the step-count text and keys.
#include <cmath>

#include "lang/lang.h"
#include "tests/modes/fixture.h"

namespace modes_test {
namespace {

// One row for both languages: the count put into step_count and the whole string expected back.
struct StepsCase {
    int16_t n;
    const char* text;
};

// Only 1 itself takes "krok". Otherwise a last digit of 2 to 4 gives "kroki", unless the last two
// digits are 12 to 14: 122 ends in 22 and gives "kroki", 112 ends in 12 and gives "krokow", and so
// does 21.
TEST(StepsText, PicksThePolishFormOfKrok) {
    // clang-format off
    const StepsCase cases[] = {
        {1, "1 krok"},     {2, "2 kroki"},     {4, "4 kroki"},     {5, "5 krokow"},
        {11, "11 krokow"}, {12, "12 krokow"},  {13, "13 krokow"},  {16, "16 krokow"},
        {21, "21 krokow"}, {22, "22 kroki"},   {24, "24 kroki"},   {112, "112 krokow"},
        {122, "122 kroki"}, {16384, "16384 kroki"},
    };
    // clang-format on
    for (const StepsCase& c : cases) {
        // steps_text takes no argument and reads this global, so it has to be set before each
        // call.
        modes::step_count = c.n;
        EXPECT_EQ(modes::steps_text(), c.text) << c.n;
    }
}

TEST(StepsText, EnglishHasOnePluralForm) {
    // clang-format off
    const StepsCase cases[] = {
        {1, "1 step"},   {2, "2 steps"},   {4, "4 steps"},   {5, "5 steps"},   {11, "11 steps"},
        {21, "21 steps"}, {22, "22 steps"}, {122, "122 steps"}, {16384, "16384 steps"},
    };
    // clang-format on
    lang::set_language(lang::Language::english);
    for (const StepsCase& c : cases) {
        modes::step_count = c.n;
        EXPECT_EQ(modes::steps_text(), c.text) << c.n;
    }
    // The language is global state. The loop uses EXPECT, which does not leave the test on a
    // mismatch, so Polish is restored for the tests that compare Polish texts.
    lang::set_language(lang::Language::polish);
}

struct NextCase {
    int16_t from;
    uint8_t key;
    int16_t limit;
    int16_t to;
};

// The limit itself is still allowed: 15 + 1 = 16 stays, 16 + 1 = 17 goes back to 1. With limit
// 32767 no 16-bit count can exceed the limit, so the restart must also catch a negative result.
TEST(NextStepCount, SpaceAddsOneEnterDoublesBeyondTheLimitOne) {
    // clang-format off
    const NextCase cases[] = {
        {1,     ' ', 16,    2},
        {15,    ' ', 16,    16},
        {16,    ' ', 16,    1},
        {8,     13,  16,    16},
        {16,    13,  16,    1},
        {8,     13,  8,     1},
        {8192,  13,  16384, 16384},
        {16384, 13,  16384, 1},   // 32768 wraps negative in 16 bits
        {16384, ' ', 16384, 1},
        {32767, ' ', 32767, 1},   // wraps to -32768
        {3,     'X', 16,    4},   // anything but Enter counts as Space
    };
    // clang-format on
    for (const NextCase& c : cases) {
        modes::step_count = c.from;
        textui::key_char = c.key;
        modes::next_step_count(c.limit);
        EXPECT_EQ(modes::step_count, c.to) << c.from << " key " << int(c.key) << " limit " << c.limit;
    }
}

// Graphics mode is needed before any layout or pixel check; the inherited TearDown leaves it
// again.
class Panels : public Screen {
protected:
    void SetUp() override {
        start("");
        graphics::start_graphics();
    }
};

// A range of page numbers, the least width in characters, and the fraction of the screen width
// where the plots end and the panel begins. A wider panel gives a smaller fraction.
struct LayoutCase {
    int16_t first, last, min;
    long double fraction;
};

// The expected values follow 0.99 - 8 * (n + 3) / 639 for n characters of 8 pixels. Heun's
// 20-character line gives 0.99 - 184 / 639 = 0.7021, Runge-Kutta's 26 give 0.99 - 232 / 639 =
// 0.6269.
TEST_F(Panels, PanelWidthFollowsTheWidestPageLine) {
    // clang-format off
    const LayoutCase cases[] = {
        {24, 26, 17, 0.7396L},  // Euler: 17 letters "a" are wider than its pages
        {20, 23, 17, 0.7396L},
        {16, 19, 17, 0.7396L},
        {12, 15, 17, 0.7396L},
        { 7, 11, 17, 0.7021L},  // Heun: "  ----|-------------"
        { 1,  6, 17, 0.6269L},  // Runge-Kutta: "y:=y+h*(K1+2*(K2+k3)+K4)/6"
        {29, 29, 15, 0.99L - 144.0L / 639},
        { 2,  1,  0, 0.99L},    // no pages, no panel
    };
    // clang-format on
    for (const LayoutCase& c : cases) {
        modes::layout_windows(1, c.first, c.last, c.min);
        EXPECT_NEAR(double(modes::detail::state.panel_fraction), double(c.fraction), 5e-5) << c.first << ".." << c.last;
    }
}

TEST_F(Panels, OneWindowSpansThePlotAreaFourWindowsTwoAboveTwo) {
    // The empty page range 2..1 leaves out the panel, so the window reaches 0.99. Fractions grow
    // downwards, hence bottom is larger than top.
    modes::layout_windows(1, 2, 1, 0);
    const graphics::PanelFrac& one = modes::detail::state.windows[1].frac;
    EXPECT_NEAR(double(one.left), 0.01, 1e-12);
    EXPECT_NEAR(double(one.right), 0.99, 1e-12);
    EXPECT_NEAR(double(one.bottom), 0.9802, 1e-12);
    EXPECT_NEAR(double(one.top), 0.0198, 1e-12);

    // This overwrites the state that "one" refers to, so the single window has to be checked
    // first.
    modes::layout_windows(4, 30, 30, 15);
    // The columns meet halfway between the left margin and the panel, which is known only after
    // the layout call.
    const long double m = (0.01L + modes::detail::state.panel_fraction) / 2;
    const modes::detail::PlotWindow* f = modes::detail::state.windows;
    EXPECT_NEAR(double(f[1].frac.left), 0.01, 1e-12);
    EXPECT_NEAR(double(f[1].frac.right), double(m), 1e-12);
    EXPECT_NEAR(double(f[2].frac.left), double(m), 1e-12);
    EXPECT_NEAR(double(f[2].frac.right), double(modes::detail::state.panel_fraction), 1e-12);
    EXPECT_NEAR(double(f[1].frac.bottom), 0.495, 1e-12);
    EXPECT_NEAR(double(f[2].frac.top), 0.005, 1e-12);
    EXPECT_NEAR(double(f[3].frac.bottom), 0.995, 1e-12);
    EXPECT_NEAR(double(f[4].frac.top), 0.505, 1e-12);
    EXPECT_NEAR(double(f[3].frac.right), double(m), 1e-12);
    EXPECT_NEAR(double(f[4].frac.left), double(m), 1e-12);
}

TEST_F(Panels, OpenPanelFramesTheRightEdgeAndDrawPageWritesLinesBelowEachOther) {
    // Set by hand, as no title or key bar is drawn here; open_panel fits the frame between these
    // two heights.
    graphics::plot_top = 20;
    graphics::keybar_height = 24;
    modes::layout_windows(4, 29, 29, 15);
    modes::open_panel();
    // 640x350, 8x8 font: half a character is 4 pixels.
    const int left = 4 + int(std::nearbyintl(639 * modes::detail::state.panel_fraction));
    // The frame lies 4 pixels inside the free area and the text another 4 inside the frame: frame
    // row 24, first text row 28.
    EXPECT_EQ(modes::detail::state.panel_top, 20 + 4 + 4);
    EXPECT_EQ(modes::detail::state.panel_bottom, 349 - 24 - 4 - 4);
    // Sideways the text keeps 8 pixels from the frame: 629 - 8 = 621.
    EXPECT_EQ(modes::detail::state.panel_right, 633 - 4 - 8);
    EXPECT_EQ(modes::detail::state.panel_left, left + 8);
    EXPECT_EQ(modes::detail::state.panel_y, modes::detail::state.panel_top);
    EXPECT_EQ(pixel(left, 24), 15);
    EXPECT_EQ(pixel(629, 200), 15);
    EXPECT_EQ(pixel(left, 349 - 24 - 4), 15);

    const int16_t h = graphics::line_h;
    int16_t y_out = 0;
    modes::draw_page(29, modes::detail::state.panel_left, modes::detail::state.panel_top, y_out);
    EXPECT_EQ(y_out, modes::detail::state.panel_top + 15 * h);
    EXPECT_EQ(text_at(modes::detail::state.panel_left, modes::detail::state.panel_top + 4 * h), "MET.  y-ydokl");
    EXPECT_EQ(text_at(modes::detail::state.panel_left, modes::detail::state.panel_top + 14 * h), "MET.");
    EXPECT_EQ(text_at(modes::detail::state.panel_left, modes::detail::state.panel_top + 1 * h), "     BLAD");
    EXPECT_EQ(text_at(modes::detail::state.panel_left, modes::detail::state.panel_top + 3 * h),
              "");  // empty lines leave a gap

    // A page of eight lines returns eight rows lower.
    modes::draw_page(6, modes::detail::state.panel_left, 100, y_out);
    EXPECT_EQ(y_out, 100 + 8 * h);
    // This 26-character line is the one that sets the Runge-Kutta panel width in the layout cases.
    EXPECT_EQ(text_at(modes::detail::state.panel_left, 100 + 4 * h), "y:=y+h*(K1+2*(K2+k3)+K4)/6");
}

}  // namespace
}  // namespace modes_test

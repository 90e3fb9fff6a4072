// Tick steps and labels, the world-to-pixel map, plot frames with their axes
// and label rows, and curves.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/graphics/fixture.h"

namespace graphics_test {
namespace {

using graphics::Real;

struct LabelCase {
    const char* what;
    Real lo, hi;
    bool fixed;
    int n_in;
    std::vector<std::string> labels;
};

// clang-format off
// what                          lo      hi       fixed  n   labels
const LabelCase label_cases[] = {
    {"0..1",                     0,      1,       false, 0,  {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
    {"1..0 swapped",             1,      0,       false, 0,  {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
    {"-1..0",                    -1,     0,       false, 0,  {"-1.0", "-0.8", "-0.6", "-0.4", "-0.2", "0.0"}},
    {"3..3 opened",              3,      3,       false, 0,  {"2.99997", "2.99998", "2.99999", "3.00000", "3.00001", "3.00002", "3.00003"}},
    {"fixed 0 becomes 5",        0,      10,      true,  0,  {"0", "2", "4", "6", "8", "10"}},
    {"fixed 40 becomes 30",      0,      3,       true,  40, {"0.0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9",
                                                              "1.0", "1.1", "1.2", "1.3", "1.4", "1.5", "1.6", "1.7", "1.8", "1.9",
                                                              "2.0", "2.1", "2.2", "2.3", "2.4", "2.5", "2.6", "2.7", "2.8", "2.9", "3.0"}},
    {"14 digits: scientific",    1e13L,  1.5e13L, false, 0,  {" 1.000E+0013", " 1.100E+0013", " 1.200E+0013", " 1.300E+0013", " 1.400E+0013", " 1.500E+0013"}},
    {"12 characters: fixed",     1e11L,  1.5e11L, false, 0,  {"100000000000", "110000000000", "120000000000", "130000000000", "140000000000", "150000000000"}},
    {"negative 12 characters",   -1.5e10L, -1e10L, false, 0, {"-15000000000", "-14000000000", "-13000000000", "-12000000000", "-11000000000", "-10000000000"}},
    {"negative 13: scientific",  -1.5e11L, -1e11L, false, 0, {"-1.500E+0011", "-1.400E+0011", "-1.300E+0011", "-1.200E+0011", "-1.100E+0011", "-1.000E+0011"}},
};
// clang-format on

TEST(AxisLabels, Cases) {
    for (const LabelCase& c : label_cases) {
        SCOPED_TRACE(c.what);
        Real lo = c.lo, hi = c.hi;
        int16_t n = int16_t(c.n_in);
        graphics::Labels labels;
        bool failed = true, fixed = c.fixed;
        graphics::axis_labels(lo, hi, n, labels, failed, fixed);
        EXPECT_FALSE(failed);
        ASSERT_EQ(n, int(c.labels.size()) - 1);
        for (int i = 0; i <= n; ++i) EXPECT_EQ(labels[i], c.labels[i]) << i;
    }
}

TEST(AxisLabels, WidenTheRangeByTheMargins) {
    Real lo = 0, hi = 1;
    int16_t n = 0;
    graphics::Labels labels;
    bool failed = false, fixed = false;
    graphics::axis_labels(lo, hi, n, labels, failed, fixed);
    EXPECT_NEAR(double(lo), -0.01, 1e-15);
    EXPECT_NEAR(double(hi), 1.01, 1e-15);

    lo = hi = 3;
    graphics::axis_labels(lo, hi, n, labels, failed, fixed);
    // Opened by 0.00003 on each side, then 1 % of that width.
    EXPECT_NEAR(double(lo), 3 - 0.00003 - 0.0000006, 1e-12);
    EXPECT_NEAR(double(hi), 3 + 0.00003 + 0.0000006, 1e-12);
}

TEST(TickStep, ChoosesTheFirstCandidateWithFiveSteps) {
    struct Case {
        Real lo, hi, step;
        int expo;
    };
    // clang-format off
    // lo      hi      step    expo
    const Case cases[] = {
        {-0.01L, 1.01L,  0.2L,   -1},  // 1, 0.6, 0.4 give fewer than 5
        {0,      5,      1,      0},
        {0,      3.5L,   0.6L,   -1},
        {0,      2.5L,   0.4L,   -1},
        {0,      0.45L,  0.06L,  -2},  // e = -1: 0.1 fails, 0.06 gives 7
        {0,      1.1L,   0.2L,   -1},
        {0,      0.999L, 0.1L,   -1},  // e = 0 by the 0.001: only 0.1 s gives 5
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(double(c.hi));
        Real step = 0;
        int16_t expo = 99;
        graphics::tick_step(c.lo, c.hi, step, expo, false);
        EXPECT_NEAR(double(step), double(c.step), 1e-15);
        EXPECT_EQ(expo, c.expo);
    }
    Real step = 0.25L;
    int16_t expo = 0;
    graphics::tick_step(0, 1, step, expo, true);
    EXPECT_EQ(step, 0.25L);
    EXPECT_EQ(expo, -1);
}

TEST(LabelWidth, Cases) {
    struct Case {
        Real v;
        int expo, width, decimals;
    };
    // clang-format off
    // v         expo  width  decimals
    const Case cases[] = {
        {0,        0,    1,     0},
        {0.5L,     -1,   3,     1},
        {-0.3L,    -1,   4,     1},
        {1234,     2,    4,     0},
        {-12.25L,  -2,   6,     2},
        {9.99L,    -3,   5,     3},
        {10,       0,    2,     0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(double(c.v));
        int16_t width = 0, decimals = 0;
        graphics::label_width(c.v, int16_t(c.expo), width, decimals);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(decimals, c.decimals);
    }
}

TEST(WorldToPixel, RoundsHalfToEvenAndClamps) {
    struct Case {
        Real x;
        int px;
    };
    // 0..10 onto the pixels 0..5: x = 1 is pixel 0.5.
    // clang-format off
    // x       px
    const Case cases[] = {
        {1,      0},
        {3,      2},
        {5,      2},
        {7,      4},
        {9,      4},
        {1.2L,   1},
        {1e9L,   32767},
        {-1e9L,  -32768},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(double(c.x));
        int16_t px = 0, py = 0;
        graphics::world_to_pixel(0, 10, 0, 10, c.x, 0, 0, 5, 100, 0, px, py);
        EXPECT_EQ(px, c.px);
        EXPECT_EQ(py, 100);
    }
    int16_t px = 0, py = 0;
    graphics::world_to_pixel(0, 1, 0, 1, 0.5L, 0.25L, 10, 20, 100, 0, px, py);
    EXPECT_EQ(px, 15);
    EXPECT_EQ(py, 75);  // y grows upwards
}

// A pixel is base + v rounded half to even, held to 16 bits, whatever the
// size of v; the range 0..1 onto base..base + 1 hands v through unchanged.
TEST(WorldToPixel, RoundsHalfToEvenAndHoldsTo16BitsAtEverySize) {
    const Real below_half = std::nextafter(0.5L, 0.0L), above_half = std::nextafter(0.5L, 1.0L);
    const Real two62 = 0x1p62L, two63 = 0x1p63L;
    // clang-format off
    //                 v                                 base 0   base 100  base -32768
    const struct { Real v; int at0, at100, at_min; } cases[] = {
        {0.5L,                                              0,     100,     -32768},
        {1.5L,                                              2,     102,     -32766},
        {2.5L,                                              2,     102,     -32766},
        {-0.5L,                                             0,     100,     -32768},
        {-1.5L,                                            -2,      98,     -32768},
        {-2.5L,                                            -2,      98,     -32768},
        {below_half,                                        0,     100,     -32768},
        {above_half,                                        1,     101,     -32767},
        {-above_half,                                      -1,      99,     -32768},
        {32766.5L,                                      32766,   32767,         -2},
        {32767.5L,                                      32767,   32767,          0},
        {-32767.5L,                                    -32768,  -32668,     -32768},
        {65535.5L,                                      32767,   32767,      32767},
        {0x1p52L + 0.5L,                                32767,   32767,      32767},
        {two62 - 0.5L,                                  32767,   32767,      32767},
        {-(two62 - 0.5L),                              -32768,  -32768,     -32768},
        {two62,                                         32767,   32767,      32767},
        {two63 + 1,                                     32767,   32767,      32767},
        {-two63,                                       -32768,  -32768,     -32768},
        {1e4000L,                                       32767,   32767,      32767},
        {-1e4000L,                                     -32768,  -32768,     -32768},
        {std::numeric_limits<Real>::infinity(),         32767,   32767,      32767},
        {-std::numeric_limits<Real>::infinity(),       -32768,  -32768,     -32768},
        {std::numeric_limits<Real>::quiet_NaN(),            0,     100,     -32768},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(double(c.v));
        const int16_t bases[3] = {0, 100, -32768};
        const int want[3] = {c.at0, c.at100, c.at_min};
        for (int b = 0; b < 3; ++b) {
            int16_t px = 0, py = 0;
            graphics::world_to_pixel(0, 1, 0, 1, c.v, 0, bases[b], int16_t(bases[b] + 1), 7, 8, px, py);
            EXPECT_EQ(px, want[b]) << "base " << bases[b];
            EXPECT_EQ(py, 7);
        }
    }
}

class Plot : public Graphics {
protected:
    void SetUp() override {
        start_screen();
        graphics::plot_top = 0;
    }
    // A whole-screen panel of the given range.
    graphics::PlotArea frame(const graphics::PlotRange& range, graphics::PanelFrac frac = {0, 1, 1, 0},
                             int16_t mode = 0, bool no_x_labels = false) {
        graphics::PlotArea area{};
        graphics::AxisState axes{1, 1, 0};
        graphics::draw_plot_frame(
            frac, range, graphics::plot_colors,
            {.grid_h = false, .grid_v = false, .x_labels = !no_x_labels, .layer = graphics::FrameLayer(mode)}, area,
            axes);
        return area;
    }
};

TEST_F(Plot, StyleAtStart) {
    EXPECT_EQ(graphics::plot_colors, 0x010122F0u);
    EXPECT_EQ(graphics::axis_thickness, 3);
    textui::monochrome = true;
    graphics::init_plot_style();
    EXPECT_EQ(graphics::plot_colors, 0x00017770u);
}

// Range 0..1 on 640x350: labels "0.0".."1.0" widened to -0.01..1.01; the
// y labels take 24 + 6 pixels, so the map runs over the columns 30..636 and
// the rows 335 (bottom, below it one label row) .. 3.
TEST_F(Plot, AxesThroughZeroWithNamesAndArea) {
    const graphics::PlotArea area = frame({0, 1, 0, 1});
    EXPECT_EQ(area.x1, 36);
    EXPECT_EQ(area.y1, 6);
    EXPECT_EQ(area.x2, 630);
    EXPECT_EQ(area.y2, 332);
    // The vertical axis at column 36, 3 pixels thick, with its arrowhead from (36, 3).
    for (int y : {10, 100, 300}) {
        EXPECT_EQ(pixel(35, y), 2);
        EXPECT_EQ(pixel(36, y), 2);
        EXPECT_EQ(pixel(37, y), 2);
    }
    // The horizontal axis at row 332.
    EXPECT_EQ(pixel(300, 331), 2);
    EXPECT_EQ(pixel(300, 332), 2);
    EXPECT_EQ(pixel(300, 333), 2);
    // y to the right of the axis at the top; t above the axis, at the right.
    const auto y = texts("y");
    ASSERT_EQ(y.size(), 1u);
    EXPECT_EQ(y[0].x, 36 + 3 + 3);
    EXPECT_EQ(y[0].y, 3 + 3);
    EXPECT_EQ(y[0].horiz, platform::left_text);
    EXPECT_EQ(y[0].vert, platform::top_text);
    EXPECT_EQ(y[0].color, 2);
    const auto t = texts("t");
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].x, 636 - 2);
    EXPECT_EQ(t[0].y, 332 - 5);
    EXPECT_EQ(t[0].horiz, platform::right_text);
    EXPECT_EQ(t[0].vert, platform::bottom_text);
    // Labels: y label 0 right-justified left of the plot, x label 0 under it.
    const auto y0 = texts("0.0");
    ASSERT_EQ(y0.size(), 2u);
    EXPECT_EQ(y0[0].x, 30 - 3);
    EXPECT_EQ(y0[0].y, 332);
    EXPECT_EQ(y0[0].color, 15);
    EXPECT_EQ(y0[1].x, 36 + 2);
    EXPECT_EQ(y0[1].y, 335 + 3);
    EXPECT_EQ(y0[1].horiz, platform::left_text);
}

TEST_F(Plot, NoAxesWhenZeroIsOutsideTheRange) {
    frame({1, 2, 1, 2});
    // Only the one-pixel first grid lines, at x label 0 (column 36) and y label 0 (row 332).
    EXPECT_EQ(pixel(36, 100), 2);
    EXPECT_NE(pixel(35, 100), 2);
    EXPECT_NE(pixel(37, 100), 2);
    EXPECT_EQ(pixel(300, 332), 2);
    EXPECT_NE(pixel(300, 331), 2);
    EXPECT_NE(pixel(300, 333), 2);
    // The y name beside x label 0; the t name above the row of y label 0.
    const auto y = texts("y");
    ASSERT_EQ(y.size(), 1u);
    EXPECT_EQ(y[0].x, 36 + 3);
    EXPECT_EQ(y[0].y, 6);
    const auto t = texts("t");
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].y, 332 - 2);
    EXPECT_EQ(t[0].vert, platform::bottom_text);
}

TEST_F(Plot, YNameGoesLeftOfTheAxisWhenThereIsNoRoom) {
    // The axis at the right edge: t from -1 to 0.
    frame({-1, 0, 0, 1});
    const auto y = texts("y");
    ASSERT_EQ(y.size(), 1u);
    EXPECT_EQ(y[0].horiz, platform::right_text);
    EXPECT_EQ(y[0].x, 630 - 3 - 3);  // axis column 630
}

// A narrow panel with labels "1000.0" (48 pixels) about 31 pixels apart:
// a second label row, the labels alternating as space allows.
TEST_F(Plot, SecondLabelRow) {
    const graphics::PlotArea area = frame({1000, 1001, 0, 1}, {0, 0.3L, 1, 0});
    // ybot = 349 - 14 - 11 = 324
    EXPECT_EQ(area.y2, 321);
    struct Expect {
        const char* text;
        int x, y;  // -1: left out
    };
    // clang-format off
    // label      x    row
    const Expect expected[] = {
        {"1000.0",  34,  327},
        {"1000.2",  65,  336},
        {"1000.4",  96,  327},
        {"1000.6",  127, 336},
        {"1000.8",  -1,  -1},
        {"1001.0",  -1,  -1},
    };
    // clang-format on
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.text);
        const auto t = texts(e.text);
        if (e.x < 0) {
            EXPECT_TRUE(t.empty());
            continue;
        }
        ASSERT_EQ(t.size(), 1u);
        EXPECT_EQ(t[0].x, e.x);
        EXPECT_EQ(t[0].y, e.y);
    }
}

// A panel of rows 0..35 for 0..1: the y labels land on the rows 21, 17, 14,
// 10, 7 and 3 (ytop 3); a label closer than 8 rows to the last one written,
// or less than 4 rows below ytop, is skipped.
TEST_F(Plot, CrowdedYLabelsAreSkipped) {
    frame({0, 1, 0, 1}, {0, 1, 0.1L, 0});
    struct Expect {
        const char* text;
        int row;  // -1: skipped
    };
    // clang-format off
    // label  row
    const Expect expected[] = {
        {"0.0",  21},
        {"0.2",  -1},
        {"0.4",  -1},
        {"0.6",  10},
        {"0.8",  -1},
        {"1.0",  -1},
    };
    // clang-format on
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.text);
        std::vector<platform::DrawnText> y_labels;
        for (const auto& t : texts(e.text))
            if (t.horiz == platform::right_text) y_labels.push_back(t);
        if (e.row < 0) {
            EXPECT_TRUE(y_labels.empty());
            continue;
        }
        ASSERT_EQ(y_labels.size(), 1u);
        EXPECT_EQ(y_labels[0].x, 30 - 3);
        EXPECT_EQ(y_labels[0].y, e.row);
        EXPECT_EQ(y_labels[0].vert, platform::center_text);
    }
}

// Range -1..1: the horizontal axis at row 169 leaves room below it, so the
// t name hangs from row 169 + 5, top-justified.
TEST_F(Plot, XNameBelowTheAxisWhenThereIsRoom) {
    frame({0, 1, -1, 1});
    const auto t = texts("t");
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].x, 636 - 2);
    EXPECT_EQ(t[0].y, 169 + 5);
    EXPECT_EQ(t[0].horiz, platform::right_text);
    EXPECT_EQ(t[0].vert, platform::top_text);
    EXPECT_EQ(pixel(300, 169), 2);  // the axis
}

TEST_F(Plot, Mode1DrawsNoAxesAndMode2NoPanelButTheSameArea) {
    platform::set_fill_style(platform::solid_fill, 9);
    platform::bar(0, 0, 639, 349);
    const graphics::PlotArea a1 = frame({0, 1, 0, 1}, {0, 1, 1, 0}, 1);
    EXPECT_EQ(pixel(36, 100), 0);  // panel filled, no axis
    EXPECT_EQ(pixel(0, 100), 15);  // frame
    EXPECT_TRUE(texts("y").empty());
    platform::set_fill_style(platform::solid_fill, 9);
    platform::bar(0, 0, 639, 349);
    const graphics::PlotArea a2 = frame({0, 1, 0, 1}, {0, 1, 1, 0}, 2);
    EXPECT_EQ(pixel(36, 100), 2);  // axis
    EXPECT_EQ(pixel(0, 100), 9);   // no frame, no panel
    EXPECT_EQ(pixel(300, 100), 9);
    EXPECT_EQ(a1.x1, a2.x1);
    EXPECT_EQ(a1.y1, a2.y1);
    EXPECT_EQ(a1.x2, a2.x2);
    EXPECT_EQ(a1.y2, a2.y2);
}

TEST_F(Plot, TitleBar) {
    int16_t bottom = 0;
    graphics::draw_title_bar("Tytul", platform::default_font, 1, platform::solid_fill, 1, 15, 14, bottom);
    EXPECT_EQ(bottom, 4 + 8 + 10 + 2);
    EXPECT_EQ(pixel(10, 4), 15);
    EXPECT_EQ(pixel(629, 22), 15);
    EXPECT_EQ(pixel(20, 10), 1);
    const auto t = texts("Tytul");
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].x, 320);  // (10 + 629) / 2 = 319.5, to even
    EXPECT_EQ(t[0].y, 13);
    EXPECT_EQ(t[0].color, 14);
}

const graphics::PlotArea test_area{100, 100, 200, 200, true};
const graphics::PlotRange test_range{0, 100, 0, 100};

void flat_line(Real t, Real& x, Real& y, bool) {
    x = t;
    y = 50;
}

TEST_F(Plot, CurveBelow20SegmentsHasBlackFlanks) {
    struct Case {
        int n, thickness;
        bool flanks;
        int d;
    };
    // clang-format off
    // n   thickness  flanks  d
    const Case cases[] = {
        {10, 1,         true,   1},
        {19, 1,         true,   1},
        {20, 1,         false,  1},
        {10, 3,         true,   2},
        {40, 3,         false,  2},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " segments, thickness " + std::to_string(c.thickness));
        platform::set_viewport(0, 0, 639, 349, true);
        platform::set_fill_style(platform::solid_fill, 7);
        platform::bar(0, 0, 639, 349);
        graphics::plot_curve(test_area, test_range, flat_line, 0, 100, int16_t(c.n), platform::solid_ln, 14,
                             int16_t(c.thickness), 0, 0);
        EXPECT_EQ(pixel(150, 150), 14);  // world y 50 is row 50 of the area
        EXPECT_EQ(pixel(150, 150 + c.d), c.flanks ? 0 : 7);
        EXPECT_EQ(pixel(150, 150 - c.d), c.flanks ? 0 : 7);
    }
}

TEST_F(Plot, CurveMarksItsPoints) {
    graphics::plot_curve(test_area, test_range, flat_line, 0, 100, 2, platform::solid_ln, 14, 1, 1, 12);
    // Circles of radius 4 around (0, 50), (50, 50), (100, 50) of the area.
    bool marked = false;
    for (int y = 140; y <= 160; ++y) marked = marked || pixel(150, y) == 12;
    EXPECT_TRUE(marked);
}

TEST_F(Plot, PointsWithin3PixelsAreDropped) {
    int16_t px = 0, py = 0;
    graphics::plot_point(test_area, test_range, px, py, 0, 50, true, platform::solid_ln, 14, 1);
    EXPECT_EQ(px, 0);
    EXPECT_EQ(py, 50);
    graphics::plot_point(test_area, test_range, px, py, 3, 50, false, platform::solid_ln, 14, 1);
    EXPECT_EQ(px, 0);  // 3 pixels: nothing drawn, the polyline stays at the last drawn point
    EXPECT_EQ(pixel(101, 150), 0);
    graphics::plot_point(test_area, test_range, px, py, 3, 53, false, platform::solid_ln, 14, 1);
    EXPECT_EQ(px, 0);
    EXPECT_EQ(py, 50);
    graphics::plot_point(test_area, test_range, px, py, 4, 50, false, platform::solid_ln, 14, 1);
    EXPECT_EQ(px, 4);
    for (int x = 100; x <= 104; ++x) EXPECT_EQ(pixel(x, 150), 14) << x;
    graphics::plot_point(test_area, test_range, px, py, 6, 46, false, platform::solid_ln, 14, 1);
    EXPECT_EQ(px, 6);
    EXPECT_EQ(py, 54);  // distance 4 vertically
}

}  // namespace
}  // namespace graphics_test

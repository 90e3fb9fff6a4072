// The graphics library: pixels on the framebuffer after each drawing call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "lang/lang.h"
#include "platform/detail/machine.h"
#include "platform/platform.h"

namespace {

using namespace platform;

// Full block of code page 437: all 64 pixels of its cell are set.
constexpr char block = '\xDB';

// A rectangle of pixels with both corners included, so {10, 99, 20, 101} is 11 pixels wide and 3
// high. The corners are not put in order: x1 > x2 stands for an empty box, which is how lit_box
// reports a blank screen.
struct Box {
    int x1, y1, x2, y2;
    // Lets the tests compare whole boxes with EXPECT_EQ, corner by corner.
    bool operator==(const Box&) const = default;
};

// GoogleTest finds this operator when a comparison fails and prints the corners with it instead of
// raw bytes.
std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "(" << b.x1 << "," << b.y1 << ")-(" << b.x2 << "," << b.y2 << ")";
}

// Each test begins on a blank 640x480 screen with the start settings, so white 15 on black 0 is
// what it sees unless it sets a colour. The helpers read the framebuffer directly in screen
// coordinates, whatever the viewport, while the drawing calls under test take viewport
// coordinates.
class Graph : public ::testing::Test {
protected:
    void SetUp() override {
        // Library state outlives a fixture, so it is reset before the start as well as after the
        // test.
        detail::graph_reset();
        start(vga_hi);
    }
    void TearDown() override { detail::graph_reset(); }

    // A new start over whatever the screen holds.
    static void start(int16_t mode) {
        // init_graph writes the driver in use back through its argument, so it needs a variable
        // and not the constant.
        int16_t driver = vga;
        init_graph(driver, mode, "");
        // A fatal failure returns only from this function. When SetUp made the call, GoogleTest
        // then skips the test body; when a test body made it, that body goes on.
        ASSERT_EQ(graph_result(), gr_ok);
    }
    // Pixels lie row by row: at width 640, (3, 2) is index 2 * 640 + 3 = 1283. Nothing checks the
    // range, so callers must stay within the size of the current mode.
    static int at(int x, int y) { return detail::graph_pixels()[y * detail::graph_width() + x]; }
    // Scans the whole screen of the current mode, so pixels drawn outside the expected area are
    // counted too.
    static int count(int colour) {
        int n = 0;
        for (int y = 0; y < detail::graph_height(); ++y)
            for (int x = 0; x < detail::graph_width(); ++x) n += at(x, y) == colour;
        return n;
    }
    // Lit means any colour number other than 0. After a clear with background 2, the whole screen
    // would count as lit.
    static int lit() { return detail::graph_width() * detail::graph_height() - count(0); }
    // Smallest rectangle holding every pixel that is not 0; x1 > x2 when none is.
    static Box lit_box() {
        // The first lit pixel replaces all four start values, since 9999 lies beyond any screen
        // used here and -1 before it. With no lit pixel they stay as they are, which gives x1 >
        // x2.
        Box b{9999, 9999, -1, -1};
        for (int y = 0; y < detail::graph_height(); ++y)
            for (int x = 0; x < detail::graph_width(); ++x)
                if (at(x, y) != 0) b = {std::min(b.x1, x), std::min(b.y1, y), std::max(b.x2, x), std::max(b.y2, y)};
        return b;
    }
    // Pixels that differ, over the box around, between a drawing in the
    // clipped viewport vp and the same drawing on the open screen cut to vp.
    // draw(x0, y0) draws at screen coordinates less (x0, y0).
    template <class Draw>
    static int clip_mismatches(const Box& vp, const Box& around, Draw draw) {
        // The open drawing comes first and is copied, because the second clear wipes it. The box
        // around must lie on the screen, as at() does not check its coordinates.
        clear_device();
        // These corners are the whole screen in vga_hi only, so the helper expects that mode.
        set_viewport(0, 0, 639, 479, true);
        draw(0, 0);
        std::vector<uint8_t> open;
        for (int y = around.y1; y <= around.y2; ++y)
            for (int x = around.x1; x <= around.x2; ++x) open.push_back(uint8_t(at(x, y)));
        clear_device();
        set_viewport(int16_t(vp.x1), int16_t(vp.y1), int16_t(vp.x2), int16_t(vp.y2), true);
        // Drawing coordinates count from the viewport corner. Passing that corner to be subtracted
        // puts the figure on the same screen pixels as before.
        draw(vp.x1, vp.y1);
        int mismatches = 0;
        // Steps through the saved pixels in the order they were stored, so both loops must run row
        // by row over the same box.
        size_t k = 0;
        for (int y = around.y1; y <= around.y2; ++y) {
            for (int x = around.x1; x <= around.x2; ++x, ++k) {
                const bool inside = x >= vp.x1 && x <= vp.x2 && y >= vp.y1 && y <= vp.y2;
                // Inside the viewport the pixel must equal the open drawing; outside it must still
                // be 0. This finds both missing pixels and spilled ones.
                mismatches += at(x, y) != (inside ? open[k] : 0);
            }
        }
        // If nothing were drawn in either pass the two would match trivially, so the open drawing
        // must have left a mark.
        EXPECT_GT(std::count_if(open.begin(), open.end(), [](uint8_t c) { return c != 0; }), 0)
            << "nothing drawn on the open screen";
        return mismatches;
    }
    // Stops at the first pixel of another colour. A box with x1 > x2 or y1 > y2 has no pixels and
    // passes, so a check that needs something drawn must also look at lit_box or a count.
    static bool all_in(const Box& b, int colour) {
        for (int y = b.y1; y <= b.y2; ++y)
            for (int x = b.x1; x <= b.x2; ++x)
                if (at(x, y) != colour) return false;
        return true;
    }
};

// ---------------------------------------------------------------- start and modes

TEST_F(Graph, DetectReportsVgaAt640x480) {
    // Neither start value is one of the expected answers, so both variables must have been
    // written.
    int16_t driver = -1, mode = -1;
    detect_graph(driver, mode);
    EXPECT_EQ(driver, vga);
    EXPECT_EQ(mode, vga_hi);
}

// In the last row detect picks the driver and overrides the requested vga_lo with vga_hi.
TEST_F(Graph, ModesHaveTheirScreenSizes) {
    struct Case {
        int16_t driver, mode, want_mode;
        int width, height;
    };
    // clang-format off
    // driver  mode     mode in use  width  height
    const Case cases[] = {
        {vga,    vga_lo,  vga_lo,      640,   200},
        {vga,    vga_med, vga_med,     640,   350},
        {vga,    vga_hi,  vga_hi,      640,   480},
        {detect, vga_lo,  vga_hi,      640,   480},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Starts each row with graphics off, so graphics_on() below speaks for this init_graph
        // call.
        detail::graph_reset();
        int16_t driver = c.driver, mode = c.mode;
        // The driver folder does not exist and the start must succeed regardless.
        init_graph(driver, mode, "/nowhere/at/all");
        EXPECT_EQ(graph_result(), gr_ok);
        EXPECT_TRUE(graphics_on());
        EXPECT_EQ(driver, vga);
        EXPECT_EQ(get_graph_mode(), c.want_mode);
        // The largest coordinate is one less than the size: 640 columns are numbered 0 to 639.
        EXPECT_EQ(get_max_x(), c.width - 1);
        EXPECT_EQ(get_max_y(), c.height - 1);
        EXPECT_EQ(detail::graph_width(), c.width);
        EXPECT_EQ(detail::graph_height(), c.height);
    }
}

// The three results are separate refusals: a mode outside the driver's range, a driver the machine
// does not have, and a driver number that is not valid.
TEST_F(Graph, RefusedStartsLeaveGraphicsOff) {
    struct Case {
        int16_t driver, mode, result;
    };
    // clang-format off
    // driver  mode  result
    const Case cases[] = {
        {vga,    3,    gr_invalid_mode},
        {vga,    -1,   gr_invalid_mode},
        {ega,    1,    gr_not_detected},
        {-7,     0,    gr_invalid_driver},
    };
    // clang-format on
    for (const Case& c : cases) {
        // SetUp has already turned graphics on, so without this reset the last check would see
        // that earlier start.
        detail::graph_reset();
        int16_t driver = c.driver, mode = c.mode;
        init_graph(driver, mode, "");
        EXPECT_EQ(graph_result(), c.result) << c.driver << " " << c.mode;
        EXPECT_FALSE(graphics_on());
    }
}

// An error stays until graph_result() reads it, and the second read then gives gr_ok. A test that
// skips the read would find the old error at its next check.
TEST_F(Graph, ResultIsResetByReading) {
    set_viewport(10, 10, 5, 5, true);  // inverted: refused
    EXPECT_EQ(graph_result(), gr_error);
    EXPECT_EQ(graph_result(), gr_ok);
    // Thickness 2 is refused and the former width stays. Reading the settings in between raises no
    // error of its own.
    set_line_style(solid_ln, 0, 2);
    EXPECT_EQ(graph_result(), gr_error);
    EXPECT_EQ(get_line_settings().thickness, norm_width);
    EXPECT_EQ(graph_result(), gr_ok);
}

TEST_F(Graph, ErrorMessagesArePolish) {
    EXPECT_EQ(graph_error_msg(gr_not_detected), "Brak karty graficznej");
    EXPECT_EQ(graph_error_msg(gr_file_not_found), "Brak pliku sterownika");
    EXPECT_EQ(graph_error_msg(gr_invalid_mode), "Niewlasciwy tryb graficzny");
    EXPECT_EQ(graph_error_msg(gr_no_init_graph), "Grafika nie zainicjowana");
    // A number without a message of its own gets a general text with the number appended, sign
    // included.
    EXPECT_EQ(graph_error_msg(-99), "Blad grafiki nr -99");
}

// The messages follow the language set at the moment of the call, without a new graphics start.
TEST_F(Graph, ErrorMessagesInEnglish) {
    lang::set_language(lang::Language::english);
    EXPECT_EQ(graph_error_msg(gr_not_detected), "No graphics hardware found");
    EXPECT_EQ(graph_error_msg(gr_file_not_found), "Driver file not found");
    EXPECT_EQ(graph_error_msg(-99), "Graphics error no. -99");
    // The language is shared by the whole process, and the Polish message test relies on it. The
    // checks above are not fatal, so this line is reached even when one fails.
    lang::set_language(lang::Language::polish);
}

// The settings the library starts a mode with: whole-screen clipped
// viewport, white on black, horizontal left/top text at size 1, a solid thin
// line, solid white fill, the position at the origin.
void expect_start_settings(int16_t max_y) {
    // The width is 640 in the modes used here, so the bottom row is the one value the caller must
    // supply.
    const ViewPortSettings v = get_viewport_settings();
    EXPECT_EQ(v.x1, 0);
    EXPECT_EQ(v.y1, 0);
    EXPECT_EQ(v.x2, 639);
    EXPECT_EQ(v.y2, max_y);
    EXPECT_TRUE(v.clip);
    EXPECT_EQ(get_color(), 15);
    EXPECT_EQ(get_bk_color(), 0);
    const TextSettings t = get_text_settings();
    EXPECT_EQ(t.direction, horiz_dir);
    EXPECT_EQ(t.char_size, 1);
    EXPECT_EQ(t.horiz, left_text);
    EXPECT_EQ(t.vert, top_text);
    const LineSettings l = get_line_settings();
    EXPECT_EQ(l.style, solid_ln);
    EXPECT_EQ(l.thickness, norm_width);
    EXPECT_EQ(get_fill_settings().pattern, solid_fill);
    EXPECT_EQ(get_fill_settings().color, 15);
    EXPECT_EQ(get_x(), 0);
    EXPECT_EQ(get_y(), 0);
}

TEST_F(Graph, StartClearsTheScreenAndSetsDefaults) {
    // Each setting is moved off its start value first, so one that the restart forgets would show
    // up in the checks.
    set_color(4);
    set_fill_style(hatch_fill, 2);
    set_line_style(dotted_ln, 0, thick_width);
    set_text_style(default_font, vert_dir, 3);
    set_text_justify(right_text, bottom_text);
    set_viewport(5, 5, 50, 50, false);
    bar(0, 0, 40, 40);
    // Leaves an entry in the text record, which the restart must empty along with the screen.
    out_text_xy(0, 0, "x");
    // There is no graph_reset() in between, so init_graph itself must do the clearing.
    start(vga_hi);

    EXPECT_EQ(lit(), 0);
    EXPECT_TRUE(drawn_texts().empty());
    expect_start_settings(479);
    EXPECT_EQ(get_text_settings().font, default_font);
    // A solid line is stored as a pattern with all sixteen bits set.
    EXPECT_EQ(get_line_settings().pattern, 0xFFFF);
}

TEST_F(Graph, DefaultsRestoreEverySettingButKeepThePicture) {
    // A mode other than the usual one, so that a call that wrongly went back to 480 rows would be
    // noticed.
    start(vga_med);
    set_viewport(100, 100, 200, 200, false);
    set_color(4);
    set_bk_color(1);
    set_fill_style(hatch_fill, 2);
    set_line_style(dashed_ln, 0, thick_width);
    set_text_style(default_font, vert_dir, 3);
    set_text_justify(right_text, bottom_text);
    bar(0, 0, 9, 9);
    move_to(30, 40);
    // Counted after the bar and before the call, so an equal count afterwards shows that the
    // picture was left alone.
    const int lit_before = lit();
    graph_defaults();

    EXPECT_EQ(lit(), lit_before);
    // The bar was drawn at (0, 0) of a viewport that began at (100, 100), and its pixel there
    // survives the viewport's reset.
    EXPECT_EQ(at(100, 100), 2);
    expect_start_settings(349);
    EXPECT_EQ(get_max_y(), 349);
}

TEST_F(Graph, ModeSwitchClearsAndResets) {
    set_color(3);
    bar(0, 0, 100, 100);
    // Unlike graph_defaults(), a change of mode also clears the picture.
    set_graph_mode(vga_med);
    EXPECT_EQ(graph_result(), gr_ok);
    EXPECT_EQ(get_max_y(), 349);
    EXPECT_EQ(get_color(), 15);
    EXPECT_EQ(lit(), 0);
    // A refused mode leaves the current one running, so the height is still that of vga_med.
    set_graph_mode(7);
    EXPECT_EQ(graph_result(), gr_invalid_mode);
    EXPECT_EQ(get_max_y(), 349);
}

// The rows a taller mode drew on are gone when it comes back, after a
// shorter mode or a new start, and so after the end of a run.
TEST_F(Graph, ATallerModeComesBackClear) {
    // The last pixel of the tallest mode, far below the 200 rows of vga_lo. Clearing just the rows
    // of the mode being started would leave it in memory, to reappear on the way back.
    put_pixel(639, 479, 9);
    set_graph_mode(vga_lo);
    put_pixel(639, 199, 9);
    set_graph_mode(vga_hi);
    EXPECT_EQ(lit(), 0);
    put_pixel(639, 479, 9);
    // The second round goes through init_graph instead of set_graph_mode, and the third through
    // graph_reset().
    start(vga_lo);
    start(vga_hi);
    EXPECT_EQ(lit(), 0);
    put_pixel(639, 479, 9);
    detail::graph_reset();
    start(vga_hi);
    EXPECT_EQ(lit(), 0);
}

TEST_F(Graph, CloseTurnsGraphicsOffAndDrawingStops) {
    close_graph();
    EXPECT_FALSE(graphics_on());
    EXPECT_FALSE(detail::graph_is_on());
    // With graphics off a drawing call draws nothing and leaves an error to be read, while
    // get_pixel gives 0.
    line(0, 0, 10, 10);
    EXPECT_EQ(graph_result(), gr_no_init_graph);
    EXPECT_EQ(get_pixel(0, 0), 0);
}

// ---------------------------------------------------------------- lines

TEST_F(Graph, LinesRunBetweenBothEndPoints) {
    struct Case {
        int x1, y1, x2, y2;
    };
    // clang-format off
    //  from        to
    const Case cases[] = {
        {10, 10,    30, 10},   // horizontal
        {30, 20,    10, 20},   // horizontal, right to left
        {40, 5,     40, 25},   // vertical
        {50, 50,    70, 58},   // shallow
        {90, 80,    80, 60},   // steep, backwards
        {100, 100,  100, 100}, // a single point
        {200, 200,  190, 210}, // diagonal
    };
    // clang-format on
    for (const Case& c : cases) {
        // Both counts below take in the whole screen, so the line before must be gone.
        clear_device();
        line(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(at(c.x1, c.y1), 15);
        EXPECT_EQ(at(c.x2, c.y2), 15);
        // A one-pixel line has one pixel for each step along its longer side, plus the start. From
        // (50, 50) to (70, 58) that is max(20, 8) + 1 = 21 pixels, and the single point gives 0 +
        // 1 = 1.
        const int steps = std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1));
        EXPECT_EQ(lit(), steps + 1) << c.x1 << "," << c.y1;
        EXPECT_EQ(lit_box(),
                  (Box{std::min(c.x1, c.x2), std::min(c.y1, c.y2), std::max(c.x1, c.x2), std::max(c.y1, c.y2)}));
    }
}

TEST_F(Graph, ShallowLineHasOnePixelPerColumnNearestTheIdealRow) {
    // A rise of 2 over 6 columns gives fractions of 0, 1/3 and 2/3, so no column falls halfway
    // between two rows and the answer is unique.
    line(0, 0, 6, 2);
    // y = x / 3 rounded: 0 0 1 1 1 2 2
    const int want[] = {0, 0, 1, 1, 1, 2, 2};
    for (int x = 0; x <= 6; ++x) {
        for (int y = 0; y <= 2; ++y) EXPECT_EQ(at(x, y), y == want[x] ? 15 : 0) << x << "," << y;
    }
}

TEST_F(Graph, ThickLinesWidenAcrossTheirDirection) {
    // The style stays in force through clear_device(), so the two lines after it are thick as
    // well.
    set_line_style(solid_ln, 0, thick_width);
    line(10, 100, 20, 100);
    EXPECT_TRUE(all_in({10, 99, 20, 101}, 15));
    // The line gains a row on each side but no length: columns 10 to 20 are exactly those of the
    // end points.
    EXPECT_EQ(lit_box(), (Box{10, 99, 20, 101}));

    clear_device();
    line(300, 10, 300, 30);
    EXPECT_TRUE(all_in({299, 10, 301, 30}, 15));
    EXPECT_EQ(lit_box(), (Box{299, 10, 301, 30}));

    clear_device();
    line(50, 50, 53, 62);  // mostly vertical: three pixels in every row
    for (int y = 50; y <= 62; ++y) {
        // first is the leftmost white pixel of the row. A count of three together with a solid run
        // from first means there are no gaps and no strays.
        int n = 0, first = -1;
        for (int x = 45; x <= 60; ++x)
            if (at(x, y) == 15) {
                if (first < 0) first = x;
                ++n;
            }
        EXPECT_EQ(n, 3) << y;
        EXPECT_TRUE(all_in({first, y, first + 2, y}, 15)) << y;
    }
}

TEST_F(Graph, LinePatternsRunAlongTheLineFromItsStart) {
    struct Case {
        int16_t style;
        // Matters for user_bit_ln only: the built-in styles are given 0 and still show their own
        // dashes. In 0x8001 the two end bits are set, so that row looks the same whichever end the
        // bits are read from.
        uint16_t pattern;
        const char* want;  // 16 pixels from the first end point
    };
    // clang-format off
    // style        user pattern  pixels
    const Case cases[] = {
        {solid_ln,    0,            "################"},
        {dotted_ln,   0,            "##..##..##..##.."},
        {dashed_ln,   0,            "#####...#####..."},
        {center_ln,   0,            "#####....####..."},
        {user_bit_ln, 0x8001,       "#..............#"},
    };
    // clang-format on
    for (const Case& c : cases) {
        const std::string want = c.want;
        clear_device();
        set_line_style(c.style, c.pattern, norm_width);
        // Column 100 is not a multiple of 16, so a pattern tied to the screen grid instead of the
        // line's start would come out shifted.
        line(100, 10, 131, 10);  // left to right
        line(200, 40, 200, 9);   // bottom to top
        line(320, 20, 351, 30);  // not starting on a pattern boundary of the screen
        // Both lines are 32 pixels long, which is two full rounds of the 16-bit pattern and so
        // tests that it wraps.
        for (int i = 0; i < 32; ++i) {
            const int want_colour = want[i % 16] == '#' ? 15 : 0;
            EXPECT_EQ(at(100 + i, 10), want_colour) << c.want << " horizontal " << i;
            // This line was drawn upwards, so the pattern is followed from row 40 towards row 9.
            EXPECT_EQ(at(200, 40 - i), want_colour) << c.want << " vertical " << i;
        }
        // The sloped line has one pixel per column, 32 in all. Its first is pattern position 0 and
        // its last is 31 % 16 = 15.
        EXPECT_EQ(at(320, 20), want[0] == '#' ? 15 : 0);
        EXPECT_EQ(at(351, 30), want[15] == '#' ? 15 : 0);
    }
}

TEST_F(Graph, DottedThickLineKeepsThePatternInAllThreeRows) {
    set_line_style(dotted_ln, 0, thick_width);
    line(10, 10, 25, 10);
    // Two pixels on and two off, counted along the line. The three rows share one position in the
    // pattern, so the gaps line up across the width.
    for (int i = 0; i < 16; ++i)
        for (int y = 9; y <= 11; ++y) EXPECT_EQ(at(10 + i, y), (i % 4) < 2 ? 15 : 0) << i << "," << y;
}

TEST_F(Graph, LineToAndLineRelMoveThePosition) {
    move_to(10, 10);
    line_to(20, 10);
    EXPECT_EQ(get_x(), 20);
    // Relative to the end of the line before, so it runs from (20, 10) to (20, 15).
    line_rel(0, 5);
    EXPECT_EQ(get_x(), 20);
    EXPECT_EQ(get_y(), 15);
    // Moves without drawing; the pixel count below would show a line left behind by it.
    move_rel(-20, 0);
    EXPECT_EQ(get_x(), 0);
    EXPECT_EQ(at(10, 10), 15);
    EXPECT_EQ(at(20, 15), 15);
    // The first line has 11 pixels, and the second adds 5 because both share the corner (20, 10).
    EXPECT_EQ(lit(), 11 + 5);
}

TEST_F(Graph, RectangleIsItsOutlineOnly) {
    set_color(5);
    // The first corner given is the lower right one, so the corners may come in any order.
    rectangle(30, 40, 10, 20);
    for (int x = 10; x <= 30; ++x) {
        EXPECT_EQ(at(x, 20), 5);
        EXPECT_EQ(at(x, 40), 5);
    }
    for (int y = 20; y <= 40; ++y) {
        EXPECT_EQ(at(10, y), 5);
        EXPECT_EQ(at(30, y), 5);
    }
    // Two sides of 21 pixels and two of 19, since the corners already belong to the horizontal
    // sides: 42 + 38 = 80.
    EXPECT_EQ(count(5), 2 * 21 + 2 * 19);
    EXPECT_EQ(lit_box(), (Box{10, 20, 30, 40}));
}

// ---------------------------------------------------------------- viewport and clipping

TEST_F(Graph, ClippedViewportKeepsLinesInside) {
    // The lines below are given in viewport coordinates: row 25 is screen row 125 and column 50 is
    // screen column 150. Together they reach all four sides, so the lit box equals the viewport.
    set_viewport(100, 100, 199, 149, true);
    line(-50, 25, 300, 25);
    line(50, -1000, 50, 1000);
    EXPECT_EQ(lit_box(), (Box{100, 100, 199, 149}));
    EXPECT_TRUE(all_in({100, 125, 199, 125}, 15));
    EXPECT_TRUE(all_in({150, 100, 150, 149}, 15));
}

// Clipping only takes pixels away: a clipped line is the line drawn on the
// open screen, cut to the viewport. Lines of a few pixels near every edge,
// inside, across and just outside, in every style and both widths.
TEST_F(Graph, ClippedLinesAreTheOpenLinesCutToTheViewport) {
    const Box vp{100, 100, 139, 129};
    // A margin of 12 pixels on each side, so that pixels spilled outside the viewport are compared
    // as well.
    const Box around{vp.x1 - 12, vp.y1 - 12, vp.x2 + 12, vp.y2 + 12};
    // A fixed seed repeats the same sequence on each run, so a failure can be reproduced.
    std::mt19937 rng(14);
    std::uniform_int_distribution<int> near(-7, 7), length(-9, 9), edge(0, 3);
    for (int i = 0; i < 200; ++i) {
        // A start near one of the four edges, an end a few pixels away.
        const int e = edge(rng);
        // Values 0 and 1 of e fix x on the left or right edge, and 2 and 3 fix y on the top or
        // bottom. The other coordinate spreads around the middle of the viewport: for y that is
        // 114 plus or minus 14.
        int x1 = e == 0 ? vp.x1 : e == 1 ? vp.x2 : (vp.x1 + vp.x2) / 2 + 3 * near(rng);
        int y1 = e == 2 ? vp.y1 : e == 3 ? vp.y2 : (vp.y1 + vp.y2) / 2 + 2 * near(rng);
        // Integer division rounds towards zero, so the start shifts by at most 3 pixels to either
        // side of the edge.
        x1 += near(rng) / 2;
        y1 += near(rng) / 2;
        // Both lengths can be 0, so single points may turn up among the lines.
        const int x2 = x1 + length(rng), y2 = y1 + length(rng);
        // The dashed styles also test the phase of the pattern: a clipped line must count from its
        // own start and not from where it enters the viewport, or its dashes would shift.
        for (int16_t style : {solid_ln, dotted_ln, center_ln, dashed_ln}) {
            for (int16_t thickness : {norm_width, thick_width}) {
                // Names the random line in any failure message, since the numbers appear nowhere
                // else.
                SCOPED_TRACE("line (" + std::to_string(x1) + "," + std::to_string(y1) + ")-(" + std::to_string(x2) +
                             "," + std::to_string(y2) + ") style " + std::to_string(style) + " thickness " +
                             std::to_string(thickness));
                set_line_style(style, 0, thickness);
                const int mismatches = clip_mismatches(vp, around, [&](int x0, int y0) {
                    line(int16_t(x1 - x0), int16_t(y1 - y0), int16_t(x2 - x0), int16_t(y2 - y0));
                });
                EXPECT_EQ(mismatches, 0);
            }
        }
    }
}

TEST_F(Graph, UnclippedViewportLetsLinesOutButNotOffTheScreen) {
    set_viewport(100, 100, 199, 149, false);
    line(-50, 25, 300, 25);
    // Without clipping the viewport only shifts the line: columns -50 and 300 become 50 and 400,
    // and row 25 becomes 125.
    EXPECT_EQ(lit_box(), (Box{50, 125, 400, 125}));
    clear_device();
    // The full 16-bit range plus the viewport's 100 no longer fits in 16 bits (32767 + 100 =
    // 32867), so the sum must be made in a wider type. The screen edges still cut the line.
    line(-32768, 0, 32767, 0);
    EXPECT_EQ(lit_box(), (Box{0, 100, 639, 100}));
}

TEST_F(Graph, ViewportMovesThePositionAndOffsetsDrawing) {
    move_to(33, 44);
    // Setting a viewport sends the position back to its origin, so the values from move_to are
    // lost.
    set_viewport(20, 30, 120, 130, true);
    EXPECT_EQ(get_x(), 0);
    EXPECT_EQ(get_y(), 0);
    put_pixel(0, 0, 9);
    // The viewport covers columns 20 to 120, which is 101 columns numbered 0 to 100, so 101 is the
    // first one outside.
    put_pixel(101, 0, 9);  // outside, clipped
    put_pixel(-1, -1, 9);
    EXPECT_EQ(at(20, 30), 9);
    EXPECT_EQ(count(9), 1);
    EXPECT_EQ(get_pixel(0, 0), 9);
    // Viewport position (-20, -30) is the top left pixel of the screen.
    EXPECT_EQ(get_pixel(-20, -30), at(0, 0));
}

TEST_F(Graph, CoordinatesFarOffTheScreenAreHarmless) {
    // The viewport offset pushes the extreme coordinates past the 16-bit range: 600 + 32767 =
    // 33367.
    set_viewport(600, 400, 639, 479, false);
    const int16_t big = 32767, small = -32768;
    put_pixel(big, big, 3);
    put_pixel(small, small, 3);
    line(small, small, big, big);
    circle(big, big, big);
    circle(small, 0, big);
    out_text_xy(big, small, "far away");
    move_to(big, big);
    // Starting at the largest coordinate and moving by as much again asks for a position of 65534
    // before the viewport offset is added.
    line_rel(big, big);
    EXPECT_EQ(get_pixel(big, big), 0);
    EXPECT_EQ(get_pixel(small, small), 0);
    set_fill_style(solid_fill, 6);
    bar(small, small, big, big);
    // An unclipped bar over the full coordinate range covers the whole screen, and with it
    // whatever the calls above drew.
    EXPECT_EQ(count(6), 640 * 480);
}

// Each row breaks one rule: a corner left of or above the screen, a corner one past the last
// column or row, or a right edge left of the left edge.
TEST_F(Graph, ViewportsOffTheScreenAreRefused) {
    struct Case {
        int16_t x1, y1, x2, y2;
    };
    // clang-format off
    //  corners
    const Case cases[] = {
        {-1, 0,   100, 100},
        {0,  -1,  100, 100},
        {0,  0,   640, 100},
        {0,  0,   100, 480},
        {50, 0,   49,  100},
    };
    // clang-format on
    set_viewport(10, 10, 20, 20, true);
    for (const Case& c : cases) {
        // Asks for clip off while the viewport in force has it on, so the flag too shows whether a
        // refused call changed anything.
        set_viewport(c.x1, c.y1, c.x2, c.y2, false);
        EXPECT_EQ(graph_result(), gr_error) << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
        EXPECT_EQ(get_viewport_settings().x1, 10);
        EXPECT_TRUE(get_viewport_settings().clip);
    }
    // The largest viewport that fits is accepted, with 639 and 479 as its last column and row.
    set_viewport(0, 0, 639, 479, false);
    EXPECT_EQ(graph_result(), gr_ok);
}

TEST_F(Graph, ClearViewportFillsOnlyTheViewportWithTheBackground) {
    set_fill_style(solid_fill, 7);
    bar(0, 0, 639, 479);
    set_viewport(10, 20, 29, 39, true);
    set_bk_color(2);
    // A position away from the origin, so that its return by clear_viewport() can be seen.
    move_to(5, 5);
    clear_viewport();
    EXPECT_EQ(get_x(), 0);
    EXPECT_EQ(get_y(), 0);
    // The viewport is 20 by 20 pixels, so 400 pixels take the background and the rest of the bar
    // keeps colour 7.
    EXPECT_EQ(count(2), 20 * 20);
    EXPECT_TRUE(all_in({10, 20, 29, 39}, 2));
    EXPECT_EQ(get_pixel(0, 0), 2);
    // Unlike clear_viewport(), this ignores the viewport and fills the entire screen.
    clear_device();
    EXPECT_EQ(count(2), 640 * 480);
}

// ---------------------------------------------------------------- bars and fill patterns

TEST_F(Graph, BarFillsWithoutOutlineCornersInAnyOrder) {
    // A drawing colour other than the fill colour, so an outline would show up in the count of
    // colour 4.
    set_color(4);
    set_fill_style(solid_fill, 3);
    bar(40, 30, 10, 20);
    EXPECT_TRUE(all_in({10, 20, 40, 30}, 3));
    EXPECT_EQ(lit_box(), (Box{10, 20, 40, 30}));
    EXPECT_EQ(count(4), 0);
}

TEST_F(Graph, EmptyFillPaintsTheBackground) {
    set_fill_style(solid_fill, 3);
    bar(0, 0, 100, 100);
    set_bk_color(1);
    // The empty pattern has no use for its colour: 12 must not appear, and the background does
    // instead.
    set_fill_style(empty_fill, 12);
    bar(10, 10, 19, 19);
    EXPECT_TRUE(all_in({10, 10, 19, 19}, 1));
    EXPECT_EQ(count(12), 0);
    // The first bar is 101 by 101 pixels, and the second one replaces 10 by 10 of them.
    EXPECT_EQ(count(3), 101 * 101 - 100);
}

TEST_F(Graph, UserPatternLiesOnTheScreenGrid) {
    // Each byte is one row and its top bit the leftmost pixel, so this pattern has a single pixel
    // in each 8x8 tile.
    const uint8_t corner[8] = {0x80, 0, 0, 0, 0, 0, 0, 0};
    // An origin that is not a multiple of 8 separates the two possible grids: a pattern counted
    // from the viewport would begin with a set pixel at (3, 5). On the screen grid the bar holds
    // columns 8 and 16 in rows 8, 16 and 24, six pixels in all.
    set_viewport(3, 5, 639, 479, true);
    set_fill_pattern(corner, 13);
    EXPECT_EQ(get_fill_settings().pattern, user_fill);
    bar(0, 0, 20, 20);  // screen (3,5)-(23,25)
    // Only pixels whose screen column and row are multiples of 8.
    for (int y = 5; y <= 25; ++y)
        for (int x = 3; x <= 23; ++x) EXPECT_EQ(at(x, y), (x % 8 == 0 && y % 8 == 0) ? 13 : 0) << x << "," << y;
}

TEST_F(Graph, HatchPatternsShowTheirLines) {
    set_bk_color(0);
    // Horizontal lines: a row is all fill colour or all background.
    set_fill_style(line_fill, 5);
    bar(0, 0, 63, 63);
    int full = 0;
    for (int y = 0; y < 64; ++y) {
        const int first = at(0, y);
        EXPECT_TRUE(all_in({0, y, 63, y}, first)) << y;
        // Counts the rows in the fill colour; the limits below rule out a bar that is all lines or
        // has none.
        full += first == 5;
    }
    EXPECT_GT(full, 0);
    EXPECT_LT(full, 64);

    // Light slash: one pixel in eight per row, moving left by one each row down.
    clear_device();
    set_fill_style(lt_slash_fill, 5);
    bar(0, 0, 63, 63);
    // Each row is compared with the one below it, so the last row of the bar is left out.
    for (int y = 0; y < 63; ++y) {
        int n = 0;
        for (int x = 0; x < 64; ++x) {
            if (at(x, y) != 5) continue;
            ++n;
            // The neighbour of a pixel in column 0 would lie left of the bar, so it has nothing to
            // be compared with.
            if (x > 0) {
                EXPECT_EQ(at(x - 1, y + 1), 5) << x << "," << y;
            }
        }
        // One pixel in eight over 64 columns makes 8, which also keeps a solid fill from passing
        // the neighbour test.
        EXPECT_EQ(n, 8) << y;
    }

    // Light backslash: the same, moving right.
    clear_device();
    set_fill_style(lt_bk_slash_fill, 5);
    bar(0, 0, 63, 63);
    for (int y = 0; y < 63; ++y) {
        for (int x = 0; x < 63; ++x) {
            if (at(x, y) == 5) {
                EXPECT_EQ(at(x + 1, y + 1), 5) << x << "," << y;
            }
        }
    }
}

TEST_F(Graph, FillPatternsRepeatEveryEightPixelsWithBackgroundGaps) {
    set_bk_color(2);
    // Relies on the pattern constants being consecutive numbers from line_fill to close_dot_fill.
    for (int16_t p = line_fill; p <= close_dot_fill; ++p) {
        clear_device();
        set_fill_style(p, 9);
        bar(0, 0, 31, 31);
        int fill = 0, gaps = 0;
        // The bar is 32 pixels wide and high, and each pixel is compared with the one 8 further
        // on, so the loops stop at 24.
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                EXPECT_EQ(at(x, y), at(x + 8, y)) << p;
                EXPECT_EQ(at(x, y), at(x, y + 8)) << p;
                fill += at(x, y) == 9;
                gaps += at(x, y) == 2;
            }
        EXPECT_GT(fill, 0) << p;
        EXPECT_GT(gaps, 0) << p;
        // The fill and background pixels together account for all 576 checked, so no third colour
        // appears.
        EXPECT_EQ(fill + gaps, 24 * 24) << p;
    }
    // A user pattern is chosen by set_fill_pattern(), which brings its bits along;
    // set_fill_style() refuses the number alone.
    set_fill_style(user_fill, 1);
    EXPECT_EQ(graph_result(), gr_error);
}

// ---------------------------------------------------------------- circles

TEST_F(Graph, CircleIsRoundAndSymmetricAt640x480) {
    set_color(10);
    circle(320, 240, 50);
    // The radius is measured from the centre pixel, so the circle is 2 * 50 + 1 = 101 pixels
    // across.
    EXPECT_EQ(lit_box(), (Box{270, 190, 370, 290}));
    for (int y = 190; y <= 290; ++y)
        for (int x = 270; x <= 370; ++x) {
            if (at(x, y) == 0) continue;
            const int dx = x - 320, dy = y - 240;
            // Each lit pixel must have its mirror images left to right, top to bottom and across
            // the diagonal. Together these three give the full eightfold symmetry.
            EXPECT_EQ(at(320 - dx, y), 10);
            EXPECT_EQ(at(x, 240 - dy), 10);
            EXPECT_EQ(at(320 + dy, 240 + dx), 10);  // the diagonal
            EXPECT_NEAR(std::hypot(dx, dy), 50.0, 0.75) << x << "," << y;
        }
    // A closed ring: every column of the box is hit above and below the centre.
    for (int x = 270; x <= 370; ++x) {
        bool above = false, below = false;
        // The conditional picks which of the two flags to update. The centre row counts as above,
        // so below needs a pixel strictly under the centre.
        for (int y = 190; y <= 290; ++y) (y <= 240 ? above : below) |= at(x, y) == 10;
        EXPECT_TRUE(above && below) << x;
    }
}

TEST_F(Graph, CircleIsFlattenedAt640x350) {
    start(vga_med);
    // The height of 72.9 is rounded to 73, so the rows run from 175 - 73 = 102 to 175 + 73 = 248,
    // while the width keeps the full radius of 100.
    circle(320, 175, 100);
    // 100 · (350 / 640) · (4 / 3) = 72.9
    EXPECT_EQ(lit_box(), (Box{220, 102, 420, 248}));
    for (int y = 102; y <= 248; ++y)
        for (int x = 220; x <= 420; ++x)
            if (at(x, y) != 0) {
                // Mirroring about column 320 turns x into 640 - x, and mirroring about row 175
                // turns y into 350 - y.
                EXPECT_EQ(at(640 - x, y), 15);
                EXPECT_EQ(at(x, 350 - y), 15);
            }
}

// Every outline pixel lies within half a pixel of the ideal curve, measured
// along its column or along its row, and no column or row of it is missed.
TEST_F(Graph, OutlinePixelsAreTheNearestToTheIdealCurve) {
    // The x radius is the one requested, and the y radius is corrected for the shape of the mode's
    // pixels and rounded. For 90 in vga_lo, 90 * (200 / 640) * (4 / 3) = 37.5 becomes 38; for 4 in
    // vga_med, 2.92 becomes 3.
    struct Case {
        int16_t mode, radius;
        int rx, ry;
    };
    // clang-format off
    // mode     radius  x radius  y radius
    const Case cases[] = {
        {vga_hi,  50,     50,       50},
        {vga_hi,  7,      7,        7},
        {vga_hi,  200,    200,      200},
        {vga_med, 100,    100,      73},
        {vga_lo,  90,     90,       38},
        {vga_med, 4,      4,        3},
    };
    // clang-format on
    for (const Case& c : cases) {
        start(c.mode);
        // With the centre on row 100 the circle of radius 200 runs off the top of the screen. Only
        // the lower right quarter is examined, and that fits: it ends at row 300.
        circle(320, 100, c.radius);
        std::vector<bool> column(c.rx + 1), row(c.ry + 1);
        // The loops go one pixel beyond each radius, so that a stray pixel just outside the curve
        // is found.
        for (int y = 0; y <= c.ry + 1; ++y)
            for (int x = 0; x <= c.rx + 1; ++x) {
                if (at(320 + x, 100 + y) == 0) continue;
                // These two checks are fatal because x and y index the vectors below and a value
                // past the radius would make the square root that of a negative number.
                ASSERT_LE(x, c.rx);
                ASSERT_LE(y, c.ry);
                column[x] = row[y] = true;
                // The ellipse equation solved for y at this column; the next line solves it for x
                // at this row.
                const double ideal_y = c.ry * std::sqrt(1.0 - double(x) * x / (double(c.rx) * c.rx));
                const double ideal_x = c.rx * std::sqrt(1.0 - double(y) * y / (double(c.ry) * c.ry));
                // One direction is enough: where the curve is steep, the distance along the column
                // grows large although the pixel is right in its row, and the reverse holds where
                // it is flat.
                EXPECT_TRUE(std::abs(y - ideal_y) <= 0.5 || std::abs(x - ideal_x) <= 0.5)
                    << c.radius << " mode " << c.mode << ": " << x << "," << y;
            }
        // The distance check alone would accept an outline with holes, so each column and row must
        // also have been hit.
        for (int x = 0; x <= c.rx; ++x) EXPECT_TRUE(column[x]) << c.radius << " column " << x;
        for (int y = 0; y <= c.ry; ++y) EXPECT_TRUE(row[y]) << c.radius << " row " << y;
    }
}

TEST_F(Graph, ThickCircleIsThreeRingsWithoutDashes) {
    // The dotted style is set on purpose: circles take the thickness from the line style but
    // ignore its dashes.
    set_line_style(dotted_ln, 0, thick_width);
    circle(100, 100, 20);
    for (int d = 19; d <= 21; ++d) {
        EXPECT_EQ(at(100 + d, 100), 15) << d;
        EXPECT_EQ(at(100 - d, 100), 15) << d;
        EXPECT_EQ(at(100, 100 + d), 15) << d;
        EXPECT_EQ(at(100, 100 - d), 15) << d;
    }
    // Radii 18 and 22 must be empty on the axis, so the ring is exactly 3 pixels wide there.
    EXPECT_EQ(at(118, 100), 0);
    EXPECT_EQ(at(122, 100), 0);
    EXPECT_EQ(lit_box(), (Box{79, 79, 121, 121}));

    clear_device();
    set_line_style(dotted_ln, 0, norm_width);
    circle(100, 100, 20);
    const int dotted = lit();
    clear_device();
    set_line_style(solid_ln, 0, norm_width);
    circle(100, 100, 20);
    // The thin circle ignores the dashes too: dotted or solid, it has the same number of pixels.
    EXPECT_EQ(lit(), dotted);
    EXPECT_EQ(get_x(), 0);  // the position stays
}

// ---------------------------------------------------------------- text

TEST_F(Graph, TextMetricsFollowTheSize) {
    // Each character cell is 8 by 8 pixels times the size: three characters are 24 wide at size 1
    // and 72 at size 3. The height does not depend on the letters.
    EXPECT_EQ(text_width("abc"), 24);
    EXPECT_EQ(text_height("abc"), 8);
    EXPECT_EQ(text_width(""), 0);
    set_text_style(default_font, horiz_dir, 3);
    EXPECT_EQ(text_width("abc"), 72);
    EXPECT_EQ(text_height("0j"), 24);
}

TEST_F(Graph, JustificationPlacesTheGlyphs) {
    struct Case {
        int16_t size, horiz, vert;
        Box want;
    };
    // Two full blocks written at (100, 100).
    // clang-format off
    // size  horizontal    vertical      pixels
    const Case cases[] = {
        {1,    left_text,    top_text,     {100, 100, 115, 107}},
        {1,    center_text,  center_text,  { 92,  96, 107, 103}},
        {1,    right_text,   bottom_text,  { 84,  93,  99, 100}},
        {2,    left_text,    top_text,     {100, 100, 131, 115}},
        {2,    center_text,  center_text,  { 84,  92, 115, 107}},
        {2,    right_text,   bottom_text,  { 68,  85,  99, 100}},
        {1,    right_text,   top_text,     { 84, 100,  99, 107}},
        {2,    left_text,    bottom_text,  {100,  85, 131, 100}},
    };
    // clang-format on
    const std::string text(2, block);
    // Two blocks are 16 by 8 pixels at size 1. Centred, they start at 100 - 8 = 92; right
    // justified, they fill columns 84 to 99 and stop just before the given point. Bottom justified
    // text differs: it fills rows 93 to 100 and includes the row of the point.
    for (const Case& c : cases) {
        clear_device();
        set_text_style(default_font, horiz_dir, c.size);
        set_text_justify(c.horiz, c.vert);
        set_color(14);
        out_text_xy(100, 100, text);
        // Full blocks light their whole cell, so the lit box is the exact area of the text,
        // without the margins a letter would have.
        EXPECT_EQ(lit_box(), c.want) << c.size << " " << c.horiz << " " << c.vert;
        EXPECT_TRUE(all_in(c.want, 14));
    }
}

TEST_F(Graph, TextIsTransparentAndClipped) {
    set_fill_style(solid_fill, 6);
    bar(0, 0, 50, 50);
    // Blanks paint nothing, not even a background, so the bar below them keeps all its 51 * 51
    // pixels.
    out_text_xy(10, 10, "   ");
    EXPECT_EQ(count(6), 51 * 51);
    set_viewport(200, 200, 209, 209, true);
    out_text_xy(0, 0, std::string(3, block));
    // Three blocks are 24 pixels wide and the viewport is 10, so 10 columns of 8 rows are left.
    EXPECT_EQ(count(15), 10 * 8);
}

// As with lines: a clipped text is the open text cut to the viewport, for
// texts that touch a viewport edge from inside, cross it by a pixel or lie
// just outside, at every size and in both directions.
TEST_F(Graph, ClippedTextsAreTheOpenTextsCutToTheViewport) {
    // The viewport is 80 by 50 pixels. A vertical text at size 2 is 64 high and so can cross its
    // top and bottom edges at once.
    const Box vp{200, 150, 279, 199};
    const Box around{vp.x1 - 40, vp.y1 - 40, vp.x2 + 40, vp.y2 + 40};
    // The block brings pixels right up to the edges of its cell, where a clipping error of one
    // pixel would show.
    const std::string text = "Aj" + std::string(1, block) + "g";
    for (int16_t size : {1, 2}) {
        for (int16_t direction : {horiz_dir, vert_dir}) {
            set_text_style(default_font, direction, size);
            // A vertical text is measured along its own direction, so width and height change
            // places on the screen: four characters at size 2 take 64 by 16 pixels across, or 16
            // by 64 down.
            const int w = direction == horiz_dir ? text_width(text) : text_height(text);
            const int h = direction == horiz_dir ? text_height(text) : text_width(text);
            // Left-top corners that put the text's box on, over or off each edge.
            std::vector<std::pair<int, int>> corners;
            // At 0 the text's box lies exactly against the edge; -1 and 1 move it by one pixel to
            // either side.
            for (int d : {-1, 0, 1}) {
                corners.emplace_back(vp.x1 + d, vp.y1 + 10);
                // The text's last column is its corner plus w - 1. With w = 64 and d = 0 it starts
                // at 279 - 64 + 1 = 216 and ends at 279, the last column of the viewport.
                corners.emplace_back(vp.x2 - w + 1 + d, vp.y1 + 10);
                corners.emplace_back(vp.x1 + 3, vp.y1 + d);
                corners.emplace_back(vp.x1 + 3, vp.y2 - h + 1 + d);
                // The text stands left of the viewport: at d = 0 it ends one column before the
                // edge, and at d = 1 its last column is inside.
                corners.emplace_back(vp.x1 - w + d, vp.y1 + 5);
                // Meets the right and the bottom edge in the same drawing, so both cuts apply to
                // one text.
                corners.emplace_back(vp.x2 - w + 1 + d, vp.y2 - h + 1 + d);
            }
            for (const auto& [x, y] : corners) {
                SCOPED_TRACE("text at (" + std::to_string(x) + "," + std::to_string(y) + ") size " +
                             std::to_string(size) + " direction " + std::to_string(direction));
                const int mismatches = clip_mismatches(
                    vp, around, [&](int x0, int y0) { out_text_xy(int16_t(x - x0), int16_t(y - y0), text); });
                EXPECT_EQ(mismatches, 0);
            }
        }
    }
}

TEST_F(Graph, OutTextMovesOnlyWhenLeftJustified) {
    move_to(10, 20);
    out_text("abc");
    // The position moves by the width of the text, 10 + 24 = 34, and stays on its row.
    EXPECT_EQ(get_x(), 34);
    EXPECT_EQ(get_y(), 20);
    set_text_justify(center_text, top_text);
    out_text("abc");
    EXPECT_EQ(get_x(), 34);
    set_text_justify(left_text, top_text);
    // out_text_xy() takes its own place to write and leaves the position alone, even with left
    // justification.
    out_text_xy(100, 100, "abc");
    EXPECT_EQ(get_x(), 34);
    // Left justification alone is not enough: vertical text moves the position neither across nor
    // down.
    set_text_style(default_font, vert_dir, 1);
    out_text("abc");
    EXPECT_EQ(get_x(), 34);
    EXPECT_EQ(get_y(), 20);
}

TEST_F(Graph, VerticalTextStandsInAColumn) {
    set_text_style(default_font, vert_dir, 1);
    out_text_xy(50, 50, std::string(3, block));
    // The three cells stand below one another without gaps: 8 columns wide and 24 rows high.
    EXPECT_EQ(lit_box(), (Box{50, 50, 57, 73}));
}

TEST_F(Graph, DrawnTextsAreRecordedInScreenCoordinates) {
    set_viewport(100, 50, 300, 150, true);
    set_color(12);
    set_text_style(default_font, horiz_dir, 2);
    set_text_justify(right_text, center_text);
    out_text_xy(10, 20, "Esc");
    move_to(-90, -40);  // outside the viewport: nothing shows, the record stays
    out_text("gone");
    const std::vector<DrawnText>& texts = drawn_texts();
    ASSERT_EQ(texts.size(), 2u);
    // The record holds the given point shifted by the viewport, 100 + 10, and not the left edge of
    // the justified glyphs. Whoever reads it has to apply horiz, vert and size.
    EXPECT_EQ(texts[0].x, 110);
    EXPECT_EQ(texts[0].y, 70);
    EXPECT_EQ(texts[0].horiz, right_text);
    EXPECT_EQ(texts[0].vert, center_text);
    EXPECT_EQ(texts[0].color, 12);
    EXPECT_EQ(texts[0].size, 2);
    EXPECT_EQ(texts[0].text, "Esc");
    // The position (-90, -40) counts from the viewport corner (100, 50), which makes the screen
    // point (10, 10).
    EXPECT_EQ(texts[1].x, 10);
    EXPECT_EQ(texts[1].y, 10);
    EXPECT_EQ(texts[1].text, "gone");
    start(vga_hi);
    EXPECT_TRUE(drawn_texts().empty());
}

// What a screen reader is told of a graphics screen: the texts it shows now,
// not every text drawn since the mode began.
TEST_F(Graph, ShownTextsAreTheOnesOnTheScreen) {
    const auto text = [](int16_t x, int16_t y, int16_t colour, const char* s) {
        set_color(colour);
        out_text_xy(x, y, s);
    };
    const auto fill = [](int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
        set_fill_style(solid_fill, colour);
        bar(x1, y1, x2, y2);
    };
    struct Case {
        const char* what;
        // The drawing steps hold references to the two helpers above, which therefore have to
        // outlive the table.
        std::function<void()> draw;
        // Listed in drawing order. Two texts may share a row when the letters of one fall on the
        // blanks of the other, as Esc, D and their descriptions do. A text counts as gone once
        // another is written over it, or once a bar of its own colour hides it even though its
        // pixels still have that colour.
        std::vector<std::string> shown;
    };
    // clang-format off
    const std::vector<Case> cases = {
        // what                                   drawing                                               shown
        {"a title, cleared, drawn anew",          [&] { text(10, 10, 15, "N = 1"); fill(0, 0, 200, 30, 0);
                                                        text(10, 10, 15, "N = 2"); },                    {"N = 2"}},
        {"a value in the panel, cleared",         [&] { text(10, 40, 15, "0.25"); text(10, 60, 15, "t");
                                                        fill(0, 38, 100, 50, 1); },                      {"t"}},
        {"the same text twice",                   [&] { text(10, 10, 14, "Esc"); text(10, 10, 14, "Esc"); }, {"Esc"}},
        {"keys and words on one row",             [&] { fill(0, 0, 639, 20, 7); text(0, 5, 4, "Esc        D");
                                                        text(0, 5, 0, "    - back   - print"); },        {"Esc        D", "    - back   - print"}},
        {"over it, another colour",               [&] { text(10, 10, 15, "computing"); text(10, 10, 4, "Esc  D   "); },
                                                                                                         {"Esc  D   "}},
        {"hidden in a bar of its colour",         [&] { text(10, 10, 14, "gone"); fill(0, 0, 100, 30, 14); }, {}},
        {"blanks alone",                          [&] { text(10, 10, 15, "    "); },                       {}},
        {"half off the screen",                   [&] { text(620, 10, 15, "edge"); },                      {"edge"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The start after it also empties the text record, so nothing from the row before can be
        // reported.
        clear_device();
        start(vga_hi);
        c.draw();
        std::vector<std::string> shown;
        for (const DrawnText& t : shown_texts()) shown.push_back(t.text);
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(Graph, ShownTextsMeasureLargeAndJustifiedTexts) {
    set_text_style(default_font, horiz_dir, 2);
    set_text_justify(center_text, center_text);
    set_color(15);
    // Three characters at size 2 are 48 by 16 pixels. Centred on (320, 100) they fill columns 296
    // to 343 and rows 92 to 107, and the bar below covers the first 24 columns. Taking the given
    // point for the left top corner would miss that overlap.
    out_text_xy(320, 100, "Big");
    ASSERT_EQ(shown_texts().size(), 1u);
    // A bar over its left half alone takes it away.
    set_fill_style(solid_fill, 0);
    bar(296, 92, 319, 107);
    EXPECT_TRUE(shown_texts().empty());
}

// ---------------------------------------------------------------- images

TEST_F(Graph, ImageSizeCountsFourPlanesPerRow) {
    struct Case {
        int16_t x1, y1, x2, y2;
        // The size is 6 fixed bytes plus, for each row, four planes of one bit per pixel rounded
        // up to whole bytes. Nine columns need 2 bytes per plane, so 6 + 4 * 2 = 14; 640 by 175
        // pixels give 6 + 4 * 80 * 175 = 56006. A total that does not fit in 16 bits gives 0.
        uint16_t want;
    };
    // clang-format off
    //  corners               bytes
    const Case cases[] = {
        {0, 0,   639, 174,   56006},  // half of a 640x350 screen
        {0, 175, 639, 349,   56006},
        {0, 0,   639, 239,   0},      // half of 640x480: too big
        {0, 0,   0,   0,     10},
        {0, 0,   7,   0,     10},
        {0, 0,   8,   0,     14},
        {9, 1,   0,   0,     22},     // corners in any order
        {0, 0,   639, 16,    5446},
        {0, 0,   15,  8190,  65534},  // the largest that fits
        {0, 0,   7,   16382, 0},      // 65,538
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(image_size(c.x1, c.y1, c.x2, c.y2), c.want) << c.x2 << "," << c.y2;
}

// Adds a test picture and a checked way to take an image. The picture is 13 pixels wide on
// purpose: that is not a multiple of 8, so the last byte of each plane row is only partly used.
class GraphImage : public Graph {
protected:
    // Every colour in a 13x5 block at (x, y), colour = (column + 3·row) mod 16.
    static void paint(int x, int y) {
        // The factor 3 makes each row start on another colour, so a row or column put in the wrong
        // place changes the picture.
        for (int j = 0; j < 5; ++j)
            for (int i = 0; i < 13; ++i) put_pixel(x + i, y + j, (i + 3 * j) % 16);
    }
    std::vector<uint8_t> grab(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
        const uint16_t size = image_size(x1, y1, x2, y2);
        // Sixteen marker bytes follow the announced size. get_image is given no length, so a
        // changed marker is how writing too far shows up.
        std::vector<uint8_t> bytes(size + 16u, 0xA5);
        get_image(x1, y1, x2, y2, bytes.data());
        for (size_t i = size; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], 0xA5) << "written past the image";
        // Cuts the markers off again, so the caller gets a vector of exactly the announced size.
        bytes.resize(size);
        return bytes;
    }
};

TEST_F(GraphImage, CopyRoundTripReproducesThePixels) {
    paint(20, 30);
    const std::vector<uint8_t> image = grab(20, 30, 32, 34);
    put_image(300, 200, image.data(), copy_put);
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 13; ++i) EXPECT_EQ(at(300 + i, 200 + j), (i + 3 * j) % 16) << i << "," << j;
    // The copy covers columns 300 to 312 and rows 200 to 204. These two pixels lie just outside it
    // and would be painted if the unused bits of a row were drawn.
    EXPECT_EQ(at(313, 200), 0);
    EXPECT_EQ(at(300, 205), 0);
}

TEST_F(GraphImage, ImagesAreTakenAndPutRelativeToTheViewport) {
    paint(120, 130);
    set_viewport(100, 100, 199, 199, true);
    // Inside this viewport (20, 30) is screen (120, 130), the corner of the painted block.
    const std::vector<uint8_t> image = grab(20, 30, 32, 34);
    set_viewport(0, 0, 639, 479, true);
    put_image(400, 300, image.data(), copy_put);
    EXPECT_EQ(at(401, 300), 1);
    // The last pixel of the block, column 12 and row 4: 12 + 3 * 4 = 24, and 24 % 16 = 8.
    EXPECT_EQ(at(412, 304), (12 + 12) % 16);
}

// The operations work on the four bits of the colour number: 1010 and 0110 give 1100 for xor, 1110
// for or and 0010 for and. not_put turns the image colour around to 1001 and pays no heed to the
// screen.
TEST_F(GraphImage, OperationsCombineColourBits) {
    struct Case {
        int16_t op;
        int want;
    };
    // Screen colour 10 (1010) under image colour 6 (0110).
    // clang-format off
    // operation  result
    const Case cases[] = {
        {copy_put,  6},
        {xor_put,   12},
        {or_put,    14},
        {and_put,   2},
        {not_put,   9},
    };
    // clang-format on
    put_pixel(0, 0, 6);
    const std::vector<uint8_t> image = grab(0, 0, 0, 0);
    for (const Case& c : cases) {
        // Each operation needs the same colour beneath it, so the result of the row before is
        // painted over.
        put_pixel(50, 50, 10);
        put_image(50, 50, image.data(), c.op);
        EXPECT_EQ(at(50, 50), c.want) << c.op;
    }
}

TEST_F(GraphImage, XorTwiceRestoresTheScreen) {
    set_fill_style(interleave_fill, 11);
    bar(0, 0, 100, 100);
    paint(5, 5);
    const std::vector<uint8_t> image = grab(5, 5, 17, 9);
    // Copied after the image is taken, so the painted block is part of the picture to be restored.
    std::vector<int> before;
    for (int y = 0; y <= 100; ++y)
        for (int x = 0; x <= 100; ++x) before.push_back(at(x, y));
    put_image(40, 60, image.data(), xor_put);
    // Image column 1 of row 0 has colour 1, so one put must flip the lowest bit here. Without this
    // check, a put that drew nothing would pass the test as well.
    EXPECT_EQ(at(41, 60), before[60 * 101 + 41] ^ 1);
    put_image(40, 60, image.data(), xor_put);
    for (int y = 0; y <= 100; ++y)
        for (int x = 0; x <= 100; ++x) EXPECT_EQ(at(x, y), before[y * 101 + x]) << x << "," << y;
}

TEST_F(GraphImage, PutImageIsClippedToTheScreenOnly) {
    paint(0, 0);
    const std::vector<uint8_t> image = grab(0, 0, 12, 4);
    // The image below lies wholly outside this small viewport and is drawn all the same: the
    // viewport shifts an image but does not cut it.
    set_viewport(600, 400, 610, 410, true);
    put_image(30, 70, image.data(), copy_put);  // screen (630, 470): runs off the edges
    EXPECT_EQ(at(630, 471), 3);
    // The last visible column, 9 columns into the image on its row 4: (9 + 12) % 16 = 5. The
    // image's last three columns fall off the right edge.
    EXPECT_EQ(at(639, 474), (9 + 12) % 16);
    put_image(-700, -500, image.data(), copy_put);
    EXPECT_EQ(at(0, 0), 0);  // top-left corner lands at (-100, -100)
}

// The largest image drawn in these tests, half of a 640x350 screen, whose size comes close to the
// 16-bit limit.
TEST_F(GraphImage, ScreenHalfOf640x350RoundTrips) {
    start(vga_med);
    set_fill_style(xhatch_fill, 4);
    bar(0, 0, 639, 174);
    circle(300, 80, 60);
    std::vector<uint8_t> image = grab(0, 0, 639, 174);
    // Fatal, because a refused size of 0 would leave an empty buffer for put_image to read from.
    ASSERT_EQ(image.size(), 56006u);
    std::vector<int> before;
    for (int y = 0; y < 175; ++y)
        for (int x = 0; x < 640; ++x) before.push_back(at(x, y));
    // The screen must be blank before the image goes back, or the old picture would match by
    // itself.
    clear_device();
    put_image(0, 0, image.data(), copy_put);
    // The fatal form stops at the first wrong pixel; otherwise a shifted image could report a
    // failure for each of its 112,000 pixels.
    for (int y = 0; y < 175; ++y)
        for (int x = 0; x < 640; ++x) ASSERT_EQ(at(x, y), before[y * 640 + x]) << x << "," << y;
}

}  // namespace

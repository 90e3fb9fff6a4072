// The viewport package: limits, frames and bands, the world window, the
// image-size and start checks, save-under and overlap saving, and the error
// report on the text screen.
#include <algorithm>
#include <cstring>
#include <vector>

#include "tests/graphics/fixture.h"

namespace graphics_test {
namespace {

using graphics::Viewport;

// Row 1 of a package error is compared whole against this prefix plus the message text, so the
// blanks at its end are part of what the tests check.
const std::string vports_prefix = "Komunikat pakietu VPorts:-  ";

// Adds nothing to the Graphics fixture beyond a suite name. A typical test calls start(), then
// init_VPorts, then opens viewports, and reads back pixels, recorded texts or the package state.
// Calls that may end the program run inside halt_code, which gives -1 when the call returned
// normally and 1 when it ended with an error report.
class VPorts : public Graphics {};

// One attempt to open a viewport: the outer rectangle and border width, and whether the package
// takes them. The cases come in pairs around a limit, so moving a limit by one changes the result
// of at least one case.
struct OpenCase {
    const char* what;
    int x, y, width, height, border;
    bool accepted;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OpenCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.what; }

// clang-format off
// what                                 x    y    width height border accepted
const OpenCase open_cases[] = {
    {"width 19",                        10,  10,  19,   40,    0,     false},
    {"height 19",                       10,  10,  40,   19,    0,     false},
    {"width and height 20",             10,  10,  20,   20,    0,     true},
    {"x at max_x",                      639, 10,  20,   20,    0,     false},
    {"y at max_y",                      10,  349, 20,   20,    0,     false},
    {"x negative",                      -1,  10,  20,   20,    0,     false},
    {"reaches the right edge",          620, 10,  20,   20,    0,     true},
    {"one past the right edge",         621, 10,  20,   20,    0,     false},
    {"reaches the bottom edge",         10,  330, 20,   20,    0,     true},
    {"one past the bottom edge",        10,  331, 20,   20,    0,     false},
    {"border 7",                        10,  10,  40,   40,    7,     true},
    {"border 8",                        10,  10,  40,   40,    8,     false},
    {"border negative",                 10,  10,  40,   40,    -1,    false},
};
// clang-format on

class OpenLimits : public Graphics, public ::testing::WithParamInterface<OpenCase> {};

// Runs one row of open_cases in a session of its own. Accepted rows must return and fill in the
// outer corners; refused rows must end with code 1 and leave the display in text mode with the
// message on row 1.
TEST_P(OpenLimits, AcceptsOrEndsWithMessage1) {
    const OpenCase& c = GetParam();
    // The Esc is there for the refused cases, whose report takes a key.
    start("Esc");
    graphics::init_VPorts(0, 0, "");
    Viewport* v = nullptr;
    const int code = halt_code([&] {
        // The casts match the narrow parameter types. int8_t is signed, so the border of -1
        // arrives as -1 and is tested as a negative value.
        graphics::open_viewport(v, int16_t(c.x), int16_t(c.y), int16_t(c.width), int16_t(c.height), int8_t(c.border),
                                "", "");
    });
    if (c.accepted) {
        EXPECT_EQ(code, -1);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->ox1, c.x);
        // Both edges are inclusive, hence the -1. With x 620 and width 20 the last column is 620 +
        // 20 - 1 = 639, just on the screen; x 621 would give 640 and is refused.
        EXPECT_EQ(v->ox2, c.x + c.width - 1);
        EXPECT_EQ(v->oy2, c.y + c.height - 1);
    } else {
        EXPECT_EQ(code, 1);
        EXPECT_FALSE(platform::display().graphics);
        EXPECT_EQ(row_text(1), vports_prefix + "Niewlasciwe parametry  open_viewport");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenLimits, ::testing::ValuesIn(open_cases),
                         [](const ::testing::TestParamInfo<OpenCase>& p) {
                             // GoogleTest allows only letters, digits and underscores in a case
                             // name and wants each name once, so "width 19" becomes width_19. Two
                             // descriptions that differ only in punctuation would collide here.
                             std::string n = p.param.what;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// The outer rectangle covers columns 100..159 and rows 100..149. Each further frame line lies one
// pixel inside the one before, so seven of them fill offsets 0 to 6 on every side.
TEST_F(VPorts, Border7DrawsSevenNestedRectangles) {
    start();
    graphics::init_VPorts(0, 0, "");
    Viewport* v = nullptr;
    graphics::open_viewport(v, 100, 100, 60, 50, 7, "", "");
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        // Row 125 is about half way down, clear of the horizontal lines, so it meets only the
        // vertical sides. Column 130 does the same for the tops and bottoms below.
        EXPECT_EQ(pixel(100 + i, 125), 15);  // left sides
        EXPECT_EQ(pixel(159 - i, 125), 15);  // right sides
        EXPECT_EQ(pixel(130, 100 + i), 15);  // tops
        EXPECT_EQ(pixel(130, 149 - i), 15);  // bottoms
    }
    // Offset 7 is the first pixel past the innermost line, and column 99 is the last one before
    // the outermost. Both must keep the background, which shows that there are seven lines and no
    // more.
    EXPECT_EQ(pixel(107, 125), 1);  // inside: the package background
    EXPECT_EQ(pixel(99, 125), 1);
    // The inner area is the outer one less the border on each side: 100 + 7 = 107, 159 - 7 = 152
    // and 149 - 7 = 142.
    EXPECT_EQ(v->x1, 107);
    EXPECT_EQ(v->y1, 107);
    EXPECT_EQ(v->x2, 152);
    EXPECT_EQ(v->y2, 142);
}

// The border is taken off first, then 13 rows for each text that is not empty. With title, footer
// and border 1 the rows 100..199 shrink to 101..198 and then to 114..185.
struct BandCase {
    const char* title;
    const char* footer;
    int border;
    int y1, y2;  // expected inner area rows for the outer rows 100..199
};

// clang-format off
// title  footer  border  y1                 y2
const BandCase band_cases[] = {
    {"",    "",     0,      100,               199},
    {"",    "",     2,      102,               197},
    {"T",   "",     0,      100 + 13,          199},
    {"T",   "",     2,      102 + 13,          197},
    {"",    "F",    2,      102,               197 - 13},
    {"T",   "F",    1,      101 + 13,          198 - 13},
};
// clang-format on

TEST_F(VPorts, TitleAndFooterBandsTake13Rows) {
    // Every case needs its own start and stop: a second init_VPorts without closing the package
    // ends with a report instead of returning.
    for (const BandCase& c : band_cases) {
        SCOPED_TRACE(std::string(c.title) + "|" + c.footer + "|" + std::to_string(c.border));
        start();
        graphics::init_VPorts(0, 0, "");
        Viewport* v = nullptr;
        graphics::open_viewport(v, 50, 100, 200, 100, int8_t(c.border), c.title, c.footer);
        EXPECT_EQ(v->x1, 50 + c.border);
        // Bands take rows only, so the columns depend on the border alone: the outer right edge is
        // 50 + 200 - 1 = 249.
        EXPECT_EQ(v->x2, 249 - c.border);
        EXPECT_EQ(v->y1, c.y1);
        EXPECT_EQ(v->y2, c.y2);
        platform::stop();
    }
}

TEST_F(VPorts, TitleAndFooterTextsAndRules) {
    start();
    graphics::init_VPorts(0, 0, "");
    Viewport* v = nullptr;
    graphics::open_viewport(v, 50, 100, 200, 100, 2, "Tytul", "Stopka");
    // The area inside the frame is (52, 102)-(247, 197); cx = 195 div 2 + 1.
    const auto title = texts("Tytul");
    ASSERT_EQ(title.size(), 1u);
    // The 98 is the cx of the note above: 195 div 2 is 97, plus 1. The +6 on the next line is the
    // middle of the 13 band rows 102..114, whose last row holds the rule.
    EXPECT_EQ(title[0].x, 52 + 98);
    EXPECT_EQ(title[0].y, 102 + 6);
    EXPECT_EQ(title[0].horiz, platform::center_text);
    EXPECT_EQ(title[0].vert, platform::center_text);
    EXPECT_EQ(title[0].color, 15);
    EXPECT_EQ(pixel(60, 102 + 12), 15);  // the rule under the title
    // The footer is placed in the area below the title band: (52, 115)-(247, 197).
    const auto footer = texts("Stopka");
    ASSERT_EQ(footer.size(), 1u);
    // The footer is right-justified 6 columns short of the inner edge 247, which gives 241. The
    // bottom row is 115 + 82 = 197, so the text sits at row 193 and its rule at 185, the first of
    // the 13 footer rows.
    EXPECT_EQ(footer[0].x, 52 + 195 - 6);
    EXPECT_EQ(footer[0].y, 115 + 82 - 4);
    EXPECT_EQ(footer[0].horiz, platform::right_text);
    EXPECT_EQ(footer[0].color, 12);
    EXPECT_EQ(pixel(60, 115 + 82 - 12), 15);  // the rule above the footer
}

TEST_F(VPorts, OpenLeavesPositionAtLowerLeftAndWorldWindow0To100) {
    start();
    graphics::init_VPorts(0, 0, "");
    Viewport* v = nullptr;
    graphics::open_viewport(v, 50, 100, 200, 100, 1, "T", "");
    // The position is relative to the viewport, so the lower left corner is (0, height - 1). Here
    // the inner rows are 114..198, which makes y 84.
    EXPECT_EQ(platform::get_x(), 0);
    EXPECT_EQ(platform::get_y(), v->y2 - v->y1);
    EXPECT_EQ(v->cur_y, v->y2 - v->y1);
    const platform::ViewPortSettings s = platform::get_viewport_settings();
    EXPECT_EQ(s.x1, v->x1);
    EXPECT_EQ(s.y1, v->y1);
    EXPECT_EQ(s.x2, v->x2);
    EXPECT_EQ(s.y2, v->y2);
    EXPECT_TRUE(v->world_set);
    EXPECT_EQ(v->wx_min, 0);
    EXPECT_EQ(v->wy_min, 0);
    EXPECT_EQ(v->wx_max, 100);
    EXPECT_EQ(v->wy_max, 100);
    // Scales are pixels per world unit over a window 100 units wide and high: 198 columns give
    // 1.98 and 85 rows give -0.85. The y scale is negative because world y grows upwards while
    // pixel rows grow downwards.
    EXPECT_EQ(v->x_scale, graphics::Real(v->x2 - v->x1 + 1) / 100);
    EXPECT_EQ(v->y_scale, -graphics::Real(v->y2 - v->y1 + 1) / 100);
}

TEST_F(VPorts, DetectedVgaRunsAt640x350) {
    start();
    // Driver 0 asks the library to detect the card. The figures below are those other tests rely
    // on when they pass 0, 0 and then use 639 and 349 as the last column and row.
    graphics::init_VPorts(0, 0, "");
    EXPECT_EQ(graphics::detail::state.graph_driver, platform::vga);
    EXPECT_EQ(graphics::detail::state.graph_mode, 1);
    EXPECT_EQ(graphics::detail::state.max_x, 639);
    EXPECT_EQ(graphics::detail::state.max_y, 349);
    EXPECT_EQ(graphics::detail::state.screen_height, 350);
    EXPECT_EQ(graphics::detail::state.printer_margin, 12);
    EXPECT_EQ(graphics::detail::state.printer_margin_text, "12");
}

TEST_F(VPorts, FullScreenAt640x480EndsWithMessage7) {
    start();
    graphics::init_VPorts(platform::vga, platform::vga_hi, "");
    // Makes sure the 480-line mode is really on. Otherwise the refusal below would say nothing
    // about the size limit.
    ASSERT_EQ(graphics::detail::state.max_y, 479);
    Viewport* v = nullptr;
    // A saved picture is held in two halves of 6 + 240 * 320 = 76806 bytes here, together 153612
    // and so above 128 KB (131072).
    EXPECT_EQ(halt_code([&] { graphics::open_screen_viewport(v, 0, "", ""); }), 1);
    EXPECT_EQ(row_text(1), vports_prefix + "Pamiec okna przekracza 128 KB");
}

TEST_F(VPorts, FullScreenAt640x350IsAccepted) {
    start();
    graphics::init_VPorts(0, 0, "");
    Viewport* v = nullptr;
    EXPECT_EQ(halt_code([&] { graphics::open_screen_viewport(v, 0, "", ""); }), -1);
    // Half the screen is 175 rows of 4 planes of 80 bytes, plus 6: 56006. Both halves make 112012
    // bytes, which stays under the limit that 480 lines exceed.
    EXPECT_EQ(v->size1, 56006);
    EXPECT_EQ(v->size2, 56006);
    EXPECT_EQ(v->image1, nullptr);  // the first viewport saves nothing
}

TEST_F(VPorts, SecondInitEndsWithMessage6) {
    start();
    graphics::init_VPorts(0, 0, "");
    EXPECT_EQ(halt_code([] { graphics::init_VPorts(0, 0, ""); }), 1);
    EXPECT_EQ(row_text(1), vports_prefix + "Powtorne inicjowanie bez zamykania");
    // The refused second call also withdraws the readiness the first one had set, so the package
    // counts as not initialised afterwards.
    EXPECT_FALSE(graphics::detail::state.vports_ready);
    EXPECT_FALSE(platform::display().graphics);
}

TEST_F(VPorts, InitAgainAfterCloseIsAllowed) {
    start();
    graphics::init_VPorts(0, 0, "");
    graphics::close_VPorts();
    EXPECT_EQ(halt_code([] { graphics::init_VPorts(0, 0, ""); }), -1);
    EXPECT_TRUE(graphics::detail::state.vports_ready);
}

TEST_F(VPorts, OperationsBeforeInitEndWithMessage0) {
    // The table holds plain function pointers. Only lambdas without captures convert to them, so
    // an added operation has to declare its own variables inside.
    const std::vector<std::pair<const char*, void (*)()>> operations = {
        {"open_viewport",
         [] {
             Viewport* v = nullptr;
             graphics::open_viewport(v, 0, 0, 100, 100, 0, "", "");
         }},
        {"close_all_viewports", [] { graphics::close_all_viewports(); }},
        {"close_VPorts", [] { graphics::close_VPorts(); }},
        {"dump_screen", [] { graphics::dump_screen(0); }},
    };
    for (const auto& [name, op] : operations) {
        SCOPED_TRACE(name);
        start();
        EXPECT_EQ(halt_code(op), 1);
        EXPECT_EQ(row_text(1), vports_prefix + "Wymagane zainicjowanie (init_VPorts)");
        platform::stop();
    }
}

TEST_F(VPorts, TextWithoutViewportEndsWithMessage2) {
    start();
    graphics::init_VPorts(0, 0, "");
    EXPECT_EQ(halt_code([] { graphics::viewport_text(0, 0, "x"); }), 1);
    EXPECT_EQ(row_text(1), vports_prefix + "Proba uzycia okna bez otwierania");
}

TEST_F(VPorts, InvertedWorldWindowEndsWithMessage3) {
    start_screen();
    EXPECT_EQ(halt_code([] { graphics::set_world_window(1, 0, 1, 10); }), 1);
    EXPECT_EQ(row_text(1), vports_prefix + "Niewlasciwe parametry  skalowania lub osi");
}

TEST_F(VPorts, ReportWaitsForAKey) {
    // Any key will do, not just Esc. Just one is queued, so an empty queue afterwards shows that
    // the report took it.
    start("x");
    EXPECT_EQ(halt_code([] { graphics::close_VPorts(); }), 1);
    EXPECT_FALSE(platform::key_pressed());  // the key was taken
}

TEST_F(VPorts, ViewportTextKeepsTheTextSettings) {
    start_screen();
    // Size and justification are set to values that differ from those viewport_text draws with.
    // Only then do the checks at the end tell restored settings from ones left behind by the call.
    platform::set_text_style(platform::default_font, platform::horiz_dir, 2);
    platform::set_text_justify(platform::right_text, platform::top_text);
    platform::move_to(100, 50);
    graphics::viewport_text(platform::center_text, platform::center_text, "abc");
    const auto t = texts("abc");
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].x, 100);
    EXPECT_EQ(t[0].y, 50);
    EXPECT_EQ(t[0].size, 1);
    EXPECT_EQ(t[0].horiz, platform::center_text);
    const platform::TextSettings s = platform::get_text_settings();
    EXPECT_EQ(s.char_size, 2);
    EXPECT_EQ(s.horiz, platform::right_text);
    EXPECT_EQ(s.vert, platform::top_text);
}

// The picture of a rectangle as the library's get-image gives it.
std::vector<uint8_t> image_of(int x1, int y1, int x2, int y2) {
    // Picture coordinates are relative to the active viewport, so the whole 640x350 screen is made
    // active first. It stays active after the call.
    platform::set_viewport(0, 0, 639, 349, true);
    std::vector<uint8_t> img(platform::image_size(0, 0, int16_t(x2 - x1), int16_t(y2 - y1)));
    platform::get_image(int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2), img.data());
    return img;
}

// True when the block exists and begins with exactly these bytes, size header included. The block
// must be at least as long as the picture, since its own length is not known here.
bool holds(const void* block, const std::vector<uint8_t>& img) {
    return block != nullptr && std::memcmp(block, img.data(), img.size()) == 0;
}

// Draws a diagonal pattern that a cleared or shifted area cannot match. Row 0 gets columns 0, 5,
// 10 and so on, row 1 gets 1, 6, 11; the colours run from 1 to 15, never 0. The full-screen
// viewport stays active afterwards.
void scribble(int x1, int y1, int x2, int y2) {
    platform::set_viewport(0, 0, 639, 349, true);
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if ((x * 7 + y * 3) % 5 == 0) platform::put_pixel(int16_t(x), int16_t(y), int16_t(1 + (x + y) % 15));
}

TEST_F(VPorts, SharedEdgeRowCountsAsOverlap) {
    start();
    graphics::init_VPorts(0, 0, "");
    Viewport* a = nullptr;
    Viewport* b = nullptr;
    graphics::open_viewport(a, 0, 0, 100, 100, 0, "", "");
    scribble(0, 0, 99, 99);
    // Both pictures must be taken before the second open, which draws over row 99. The 100 rows
    // split evenly into 0..49 and 50..99, as the package's two halves do.
    const auto upper = image_of(0, 0, 99, 49);
    const auto lower = image_of(0, 50, 99, 99);
    graphics::open_viewport(b, 0, 99, 100, 50, 0, "", "");  // shares row 99
    EXPECT_TRUE(a->saved);
    EXPECT_TRUE(holds(a->image1, upper));
    EXPECT_TRUE(holds(a->image2, lower));
    // The newest viewport has nothing lying over it, so it is neither marked nor given a picture.
    EXPECT_FALSE(b->saved);
    EXPECT_FALSE(b->temporary);
    EXPECT_EQ(b->image1, nullptr);
}

TEST_F(VPorts, DisjointViewportsSaveNothing) {
    start();
    graphics::init_VPorts(0, 0, "");
    Viewport* a = nullptr;
    Viewport* b = nullptr;
    graphics::open_viewport(a, 0, 0, 100, 100, 0, "", "");
    graphics::open_viewport(b, 0, 100, 100, 50, 0, "", "");  // starts one row below
    EXPECT_FALSE(a->saved);
    EXPECT_EQ(a->image1, nullptr);
}

// Viewport c covers columns 0..49 and b starts at column 90, so the two never meet. At row 90 c
// does meet a, which is already marked, and the mark passes from a to b because b lies over a.
TEST_F(VPorts, MarksSpreadToLaterViewportsOverAMarkedOne) {
    start();
    graphics::init_VPorts(0, 0, "");
    Viewport* a = nullptr;
    Viewport* b = nullptr;
    Viewport* c = nullptr;
    graphics::open_viewport(a, 0, 0, 100, 100, 0, "", "");
    graphics::open_viewport(b, 90, 0, 100, 100, 0, "", "");  // lies over a
    EXPECT_TRUE(a->saved);
    EXPECT_FALSE(b->saved);
    scribble(90, 0, 189, 99);
    // Taken while b is on top and unmarked. The later comparison shows that b's picture holds its
    // contents from the moment it became marked.
    const auto b_upper = image_of(90, 0, 189, 49);
    graphics::open_viewport(c, 0, 120, 50, 50, 0, "", "");  // meets neither
    EXPECT_FALSE(b->saved);
    graphics::open_viewport(c, 0, 90, 50, 50, 0, "", "");  // meets a, which b covers
    EXPECT_TRUE(b->saved);
    EXPECT_TRUE(holds(b->image1, b_upper));
}

// Once a screen viewport is open the package works in temporary mode: the new viewport keeps what
// was under it, instead of older viewports keeping their own contents.
TEST_F(VPorts, AfterScreenViewportEveryOpenSavesTheAreaBeneath) {
    start_screen();
    EXPECT_TRUE(vp_->temporary);
    EXPECT_EQ(vp_->image1, nullptr);
    scribble(100, 100, 199, 199);
    const auto upper = image_of(100, 100, 199, 149);
    const auto lower = image_of(100, 150, 199, 199);
    Viewport* n = nullptr;
    graphics::open_viewport(n, 100, 100, 100, 100, 0, "", "");
    EXPECT_TRUE(graphics::detail::state.temporary_mode);
    EXPECT_TRUE(n->temporary);
    EXPECT_FALSE(n->saved);
    EXPECT_TRUE(holds(n->image1, upper));
    EXPECT_TRUE(holds(n->image2, lower));
    // The pattern had set this pixel: 150 * 7 + 150 * 3 = 1500 divides by 5, giving colour 1 + 300
    // % 15 = 1. Reading 0 therefore shows the clearing, and the halves above show that saving came
    // before it.
    EXPECT_EQ(pixel(150, 150), 0);  // and the new viewport is cleared
}

TEST_F(VPorts, CloseAllFreesEveryBlockAndClearsTheScreen) {
    start_screen();
    // Counted with the screen viewport already open, so its record is included. That is why
    // closing everything ends one below this figure.
    const uint32_t blocks = platform::heap_blocks_in_use();
    Viewport* n = nullptr;
    graphics::open_viewport(n, 100, 100, 100, 100, 0, "", "");
    EXPECT_EQ(platform::heap_blocks_in_use(), blocks + 3);  // record and two halves
    graphics::close_all_viewports();
    EXPECT_EQ(graphics::detail::state.last_viewport, nullptr);
    EXPECT_FALSE(graphics::detail::state.viewport_active);
    EXPECT_TRUE(graphics::detail::state.tiling_allowed);
    EXPECT_FALSE(graphics::detail::state.temporary_mode);
    EXPECT_EQ(platform::heap_blocks_in_use(), blocks - 1);  // the screen viewport's record too
    EXPECT_EQ(pixel(300, 300), 0);                          // the package background, black as the start-up sets it
}

TEST_F(VPorts, HeapExhaustionEndsWithMessage9AndTheFiveFigures) {
    setenv("VELDANO_HEAP_LIMIT", "200000", 1);
    start_screen();
    // Leave room for a viewport record but not for its first half.
    while (platform::max_avail() > 2000)
        ASSERT_NE(platform::heap_alloc(std::min<uint32_t>(platform::max_avail() - 1000, 60000)), nullptr);
    Viewport* n = nullptr;
    EXPECT_EQ(halt_code([&] { graphics::open_viewport(n, 0, 0, 200, 100, 0, "", ""); }), 1);
    const graphics::detail::HeapDiagnostics& d = graphics::detail::state.heap_diagnostics;
    EXPECT_EQ(d.failed_size, 5006u);  // 6 + 50 rows of 4 planes of 25 bytes
    // The viewport whose open failed is not counted, only the screen viewport opened before it.
    EXPECT_EQ(d.viewport_count, 1);
    // The screen viewport is temporary: its two halves count though it holds none.
    EXPECT_EQ(d.viewport_memory, sizeof(Viewport) + 2 * 56006u);
    // Fragmentation alone can cause this failure: what counts is the largest single block, which
    // may be far smaller than the total free memory.
    EXPECT_LT(d.max_avail, 5006u);
    EXPECT_LE(d.max_avail, d.mem_avail);
    EXPECT_EQ(row_text(1), vports_prefix + "Przepelnienie lub fragmentacja pamieci");
    EXPECT_EQ(row_text(2), "");
    EXPECT_EQ(row_text(3), "Liczba otwartych okien : 1");
    EXPECT_EQ(row_text(4), "Suma pamieci okien ....: " + std::to_string(d.viewport_memory));
    EXPECT_EQ(row_text(5), "Brak bloku o pojemnosci: 5006");
    EXPECT_EQ(row_text(6), "System.MemAvail .......: " + std::to_string(d.mem_avail));
    EXPECT_EQ(row_text(7), "System.MaxAvail .......: " + std::to_string(d.max_avail));
}

TEST_F(VPorts, HeapHookIsPutBackAfterAnOpen) {
    start_screen();
    const platform::HeapErrorHook mine = [](uint32_t) { return 1; };
    platform::set_heap_error_hook(mine);
    Viewport* n = nullptr;
    graphics::open_viewport(n, 0, 0, 100, 100, 0, "", "");
    // Setting a hook returns the one it replaces, which is the only way used here to read it.
    // Passing nullptr also keeps this test's hook from staying installed.
    EXPECT_EQ(platform::set_heap_error_hook(nullptr), mine);
}

TEST_F(VPorts, LibraryErrorIsReportedUnderGraph) {
    start();
    // The library refuses driver 77, so the report carries the Graph heading and the library's own
    // wording. Row 3 is therefore only required not to be empty.
    const int code = halt_code([] { graphics::init_VPorts(77, 0, ""); });
    EXPECT_EQ(code, 1);
    EXPECT_EQ(row_text(1), "Komunikat pakietu Graph:-");  // its closing blank does not show
    EXPECT_EQ(row_text(2), "");
    EXPECT_NE(row_text(3), "");
    EXPECT_FALSE(graphics::detail::state.vports_ready);
}

}  // namespace
}  // namespace graphics_test

// Entering graphics, the graphic key bars, the printer status and dialog.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/picture.h"
#include "tests/graphics/fixture.h"

namespace graphics_test {
namespace {

// The directory keeps its closing slash while 12 characters are cut, then a slash is added.
// "/opt/XYZ/ABCDEFGHIJ/" has 20 characters; the first 8, "/opt/XYZ", remain and give "/opt/XYZ/".
// With 13 characters the leading slash survives and the added one doubles it. A directory shorter
// than 12 leaves just the added slash.
TEST(DriverDirFallback, KeepsAllButTheLast12CharactersOfTheDirectory) {
    struct Case {
        const char* program;
        const char* fallback;
    };
    // clang-format off
    // program path                       fallback
    const Case cases[] = {
        {"/opt/XYZ/ABCDEFGHIJ/veldano",      "/opt/XYZ/"},
        {"/abcdefghij/veldano",              "/"},          // 12 characters
        {"/abcdefghijk/veldano",             "//"},         // 13: the first one stays
        {"/a/veldano",                       "/"},
        {"veldano",                          "/"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        graphics::init_driver_dir_fallback(c.program);
        EXPECT_EQ(graphics::detail::state.driver_dir_fallback, c.fallback);
    }
}

// For tests that steer the driver search through PATH. They call start() themselves, so PATH and
// the fallback can be set before graphics begins.
class Startup : public Graphics {
protected:
    // The environment belongs to the whole process, so a PATH saved by set_path is put back here,
    // or later tests would search the wrong directories.
    void TearDown() override {
        if (!old_path_.empty()) setenv("PATH", old_path_.c_str(), 1);
        Graphics::TearDown();
    }
    void set_path(const std::string& path) {
        // Saves PATH while nothing is saved yet; a second call in the same test must not replace
        // the original with a test path. getenv may return null, which a std::string cannot be
        // built from.
        if (old_path_.empty()) old_path_ = getenv("PATH") ? getenv("PATH") : "";
        setenv("PATH", path.c_str(), 1);
    }
    std::string old_path_;
};

TEST_F(Startup, DriverFoundAlongPathGivesItsDirectory) {
    start();
    const std::string dir = temp_path("bgi");
    mkdir(dir.c_str(), 0755);
    // One byte is enough, since the test is about where the file is found and not what it holds.
    std::ofstream(dir + "/EGAVGA.BGI") << "x";
    // The first entry does not exist, so the search has to go on past a miss.
    set_path("/nonexistent-veldano:" + dir);
    graphics::start_graphics();
    EXPECT_EQ(graphics::detail::state.driver_path, dir + "/");
    // The file goes first because rmdir removes only an empty directory.
    std::remove((dir + "/EGAVGA.BGI").c_str());
    rmdir(dir.c_str());
}

TEST_F(Startup, NoDriverFileUsesTheFallbackAndStillStarts) {
    start();
    set_path("/nonexistent-veldano");
    // Must come before start_graphics, which falls back on this directory when the search along
    // PATH finds nothing.
    graphics::init_driver_dir_fallback("/opt/XYZ/ABCDEFGHIJ/veldano");
    graphics::start_graphics();
    EXPECT_EQ(graphics::detail::state.driver_path, "/opt/XYZ/");
    EXPECT_TRUE(graphics::graphics_active);
    EXPECT_TRUE(platform::display().graphics);
    EXPECT_EQ(platform::display().height, 350);
    EXPECT_EQ(graphics::detail::state.graph_mode, 1);
    EXPECT_EQ(pixel(320, 175), 0);  // cleared to black
    // Stops the test on null, as the next line reads through the pointer. Its x2 is the last
    // column, 639, not the width.
    ASSERT_NE(graphics::detail::state.screen_vp, nullptr);
    EXPECT_EQ(graphics::detail::state.screen_vp->x2, 639);
}

TEST_F(Startup, MetricsOnceAndKeptAcrossEntries) {
    start();
    graphics::start_graphics();
    EXPECT_EQ(graphics::scr_max_x, 639);
    EXPECT_EQ(graphics::scr_max_y, 349);
    EXPECT_EQ(graphics::half_char_w, 4);
    EXPECT_EQ(graphics::half_char_h, 4);
    EXPECT_EQ(graphics::char_w, 8);
    EXPECT_EQ(graphics::detail::state.char_h, 8);
    EXPECT_EQ(graphics::line_h, 12);
    // The L suffix matters: 0.99 has no exact binary form, so where long double is wider than
    // double a plain 0.99 would not compare equal.
    EXPECT_EQ(graphics::frac_high, 0.99L);
    EXPECT_EQ(graphics::frac_low, 0.01L);
    // Cleared by the first entry, so the metrics are not worked out again at the next one.
    EXPECT_FALSE(graphics::detail::state.metrics_pending);
    textui::push_screen();
    graphics::stop_graphics();
    EXPECT_FALSE(graphics::graphics_active);
    EXPECT_FALSE(platform::display().graphics);
    // A second entry keeps the colours chosen at the first.
    textui::monochrome = true;
    graphics::start_graphics();
    graphics::show_graphic_keybar(11, false);
    // Still 7, the strip colour of the colour display, although monochrome was switched on before
    // this entry.
    EXPECT_EQ(pixel(0, 330), 7);
}

TEST_F(Startup, GraphicsCloserClosesAnOpenScreen) {
    start();
    graphics::start_graphics();
    textui::push_screen();
    // The test does not call stop_graphics: leaving through textui must by itself clear the active
    // flag, the viewports and the display's graphics mode.
    textui::leave_graphics();
    EXPECT_FALSE(graphics::graphics_active);
    EXPECT_FALSE(graphics::detail::state.vports_ready);
    EXPECT_FALSE(platform::display().graphics);
    textui::leave_graphics();  // nothing open: nothing to close
}

// Each test begins in graphics with the fixture's default keys and printer. One that needs another
// setup has to stop the platform and start it again.
class KeyBars : public Graphics {
protected:
    void SetUp() override {
        start();
        graphics::start_graphics();
    }
};

TEST_F(KeyBars, Bar11OnTheStrip) {
    graphics::show_graphic_keybar(11, false);
    // The strip's top row is 349 - 24 = 325. It is painted down to row 341, and the black pixels
    // checked at 324 and 342 fix both edges.
    EXPECT_EQ(graphics::keybar_height, 24);
    EXPECT_EQ(pixel(0, 325), 7);
    EXPECT_EQ(pixel(639, 341), 7);
    EXPECT_EQ(pixel(0, 324), 0);
    EXPECT_EQ(pixel(639, 342), 0);
    // A bar is two strings of equal length drawn at the same place, keys in one colour and
    // descriptions in another. Each is blank where the other has letters.
    const auto keys = texts("Esc                D            Enter, Space                ");
    ASSERT_EQ(keys.size(), 1u);
    // Right-justified text is centred by its right edge: 60 characters of 8 dots are 480, and (639
    // + 480) / 2 rounds down to 559.
    EXPECT_EQ(keys[0].x, 559);
    EXPECT_EQ(keys[0].y, 337);
    EXPECT_EQ(keys[0].horiz, platform::right_text);
    EXPECT_EQ(keys[0].vert, platform::bottom_text);
    EXPECT_EQ(keys[0].color, 4);
    const auto descr = texts("    - powrot         - druk                  - zm. l. krokow");
    ASSERT_EQ(descr.size(), 1u);
    EXPECT_EQ(descr[0].x, 559);
    EXPECT_EQ(descr[0].y, 337);
    EXPECT_EQ(descr[0].color, 0);
}

// A picture for paper leaves the bar out: from the bar's top row down it is
// paper, above it the screen's content; the screen's own style keeps the
// bar. A new graphics screen starts without one.
TEST_F(KeyBars, APaperPictureLeavesTheBarOut) {
    graphics::show_graphic_keybar(11, false);
    // Column 0 is the one compared below. Picture row 891 maps to 891 * 350 / 960 = 324 after
    // rounding down, so this pixel must still appear on paper, in its paper colour.
    platform::put_pixel(0, 324, 14);  // content on the row above the bar
    const platform::Display d = platform::display();
    EXPECT_EQ(d.key_bar_rows, 25);  // rows 325..349
    const std::vector<uint8_t> paper = platform::picture_of(d, platform::PictureStyle::paper);
    const std::vector<uint8_t> screen = platform::picture_of(d, platform::PictureStyle::screen);
    // Screen row 325 is picture row 892 on: 892 * 350 / 960 = 325.
    constexpr std::size_t bar_row = 892, width = platform::picture_width;
    EXPECT_EQ(screen[bar_row * width], 7);
    EXPECT_EQ(paper[bar_row * width], 15);
    EXPECT_EQ(paper[(bar_row - 1) * width], platform::paper_colour(14));
    // Samples every fifth column from the bar's first picture row to the bottom, and stops at the
    // first point that is not paper white.
    for (std::size_t y = bar_row; y < std::size_t(platform::picture_height); ++y)
        for (std::size_t x = 0; x < width; x += 5) ASSERT_EQ(paper[y * width + x], 15) << x << "," << y;
    graphics::stop_graphics();
    graphics::start_graphics();
    EXPECT_EQ(platform::display().key_bar_rows, 0);
}

TEST_F(KeyBars, EveryBarReadsAsOneLine) {
    struct Case {
        int number;
        const char* reads;
    };
    // clang-format off
    // no.  reads as
    const Case cases[] = {
        {1,  "Esc - powrot"},
        {8,  "Esc - przerwanie przykladu            Space - kolejny etap"},
        {9,  "Esc - przerwanie przykladu           (obliczenia pomocnicze w toku)"},
        {11, "Esc - powrot       D - druk            Enter, Space - zm. l. krokow"},
        {12, "F1 - pomoc   Esc - powrot    D - druk    Enter, Space - zm. l. krokow"},
        {13, "Esc - powrot    D - druk    Space - nastepne rownanie rozniczkowe"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // The list of drawn texts keeps growing, so the bar's own strings are found from here:
        // keys at before, descriptions at before + 1.
        const size_t before = platform::drawn_texts().size();
        graphics::show_graphic_keybar(int16_t(c.number), false);
        const auto& drawn = platform::drawn_texts();
        ASSERT_EQ(drawn.size(), before + 2);
        const std::string keys = drawn[before].text, descr = drawn[before + 1].text;
        // The merge below reads both strings by the same index, so unequal lengths must end the
        // test here.
        ASSERT_EQ(keys.size(), descr.size());
        std::string merged;
        // A key character wins and blanks let the description through: "Esc" over "    - powrot"
        // reads "Esc - powrot".
        for (size_t i = 0; i < keys.size(); ++i) merged += keys[i] != ' ' ? keys[i] : descr[i];
        while (!merged.empty() && merged.front() == ' ') merged.erase(0, 1);
        // Runs of blanks are as the table lays them out; compare without them.
        auto squeeze = [](std::string s) {
            // Keeps a blank only after a kept character that is not blank, so leading blanks
            // vanish and a run shrinks to one: "D    - druk" becomes "D - druk".
            std::string out;
            for (char ch : s)
                if (ch != ' ' || (!out.empty() && out.back() != ' ')) out += ch;
            return out;
        };
        // Both sides are squeezed, because the expected lines in the table contain runs of blanks
        // as well.
        EXPECT_EQ(squeeze(merged), squeeze(c.reads));
        EXPECT_EQ(drawn[before].x, (639 + 8 * int(descr.size())) / 2);
    }
}

TEST_F(KeyBars, Bar7IsAllInTheDescriptionColour) {
    graphics::show_graphic_keybar(7, false);
    const auto descr = texts("Esc - koniec drukowania");
    ASSERT_EQ(descr.size(), 1u);
    // 23 characters of 8 dots are 184, which puts the right edge at 411.
    EXPECT_EQ(descr[0].x, (639 + 184) / 2);
    EXPECT_EQ(descr[0].color, 0);
    // This bar has no separate key text, yet a single blank is still drawn, so it adds two strings
    // like the others.
    const auto keys = texts(" ");
    ASSERT_EQ(keys.size(), 1u);
}

TEST_F(KeyBars, UnknownBarsPaintTheStripWithoutText) {
    // Numbers just below and just above the bars 1 to 13.
    for (int n : {0, 14}) {
        SCOPED_TRACE(n);
        const size_t before = platform::drawn_texts().size();
        graphics::show_graphic_keybar(int16_t(n), false);
        EXPECT_EQ(pixel(0, 325), 7);
        EXPECT_EQ(pixel(639, 341), 7);
        const auto& drawn = platform::drawn_texts();
        // Passes whether nothing is drawn or empty strings are. Row 333, halfway between 325 and
        // 341, is then scanned in full to show that no letter marks the strip.
        for (size_t i = before; i < drawn.size(); ++i) EXPECT_EQ(drawn[i].text, "");
        for (int x = 0; x < 640; ++x) ASSERT_EQ(pixel(x, 333), 7) << x;
    }
}

TEST_F(KeyBars, SavedStripComesBackBeforeTheNextBar) {
    platform::put_pixel(100, 330, 9);
    // A colour and justification unlike those of the bar, so there are settings of the caller's
    // for the bar to find.
    platform::set_color(13);
    platform::set_text_justify(platform::center_text, platform::top_text);
    const uint32_t blocks = platform::heap_blocks_in_use();
    graphics::show_graphic_keybar(1, true);
    // Passing true keeps a copy of what was under the strip, in one heap block. The next call
    // gives the block back, whichever bar it shows.
    EXPECT_EQ(platform::heap_blocks_in_use(), blocks + 1);
    EXPECT_EQ(pixel(100, 330), 7);
    graphics::show_graphic_keybar(0, false);
    EXPECT_EQ(platform::heap_blocks_in_use(), blocks);
    // The new bar remembered the settings that the first one had found.
    graphics::show_graphic_keybar(1, true);
    graphics::show_graphic_keybar(1, false);
    // A save followed by a plain bar must come out even a second time too, or every pair of calls
    // would lose a block.
    EXPECT_EQ(platform::heap_blocks_in_use(), blocks);
}

TEST_F(KeyBars, PrinterStatusFromTheStatusByte) {
    EXPECT_EQ(graphics::printer_status(), 1);  // a printer file: selected
}

// Does not use the fixture, because here the platform is started with no printer named. The test
// therefore has to stop it itself.
TEST(PrinterStatus, NotReadyWithoutAPrinter) {
    platform::Options o;
    o.headless = true;
    std::string err;
    ASSERT_TRUE(platform::start(o, err)) << err;
    EXPECT_EQ(graphics::printer_status(), 3);  // time-out
    platform::stop();
}

TEST_F(KeyBars, PrinterStatusAfterAFailedWriteShowsThePrinterAsItIsNow) {
    // SetUp has already started the platform with a printer file, so that run must end before
    // another device can be chosen.
    platform::stop();
    // On Linux /dev/full opens normally but fails each write for lack of space, so the byte sent
    // next is sure to fail.
    start("Esc", "/dev/full");
    platform::printer_write(0);
    EXPECT_EQ(graphics::printer_status(), 1);  // the device takes data again
}

// Adds no SetUp, since each test picks its own keys and printer through start(): an empty printer
// name means none, and Esc in the script closes the box.
class Alarm : public Graphics {};

// 640x350 colour: cx = 607, cy = 262, the text 152 pixels wide.
TEST_F(Alarm, BoxAndThickFrameAboveBar1) {
    start("", "");  // no key: the run ends while the box is shown
    graphics::start_graphics();
    // The run halts with code 3 while print_screen waits for a key. What was on the display at
    // that moment remains, and the checks below read it.
    EXPECT_EQ(halt_code([] { graphics::print_screen(11); }), 3);
    // The box covers columns 431 to 631 and rows 238 to 278 in colour 4. The three points after
    // this lie just outside it and must still be black.
    for (auto [x, y] : {std::pair{431, 238}, {631, 238}, {431, 278}, {631, 278}, {435, 242}}) EXPECT_EQ(pixel(x, y), 4);
    EXPECT_EQ(pixel(430, 238), 0);
    EXPECT_EQ(pixel(632, 278), 0);
    EXPECT_EQ(pixel(431, 279), 0);
    // One point on each side of the frame: left, right, top and bottom. Each side lies 8 dots
    // inside the box edge, for instance 439 - 431 and 278 - 270.
    for (auto [x, y] : {std::pair{439, 258}, {623, 258}, {500, 246}, {500, 270}}) EXPECT_EQ(pixel(x, y), 15);
    const auto t = texts(" AWARIA DRUKARKI ? ");
    ASSERT_EQ(t.size(), 1u);
    // The right edge of the text. At 152 dots wide it begins at 455, which leaves 16 dots to the
    // frame on either side.
    EXPECT_EQ(t[0].x, 607);
    EXPECT_EQ(t[0].y, 262);
    EXPECT_EQ(t[0].horiz, platform::right_text);
    EXPECT_EQ(t[0].vert, platform::bottom_text);
    EXPECT_EQ(t[0].color, 15);
    EXPECT_EQ(t[0].size, 1);
    EXPECT_EQ(texts("    - powrot").size(), 1u);  // bar 1
}

TEST_F(Alarm, ScreenExactlyAsBeforeAfterEsc) {
    start("Esc", "");
    graphics::start_graphics();
    platform::set_fill_style(platform::solid_fill, 3);
    // This area contains the whole box, so a box that was merely cleared to black on closing would
    // show up in the frame comparison.
    platform::bar(400, 200, 639, 349);
    graphics::show_graphic_keybar(11, false);
    // An unusual drawing position, to prove that the dialog puts back the current point along with
    // the pixels.
    platform::move_to(12, 34);
    const auto before = frame();
    const uint32_t blocks = platform::heap_blocks_in_use();
    // The key that asked for the print. print_screen must replace it with '.', so the caller does
    // not see the 'D' again.
    textui::key_char = 'D';
    graphics::print_screen(11);
    EXPECT_EQ(frame(), before);
    EXPECT_EQ(textui::key_char, '.');
    EXPECT_EQ(platform::heap_blocks_in_use(), blocks);
    EXPECT_EQ(platform::get_x(), 12);
    EXPECT_EQ(platform::get_y(), 34);
}

TEST_F(Alarm, ReadyPrinterGetsTheDumpBetweenBar7AndTheBarAgain) {
    start("Esc");
    graphics::start_graphics();
    textui::key_char = 'D';
    graphics::print_screen(11);
    EXPECT_EQ(printed().size(), 30803u);
    EXPECT_EQ(textui::key_char, '.');
    const auto& drawn = platform::drawn_texts();
    ASSERT_GE(drawn.size(), 4u);
    // Each bar adds its keys and then its description. Counting from the end, the last two strings
    // are bar 11 and the third is the description of bar 7, shown during the dump.
    EXPECT_EQ(drawn[drawn.size() - 3].text, "Esc - koniec drukowania");
    EXPECT_EQ(drawn.back().text, "    - powrot         - druk                  - zm. l. krokow");
    EXPECT_TRUE(texts(" AWARIA DRUKARKI ? ").empty());
}

TEST_F(Alarm, AFailedDumpShowsTheAlarmAndThenTheBarAgain) {
    start("", "/dev/full");  // no key: the run ends while the box is shown
    graphics::start_graphics();
    EXPECT_EQ(halt_code([] { graphics::print_screen(11); }), 3);
    // The printer looks ready at first, so it is the result of the dump, not the status check,
    // that has to bring up the alarm.
    EXPECT_NE(graphics::detail::state.dump_result, 0);
    EXPECT_EQ(texts(" AWARIA DRUKARKI ? ").size(), 1u);
    EXPECT_EQ(pixel(500, 246), 15);  // the thick frame

    // The first half ended with the box still open. A fresh start clears the screen state, and
    // this time Esc is there to close the box.
    platform::stop();
    start("Esc", "/dev/full");
    graphics::start_graphics();
    // Shown before the frame is taken, so the comparison at the end covers the bar as well as the
    // picture.
    graphics::show_graphic_keybar(11, false);
    const auto before = frame();
    graphics::print_screen(11);
    EXPECT_EQ(texts(" AWARIA DRUKARKI ? ").size(), 1u);
    EXPECT_EQ(frame(), before);  // bar 11 is back under the closed box
}

TEST_F(Alarm, BarZeroDumpsWithoutBars) {
    start("Esc");
    graphics::start_graphics();
    graphics::print_screen(0);
    // The same size as the dump taken with bar 11, so showing bars does not change the number of
    // bytes sent.
    EXPECT_EQ(printed().size(), 30803u);
    // Bar number 0 suppresses the notice of bar 7 during the dump too, not just the bar drawn
    // afterwards.
    EXPECT_TRUE(platform::drawn_texts().empty());
}

}  // namespace
}  // namespace graphics_test

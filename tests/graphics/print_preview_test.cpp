// veldano-print: a dumped picture comes out dot for dot, and bad streams are
// refused with exit code 2.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/graphics/fixture.h"
#include "tools/print/print_preview.h"

namespace graphics_test {
namespace {

using Bytes = std::vector<uint8_t>;

// The picture starts twelve character cells in from the left of the paper, so the paper columns
// expected below are this offset plus a screen coordinate.
constexpr int margin_dots = 12 * print_preview::cell_width;

// Runs the whole path from screen to paper: draw a known picture, dump it, decode the printer
// bytes, then compare the page with the pixels still on the display.
class RoundTrip : public Graphics {
protected:
    // A picture with lines, a filled bar, a circle, text and single pixels at
    // the corners, in several colours.
    void draw_picture() {
        platform::set_color(14);
        platform::line(0, 0, 639, 349);
        platform::set_color(3);
        platform::line(20, 300, 600, 40);
        platform::set_fill_style(platform::solid_fill, 5);
        platform::bar(100, 100, 160, 131);
        platform::set_color(15);
        platform::circle(400, 200, 50);
        platform::out_text_xy(300, 20, "RK4");
        // The first line already lights (0, 0). These points make sure of the other corners, so a
        // dump that loses an edge row or column is noticed. Pixel (639, 0) also serves the
        // column-doubling test.
        for (auto [x, y] : {std::pair{0, 349}, {639, 0}, {639, 349}, {1, 1}, {633, 343}})
            platform::put_pixel(int16_t(x), int16_t(y), 9);
        // Colour 0 counts as unlit in expect_same_dots, so a dot printed here would push the
        // page's total too high.
        platform::put_pixel(10, 10, 0);
    }
    // The screen must already be started. The bytes returned are whatever the dump sent to the
    // printer file.
    Bytes dump_picture(uint8_t mode) {
        draw_picture();
        graphics::dump_screen(mode);
        return printed();
    }
    // Every lit pixel has its dot at where(x, y) and the page has no other dot.
    template <typename Where>
    void expect_same_dots(const print_preview::Page& page, Where where) {
        const platform::Display d = platform::display();
        size_t lit = 0, found = 0;
        for (int y = 0; y < d.height; ++y)
            for (int x = 0; x < d.width; ++x) {
                // Pixels are stored row by row, and colour does not matter here: a non-zero value
                // must become one dot.
                if (d.pixels[y * d.width + x] == 0) continue;
                ++lit;
                const auto [px, py] = where(x, y);
                if (page.dot(px, py))
                    ++found;
                else
                    ADD_FAILURE() << "no dot for pixel (" << x << ", " << y << ")";
                // Gives up at the sixth missing dot, before the totals are checked, so a wrongly
                // placed page does not log one failure per pixel.
                if (lit - found > 5) return;
            }
        // The loop above finds missing dots but not extra ones. Adding up the page closes that
        // gap: with found equal to lit, one stray dot makes dots equal lit + 1. This needs where()
        // to send different pixels to different dots.
        size_t dots = 0;
        for (uint8_t v : page.dots) dots += v;
        // A blank screen and a blank page would agree with each other, so the picture must have
        // been drawn.
        EXPECT_GT(lit, 1000u);
        EXPECT_EQ(found, lit);
        EXPECT_EQ(dots, lit);
    }
};

TEST_F(RoundTrip, Mode0PrintsTheScreenTurnedAQuarter) {
    start_screen();
    const Bytes out = dump_picture(0);
    print_preview::Page page;
    std::string error;
    ASSERT_TRUE(print_preview::decode(out, page, error)) << error;
    // The turn swaps the sides: 350 screen rows become paper columns and 640 screen columns become
    // paper rows. Pixel (639, 0) lands at (margin_dots, 0) and pixel (0, 349) at (margin_dots +
    // 349, 639).
    EXPECT_EQ(page.width, margin_dots + 350);
    EXPECT_EQ(page.height, 640);
    // The right edge prints first; the top row of the screen is at the left of the paper.
    expect_same_dots(page, [](int x, int y) { return std::pair{margin_dots + y, 639 - x}; });
}

TEST_F(RoundTrip, Mode1PrintsTheScreenAsItIs) {
    start_screen();
    const Bytes out = dump_picture(1);
    print_preview::Page page;
    std::string error;
    ASSERT_TRUE(print_preview::decode(out, page, error)) << error;
    EXPECT_EQ(page.width, margin_dots + 640);
    // 350 rows do not fill 44 lines of 8, so the last two rows of the page stay empty; the dot
    // total in expect_same_dots confirms it.
    EXPECT_EQ(page.height, 352);  // 44 lines of 8 pin rows
    expect_same_dots(page, [](int x, int y) { return std::pair{margin_dots + x, y}; });
}

TEST_F(RoundTrip, PclRowsPrintAtTheMarginColumn) {
    start_screen();
    const Bytes out = dump_picture(130);
    print_preview::Page page;
    std::string error;
    ASSERT_TRUE(print_preview::decode(out, page, error)) << error;
    expect_same_dots(page, [](int x, int y) { return std::pair{margin_dots + x, y}; });
}

TEST_F(RoundTrip, Mode3PrintsEveryColumnTwice) {
    start_screen();
    const Bytes out = dump_picture(3);
    print_preview::Page page;
    std::string error;
    ASSERT_TRUE(print_preview::decode(out, page, error)) << error;
    // Two dots per pixel rule out expect_same_dots, so one lit corner is checked instead. Pixel
    // (639, 0) must fill columns 1278 and 1279 after the margin, while its dark neighbour (638, 0)
    // leaves column 1276 empty.
    EXPECT_EQ(page.width, margin_dots + 1280);
    EXPECT_TRUE(page.dot(margin_dots + 2 * 639, 0));
    EXPECT_TRUE(page.dot(margin_dots + 2 * 639 + 1, 0));
    EXPECT_FALSE(page.dot(margin_dots + 2 * 638, 0));
}

TEST_F(RoundTrip, AbortLineIsPrintedAsText) {
    start_screen("wait:2 Esc");
    const Bytes out = dump_picture(1);
    print_preview::Page page;
    std::string error;
    ASSERT_TRUE(print_preview::decode(out, page, error)) << error;
    // The text line follows the last bit-image line, from the left edge.
    int text_dots = 0;
    // Looks at the last eight rows and the first 38 cells of 8 dots, which is 304 columns. The
    // threshold shows that text was printed there, not what it says.
    for (int y = page.height - 8; y < page.height; ++y)
        for (int x = 0; x < 38 * 8; ++x) text_dots += page.dot(x, y);
    EXPECT_GT(text_dots, 50);
}

TEST_F(RoundTrip, ProgramWritesThePng) {
    start_screen();
    dump_picture(0);
    const std::string png = temp_path("page.png");
    const std::string err = temp_path("stderr.txt");
    // A PNG left by an earlier run would otherwise pass the checks below even if the program wrote
    // nothing.
    std::remove(png.c_str());
    const std::string cmd = std::string(VELDANO_PRINT_PROGRAM) + " " + printer_path_ + " " + png + " 2>" + err;
    const int status = std::system(cmd.c_str());
    // std::system returns a wait status, and its exit code has a meaning only after a normal exit.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(png, std::ios::binary);
    const Bytes head((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A PNG has an 8-byte signature, then the header chunk's length and type, then width at byte
    // 16 and height at byte 20. Reading both needs the first 24 bytes.
    ASSERT_GT(head.size(), 24u);
    EXPECT_EQ(std::string(head.begin() + 1, head.begin() + 4), "PNG");
    // PNG numbers have the high byte first: 640 is stored as 00 00 02 80, that is 2 * 256 + 128.
    const auto be32 = [&](size_t at) {
        return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
    };
    EXPECT_EQ(be32(16), margin_dots + 350);
    EXPECT_EQ(be32(20), 640);
}

TEST(PrintPreview, MalformedAndTruncatedStreamsAreRefused) {
    struct Case {
        const char* what;
        // Held as a std::string because some streams contain zero bytes. Those cases give their
        // length, or the text would end at the first zero.
        std::string bytes;
    };
    // The count has its low byte first, so FF FF announces 65535 columns. That many data bytes do
    // follow, which leaves the width, not a short stream, as the reason to refuse it.
    const std::string big = std::string("\x1b*\x00\xff\xff", 5) + std::string(65535, '\x01');
    const Case cases[] = {
        {"empty", ""},
        {"ESC at the end", "\x1b"},
        {"ESC 3 without its count", "\x1b\x33"},
        {"bit image without its count", std::string("\x1b*\x00\x05", 4)},
        {"bit image cut short", std::string("\x1b*\x00\x05\x00\x01\x02", 7)},
        {"unknown command", "\x1b?"},
        {"unknown ESC * command", "\x1b*z"},
        {"raster row outside raster", "\x1b*b2Wab"},
        {"raster row cut short", "\x1b*r1A\x1b*b80Wab"},
        {"number too long", "\x1b*r1A\x1b*b9999999Wab"},
        {"number missing", "\x1b&aC"},
        {"number cut off", "\x1b&a12"},
        {"wrong terminator", "\x1b*t100X"},
        {"control byte", "\x07"},
        {"page too wide", big},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Page and message are new for each case, so an earlier error text cannot satisfy the
        // check for a later one.
        print_preview::Page page;
        std::string error;
        EXPECT_FALSE(print_preview::decode(Bytes(c.bytes.begin(), c.bytes.end()), page, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

TEST(PrintPreview, ProgramExitsWith2OnBadInput) {
    // A prefix for file names, not a directory. The process id keeps test runs going on at the
    // same time from sharing files.
    const std::string dir = ::testing::TempDir() + "veldano_print_" + std::to_string(getpid());
    const std::string prn = dir + "_cut.prn", png = dir + "_cut.png", err = dir + "_err.txt";
    static const char cut[] = "\x1b\x33\x18            \x1b*\x00\x5e\x01\x00\x00";  // 350 columns announced, 2 sent
    // sizeof counts the closing zero, hence the minus one; the zeros inside the stream are kept.
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // program reads it.
    std::ofstream(prn, std::ios::binary) << std::string(cut, sizeof cut - 1);
    const std::string good = dir + "_good.prn";
    // A valid stream, so that in the last case the output path is what fails.
    std::ofstream(good, std::ios::binary) << "\x1b\x33\x18\r\n";
    struct Case {
        std::string args;
    };
    const Case cases[] = {
        {prn + " " + png},                       // truncated
        {dir + "_missing.prn " + png},           // no such file
        {prn},                                   // no output named
        {good + " /nonexistent-veldano/x.png"},  // the page cannot be written
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // The redirection empties the error file for each case, so the line count below belongs to
        // this run alone.
        const std::string cmd = std::string(VELDANO_PRINT_PROGRAM) + " " + c.args + " 2>" + err;
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);
        std::ifstream in(err);
        std::string first, second;
        std::getline(in, first);
        EXPECT_FALSE(first.empty());
        EXPECT_FALSE(std::getline(in, second));  // one line
    }
    std::remove(prn.c_str());
    std::remove(good.c_str());
    std::remove(err.c_str());
}

}  // namespace
}  // namespace graphics_test

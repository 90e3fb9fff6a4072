// The printed page: a dumped picture comes out dot for dot, and veldano-print
// refuses bad streams with exit code 2.
#include <sys/wait.h>

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "printout/printout.h"
#include "tests/graphics/fixture.h"

namespace printout_test {
namespace {

using graphics_test::Graphics;

using Bytes = std::vector<uint8_t>;

// Sends pictures and hand-made byte streams through the printout reader and the veldano-print
// program, and compares the resulting pages with the screen or with known sizes. The round trip
// draws a picture, dumps it to the printer file, reads the bytes back with printed() and decodes
// them; a lambda then tells where each pixel must lie on the page. The screen itself is the
// reference, so it must not change between a dump and its comparison. Other tests build streams
// byte by byte, or run the program through the shell and read its exit code, its stderr and the
// PNG or PDF it wrote. Pictures start margin_dots from the edge, after twelve character cells.
constexpr int margin_dots = 12 * printout::cell_width;

// Joins the graphics fixture to the page checks. start_screen must come first in a test, since
// drawing and dumping both work on the running screen, and the printer file collects all dumps of
// one test.
class RoundTrip : public Graphics {
protected:
    // A picture with lines, a filled bar, a circle, text and single pixels at
    // the corners, in several colours.
    void draw_picture() {
        platform::set_color(14);
        // The diagonal runs from the first pixel to the last of a 640 x 350 screen, which covers
        // the corner (0, 0) that the single pixels below leave out.
        platform::line(0, 0, 639, 349);
        platform::set_color(3);
        platform::line(20, 300, 600, 40);
        platform::set_fill_style(platform::solid_fill, 5);
        platform::bar(100, 100, 160, 131);
        platform::set_color(15);
        platform::circle(400, 200, 50);
        platform::out_text_xy(300, 20, "RK4");
        // The first element names std::pair so that the type of the list can be deduced; the plain
        // braces after it could not supply it. A page that is mirrored, turned the wrong way or
        // short of a row or column misses one of these pixels.
        for (auto [x, y] : {std::pair{0, 349}, {639, 0}, {639, 349}, {1, 1}, {633, 343}})
            platform::put_pixel(int16_t(x), int16_t(y), 9);
        // Colour 0 counts as unlit in expect_same_dots, so drawing this pixel must not produce a
        // dot.
        platform::put_pixel(10, 10, 0);
    }
    // Returns all that has been printed so far, which is a single dump only when nothing was
    // dumped before in the same test.
    Bytes dump_picture(uint8_t mode) {
        draw_picture();
        graphics::dump_screen(mode);
        return printed();
    }
    // Every lit pixel has its dot at where(x, y) and the page has no other dot.
    template <typename Where>
    void expect_same_dots(const printout::Page& page, Where where) {
        // The comparison reads the screen as it is now, so the dumped picture must still be on it.
        const platform::Display d = platform::display();
        size_t lit = 0, found = 0;
        for (int y = 0; y < d.height; ++y)
            for (int x = 0; x < d.width; ++x) {
                // Colours do not matter on paper: any value but 0 must give one dot.
                if (d.pixels[y * d.width + x] == 0) continue;
                ++lit;
                const auto [px, py] = where(x, y);
                if (page.dot(px, py))
                    ++found;
                else
                    ADD_FAILURE() << "no dot for pixel (" << x << ", " << y << ")";
                // Gives up at the sixth missing dot, since a misplaced page would otherwise report
                // a failure for nearly each lit pixel.
                if (lit - found > 5) return;
            }
        size_t dots = 0;
        // A dot is stored as 1 and blank paper as 0, so the sum is the number of dots. When all
        // lit pixels were found and the sum equals their number, no stray dot is left, provided
        // that where sends no two pixels to the same place.
        for (uint8_t v : page.dots) dots += v;
        // Keeps a blank or nearly blank screen from passing as a perfect match.
        EXPECT_GT(lit, 1000u);
        EXPECT_EQ(found, lit);
        EXPECT_EQ(dots, lit);
    }
};

TEST_F(RoundTrip, Mode0PrintsTheScreenTurnedAQuarter) {
    start_screen();
    const Bytes out = dump_picture(0);
    printout::Page page;
    std::string error;
    ASSERT_TRUE(printout::decode(out, page, error)) << error;
    // The 350 screen rows become columns behind the margin, and the 640 screen columns become
    // rows. Pixel (639, 0) lands at (margin_dots, 0) and pixel (0, 349) at (margin_dots + 349,
    // 639).
    EXPECT_EQ(page.width, margin_dots + 350);
    EXPECT_EQ(page.height, 640);
    // The right edge prints first; the top row of the screen is at the left of the paper.
    expect_same_dots(page, [](int x, int y) { return std::pair{margin_dots + y, 639 - x}; });
}

TEST_F(RoundTrip, Mode1PrintsTheScreenAsItIs) {
    start_screen();
    const Bytes out = dump_picture(1);
    printout::Page page;
    std::string error;
    ASSERT_TRUE(printout::decode(out, page, error)) << error;
    EXPECT_EQ(page.width, margin_dots + 640);
    // 350 is no multiple of 8: 43 lines hold 344 rows, and the 44th holds the last 6 and two blank
    // ones. Those blank rows add height but no dots, so the dot count still matches.
    EXPECT_EQ(page.height, 352);  // 44 lines of 8 pin rows
    expect_same_dots(page, [](int x, int y) { return std::pair{margin_dots + x, y}; });
}

TEST_F(RoundTrip, PclRowsPrintAtTheMarginColumn) {
    start_screen();
    const Bytes out = dump_picture(130);
    printout::Page page;
    std::string error;
    ASSERT_TRUE(printout::decode(out, page, error)) << error;
    // The margin of a PCL dump is a head move to column 12 and not twelve spaces, yet the picture
    // must begin at the same dot as in the other modes.
    expect_same_dots(page, [](int x, int y) { return std::pair{margin_dots + x, y}; });
}

TEST_F(RoundTrip, Mode3PrintsEveryColumnTwice) {
    start_screen();
    const Bytes out = dump_picture(3);
    printout::Page page;
    std::string error;
    ASSERT_TRUE(printout::decode(out, page, error)) << error;
    EXPECT_EQ(page.width, margin_dots + 1280);
    // Screen column x covers the dots 2x and 2x + 1 behind the margin, so the lit corner pixel
    // (639, 0) fills the last two dots of the row. Its neighbour at 638 is dark and must stay so,
    // which a smeared or shifted column would break.
    EXPECT_TRUE(page.dot(margin_dots + 2 * 639, 0));
    EXPECT_TRUE(page.dot(margin_dots + 2 * 639 + 1, 0));
    EXPECT_FALSE(page.dot(margin_dots + 2 * 638, 0));
}

TEST_F(RoundTrip, AbortLineIsPrintedAsText) {
    // The key script supplies an Esc that ends the dump early, so the printer gets an abort line
    // after the picture lines already sent.
    start_screen("wait:2 Esc");
    const Bytes out = dump_picture(1);
    printout::Page page;
    std::string error;
    ASSERT_TRUE(printout::decode(out, page, error)) << error;
    // The text line follows the last bit-image line, from the left edge.
    int text_dots = 0;
    // The last 8 rows belong to the text line, and the count covers its first 38 character cells.
    // Asking for more than 50 dots shows that letters were printed without fixing their shapes.
    for (int y = page.height - 8; y < page.height; ++y)
        for (int x = 0; x < 38 * 8; ++x) text_dots += page.dot(x, y);
    EXPECT_GT(text_dots, 50);
}

TEST_F(RoundTrip, ProgramWritesThePng) {
    start_screen();
    dump_picture(0);
    const std::string png = temp_path("page.png");
    const std::string err = temp_path("stderr.txt");
    // Removes a file left by an earlier run, which could otherwise pass for the new output.
    std::remove(png.c_str());
    const std::string cmd = std::string(VELDANO_PRINT_PROGRAM) + " " + printer_path_ + " " + png + " 2>" + err;
    const int status = std::system(cmd.c_str());
    // The exit code has a meaning only if the program ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(png, std::ios::binary);
    const Bytes head((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(head.size(), 24u);
    EXPECT_EQ(std::string(head.begin() + 1, head.begin() + 4), "PNG");
    // PNG stores its numbers with the high byte first. The 8 signature bytes and the length and
    // name of the first chunk, 4 bytes each, put the width at byte 16 and the height at byte 20,
    // which is why the file must be longer than 24 bytes.
    const auto be32 = [&](size_t at) {
        return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
    };
    EXPECT_EQ(be32(16), margin_dots + 350);
    EXPECT_EQ(be32(20), 640);
}

// Runs veldano-print; returns its exit code, and its stderr in err_text.
int run_print(const std::string& args, std::string& err_text) {
    // The process number in the name keeps test processes that run side by side from sharing the
    // file.
    const std::string err = ::testing::TempDir() + "veldano_print_err_" + std::to_string(getpid()) + ".txt";
    const int status = std::system((std::string(VELDANO_PRINT_PROGRAM) + " " + args + " 2>" + err).c_str());
    std::ifstream in(err);
    err_text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::remove(err.c_str());
    // A program ended by a signal has no exit code and gives -1, which matches none of the codes
    // expected here.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened gives an empty string, so counting in a missing output comes to 0.
std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The search goes on one character after each hit, so overlapping matches would each be counted.
size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A PNG page read back: its size, its pHYs, and its pixels as grey levels.
struct PngPage {
    int width = 0, height = 0;
    // Both densities are dots per metre and stay 0 when the file has no pHYs chunk.
    uint32_t x_per_m = 0, y_per_m = 0;
    std::vector<uint8_t> grey;
    // The middle of the grey range divides ink from paper. Coordinates are not checked, so callers
    // first assert the size of the page.
    bool black(int x, int y) const { return grey[size_t(y) * width + x] < 128; }
};

bool read_png(const std::string& path, PngPage& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // The format has to be set before the buffer is sized, because PNG_IMAGE_SIZE depends on it;
    // grey takes one byte for each pixel.
    image.format = PNG_FORMAT_GRAY;
    out.width = int(image.width);
    out.height = int(image.height);
    out.grey.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.grey.data(), 0, nullptr)) return false;
    // The density chunk, read by hand: the simplified reader skips it.
    const std::string bytes = file_text(path);
    const size_t at = bytes.find("pHYs");
    // From the chunk name on, 13 bytes are needed: 4 for the name, 4 for each density and 1 for
    // the unit. The densities therefore start 4 and 8 bytes after the name.
    if (at != std::string::npos && at + 13 <= bytes.size()) {
        auto be32 = [&](size_t i) {
            return uint32_t(uint8_t(bytes[i])) << 24 | uint32_t(uint8_t(bytes[i + 1])) << 16 |
                   uint32_t(uint8_t(bytes[i + 2])) << 8 | uint32_t(uint8_t(bytes[i + 3]));
        };
        out.x_per_m = be32(at + 4);
        out.y_per_m = be32(at + 8);
    }
    return true;
}

// Keeps a copy of each page the reader delivers. The reader's result is not passed on, so callers
// look at error; pages delivered before a failure stay in the returned list.
std::vector<printout::Page> pages_of(const Bytes& stream, std::string& error) {
    std::vector<printout::Page> pages;
    printout::read_stream(
        stream,
        [&](const printout::Page& p, std::string&) {
            pages.push_back(p);
            // Returning true tells the reader to go on with the next page.
            return true;
        },
        error);
    return pages;
}

TEST_F(RoundTrip, EveryDumpIsAPageHoweverManyThereAre) {
    start_screen();
    draw_picture();
    // The screen does not change between the dumps, so all 14 pages must be equal, and the last
    // one must still match the screen dot for dot.
    for (int k = 0; k < 14; ++k) graphics::dump_screen(0);
    std::string error;
    const auto pages = pages_of(printed(), error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(pages.size(), 14u);
    for (const auto& page : pages) {
        EXPECT_EQ(page.width, margin_dots + 350);
        EXPECT_EQ(page.height, 640);
        EXPECT_EQ(page.dots, pages.front().dots);
    }
    expect_same_dots(pages.back(), [](int x, int y) { return std::pair{margin_dots + y, 639 - x}; });
}

TEST(Printout, PagesSplitAtEachDumpStartAndAtFormFeeds) {
    struct Case {
        const char* what;
        std::string bytes;
        size_t pages;
    };
    // One printed line with a single column: ESC *, density 0, a count of 1 as low and high byte,
    // the column 0x80, then CR LF. The length 8 is given because the text holds zero bytes and
    // would otherwise end at the first.
    const std::string line = std::string("\x1b*\x00\x01\x00\x80\r\n", 8);
    // The PCL counterpart: resolution, head move, raster start, one row of one byte, raster end.
    // It has no ESC 3, so its own opening must be enough to begin a new page.
    const std::string raster = "\x1b*t100R\x1b&a12C\x1b*r1A\x1b*b1W\x80\x1b*rB";
    // A dump start or a form feed ends a page only if something has been printed on it. That is
    // why repeated form feeds and a second ESC 3 on blank paper add no pages, and why the abort
    // line, which brings no new start, stays where it is.
    const Case cases[] = {
        {"one dump", "\x1b\x33\x18" + line, 1},
        {"two dumps", "\x1b\x33\x18" + line + "\x1b\x33\x18" + line, 2},
        {"a dump and a raster dump", "\x1b\x33\x18" + line + raster, 2},
        {"a form feed between lines", "\x1b\x33\x18" + line + "\f" + line, 2},
        {"form feeds on blank paper print nothing", "\f\f\x1b\x33\x18" + line + "\f\f", 1},
        {"the line spacing set twice before anything prints", "\x1b\x33\x18\x1b\x33\x18" + line, 1},
        {"the abort line stays on its dump's page", "\x1b\x33\x18" + line + "*** x ***\r\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(pages_of(Bytes(c.bytes.begin(), c.bytes.end()), error).size(), c.pages);
        EXPECT_EQ(error, "");
    }
}

TEST(Printout, EachModeIsPlacedAtItsRealSizeInTheMiddleOfTheSheet) {
    struct Case {
        const char* what;
        printout::Page page;
        printout::Paper paper;
        // w and h are the size of the picture without its margin, since it is the picture and not
        // the whole page that is centred.
        double sheet_w, sheet_h, w, h;  // points
    };
    // The margin is given as picture_left, or as picture_top for a page stood up, where it has
    // moved from the left side to the top.
    auto page = [](int width, int height, int dpi_x, int dpi_y, int left, int top = 0) {
        printout::Page p;
        p.width = width;
        p.height = height;
        p.dpi_x = dpi_x;
        p.dpi_y = dpi_y;
        p.picture_left = left;
        p.picture_top = top;
        return p;
    };
    using printout::Paper;
    // clang-format off
    const Case cases[] = {
        // what                        page                                 paper          sheet               picture
        {"mode 0, 60x72 per inch",     page(96 + 350, 640, 60, 72, 96),      Paper::a4,     595.2756, 841.8898, 420,   640},
        {"mode 0 on Letter",           page(96 + 350, 640, 60, 72, 96),      Paper::letter, 612,      792,      420,   640},
        {"mode 3, 240x72 doubled",     page(96 + 1280, 352, 240, 72, 96),    Paper::a4,     595.2756, 841.8898, 384,   352},
        {"mode 1, 120x72",             page(96 + 640, 352, 120, 72, 96),     Paper::a4,     595.2756, 841.8898, 384,   352},
        {"PCL 130, 100 per inch",      page(96 + 640, 350, 100, 100, 96),    Paper::a4,     595.2756, 841.8898, 460.8, 252},
        {"PCL 132, 300 per inch",      page(96 + 640, 350, 300, 300, 96),    Paper::a4,     595.2756, 841.8898, 153.6, 84},
        {"stood up: a landscape sheet", page(640, 96 + 350, 72, 60, 0, 96),  Paper::a4,     841.8898, 595.2756, 640,   420},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Dots become points as dots * 72 / dpi. In mode 0, 350 dots at 60 per inch are 420 points
        // and 640 rows at 72 per inch are 640; in mode 3, 1280 dots at 240 per inch are 384. The
        // 640 point wide picture expects a landscape sheet, as it is wider than upright A4.
        const printout::Placement at = printout::place_on_sheet(c.page, c.paper);
        EXPECT_NEAR(at.sheet_width, c.sheet_w, 1e-3);
        EXPECT_NEAR(at.sheet_height, c.sheet_h, 1e-3);
        EXPECT_NEAR(at.width, c.w, 1e-6);
        EXPECT_NEAR(at.height, c.h, 1e-6);
        // Equal space on both sides: 420 points on A4 leave (595.2756 - 420) / 2, about 87.6, to
        // the left.
        EXPECT_NEAR(at.x, (c.sheet_w - c.w) / 2, 1e-3);
        EXPECT_NEAR(at.y, (c.sheet_h - c.h) / 2, 1e-3);
    }
    // A picture larger than the sheet is shrunk to its printable area, keeping its shape.
    const auto big = printout::place_on_sheet(page(96 + 640, 640, 60, 60, 96), Paper::a4);
    // At 60 dots per inch the picture would be a square of 768 points, wider than A4. It must stay
    // square and leave at least 36 points of the sheet's width free.
    EXPECT_NEAR(big.width, big.height, 1e-6);
    EXPECT_LE(big.width, 595.2756 - 36 + 1e-6);
}

TEST_F(RoundTrip, ProgramWritesAPdfOfOneA4SheetPerDump) {
    start_screen();
    draw_picture();
    for (int k = 0; k < 3; ++k) graphics::dump_screen(0);
    const std::string pdf = temp_path("pages.pdf"), letter = temp_path("letter.pdf");
    std::string err;
    ASSERT_EQ(run_print(printer_path_ + " " + pdf, err), 0) << err;
    const std::string text = file_text(pdf);
    // Searching backwards from position 0 can match only at the very start of the file.
    EXPECT_EQ(text.rfind("%PDF-", 0), 0u);
    // The character after the word keeps the page tree's /Type /Pages entry out of the count.
    EXPECT_EQ(count(text, "/Type /Page\n") + count(text, "/Type /Page "), 3u) << "pages";
    // A4 is 210 x 297 mm, which gives these numbers at 72 points per inch.
    EXPECT_EQ(count(text, "/MediaBox [ 0 0 595.2756 841.8898 ]"), 3u);
    ASSERT_EQ(run_print("--paper letter " + printer_path_ + " " + letter, err), 0) << err;
    EXPECT_EQ(count(file_text(letter), "/MediaBox [ 0 0 612 792 ]"), 3u);
    std::remove(pdf.c_str());
    std::remove(letter.c_str());
}

TEST_F(RoundTrip, ProgramWritesOnePngPerPageWithItsDensity) {
    start_screen();
    draw_picture();
    graphics::dump_screen(0);
    graphics::dump_screen(1);
    const std::string png = temp_path("page.png");
    // With more than one page, the page number goes between the name and its ending, and the plain
    // name is not written at all.
    const std::string first = png.substr(0, png.size() - 4) + "-1.png",
                      second = png.substr(0, png.size() - 4) + "-2.png";
    std::string err;
    ASSERT_EQ(run_print(printer_path_ + " " + png, err), 0) << err;
    EXPECT_FALSE(std::ifstream(png).good());
    PngPage p1, p2;
    ASSERT_TRUE(read_png(first, p1));
    ASSERT_TRUE(read_png(second, p2));
    // Mode 0: 60 x 72 dots per inch; mode 1: 120 x 72.
    EXPECT_EQ(p1.x_per_m, 2362u);
    // Dots per inch divided by 0.0254 and rounded: 60 gives 2362, 72 gives 2835 and 120 gives
    // 4724.
    EXPECT_EQ(p1.y_per_m, 2835u);
    EXPECT_EQ(p2.x_per_m, 4724u);
    EXPECT_EQ(p2.y_per_m, 2835u);
    ASSERT_EQ(p1.width, margin_dots + 350);
    ASSERT_EQ(p1.height, 640);
    ASSERT_EQ(p2.width, margin_dots + 640);
    // The dots are the screen's pixels.
    const platform::Display d = platform::display();
    // One counter covers both pages and both kinds of error, a missing dot and an extra one, so a
    // wrong page gives one failure and not thousands.
    int differ = 0;
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x) {
            const bool lit = d.pixels[y * d.width + x] != 0;
            differ += p1.black(margin_dots + y, 639 - x) != lit;
            differ += p2.black(margin_dots + x, y) != lit;
        }
    EXPECT_EQ(differ, 0);
    std::remove(first.c_str());
    std::remove(second.c_str());
}

TEST_F(RoundTrip, UprightStandsTheTurnedScreenUp) {
    start_screen();
    draw_picture();
    graphics::dump_screen(0);
    const std::string png = temp_path("upright.png");
    std::string err;
    ASSERT_EQ(run_print("--upright " + printer_path_ + " " + png, err), 0) << err;
    PngPage p;
    ASSERT_TRUE(read_png(png, p));
    ASSERT_EQ(p.width, 640);
    // The quarter turn swaps the sides and takes the margin from the left edge to the top: a dot
    // at (px, py) of the printed page goes to (639 - py, px). The densities in the file have to
    // swap along with them.
    ASSERT_EQ(p.height, margin_dots + 350);
    EXPECT_EQ(p.x_per_m, 2835u);  // 72 across, 60 down
    EXPECT_EQ(p.y_per_m, 2362u);
    const platform::Display d = platform::display();
    int differ = 0;
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x) differ += p.black(x, margin_dots + y) != (d.pixels[y * d.width + x] != 0);
    EXPECT_EQ(differ, 0);
    std::remove(png.c_str());
}

TEST_F(RoundTrip, ACutOffDumpGivesTheCompletePagesThenExit2) {
    start_screen();
    draw_picture();
    graphics::dump_screen(0);
    graphics::dump_screen(0);
    Bytes cut = printed();
    cut.resize(cut.size() - 1000);  // the second dump stopped by a failed write
    const std::string prn = temp_path("cut.prn"), png = temp_path("cut.png"), pdf = temp_path("cut.pdf");
    std::ofstream(prn, std::ios::binary).write(reinterpret_cast<const char*>(cut.data()), long(cut.size()));
    for (const std::string& out : {png, pdf}) {
        SCOPED_TRACE(out);
        std::string err;
        // A cut in the last dump ends the reading, and the program still keeps the pages before
        // it, as PNG and as PDF alike.
        EXPECT_EQ(run_print(prn + " " + out, err), 2);
        EXPECT_EQ(count(err, "\n"), 1u) << err;
        EXPECT_NE(err.find("page 2"), std::string::npos) << err;
    }
    PngPage p;
    ASSERT_TRUE(read_png(png, p));  // the one complete page keeps the plain name
    EXPECT_EQ(p.width, margin_dots + 350);
    // The incomplete second page must not appear as a sheet of its own.
    EXPECT_EQ(count(file_text(pdf), "/MediaBox"), 1u);
    for (const std::string& f : {prn, png, pdf}) std::remove(f.c_str());
}

// Where a dump was cut short (the program killed, the disk full) before the
// next one was added to the file, in bytes from the dump's start; its sixth
// line or row is the one cut.
struct CutCase {
    const char* where;
    uint8_t mode;   // of the cut dump
    size_t cut;     // its bytes kept
    bool reported;  // the reader can tell the page was cut
};
// The mode is converted to int because a uint8_t would be written as a character.
void PrintTo(const CutCase& c, std::ostream* os) { *os << c.where << " (mode " << int(c.mode) << ")"; }

// Mode 0 on 640x350: ESC 3 24, then lines of 12 spaces, ESC * 0 350, 350
// columns, 16 NULs and CR LF. Mode 130: ESC *t100R ESC &a12C ESC *r1A, then
// rows of ESC *b80W and 80 bytes.
constexpr size_t line_at = 3 + 5 * (12 + 5 + 350 + 18);
// Five whole rows follow the 18 opening bytes, so the sixth row starts at byte 448; in mode 0 the
// sixth line starts at byte 1928. Within that line the spaces take bytes 0 to 11, ESC * and its
// three parameters 12 to 16, the columns 17 to 366, the zero bytes 367 to 382, and CR LF 383 and
// 384.
constexpr size_t row_at = 18 + 5 * (6 + 80);

// clang-format off
const CutCase cut_cases[] = {
    //  where                              mode  bytes kept           reported
    {"in the margin spaces",                 0, line_at + 6,          false},
    {"after the ESC of a line's header",     0, line_at + 13,         true},
    {"after ESC *",                          0, line_at + 14,         true},
    {"after the density byte",               0, line_at + 15,         true},
    {"after the column count's low byte",    0, line_at + 16,         true},
    {"at the start of the bit-image data",   0, line_at + 17,         true},
    {"inside the bit-image data",            0, line_at + 117,        true},
    {"before the last column",               0, line_at + 366,        true},
    {"right after the columns",              0, line_at + 367,        true},
    {"inside the 16 zero bytes",             0, line_at + 372,        true},
    {"after the last zero byte",             0, line_at + 383,        true},
    {"between CR and LF",                    0, line_at + 384,        true},
    {"inside a PCL row's header",          130, row_at + 3,           true},
    {"after a PCL row's W",                130, row_at + 6,           true},
    {"inside a PCL row",                   130, row_at + 46,          true},
    {"after a PCL row",                    130, row_at + 86,          true},
};
// clang-format on

class CutDump : public RoundTrip, public ::testing::WithParamInterface<CutCase> {
protected:
    // A second picture, unlike the first.
    Bytes dump_other(uint8_t mode) {
        platform::clear_device();
        platform::set_fill_style(platform::solid_fill, 12);
        platform::bar(200, 50, 500, 90);
        platform::set_color(10);
        platform::out_text_xy(40, 300, "D = dump");
        // The printer file keeps growing, so its earlier length marks where the new dump starts,
        // and just the bytes after it are returned.
        const size_t before = printed().size();
        graphics::dump_screen(mode);
        const Bytes all = printed();
        return Bytes(all.begin() + long(before), all.end());
    }
};

// Size, density and orientation count as well as the dots, so bytes carried over from a
// neighbouring dump show even when they print nothing but make the page larger.
bool same_page(const printout::Page& a, const printout::Page& b) {
    return a.width == b.width && a.height == b.height && a.dots == b.dots && a.dpi_x == b.dpi_x && a.dpi_y == b.dpi_y &&
           a.turned == b.turned && a.picture_left == b.picture_left;
}

// For a stream that must decode as a single page. A failure is recorded but does not stop the
// test, and the page is returned as far as it was filled.
printout::Page only_page(const Bytes& stream) {
    printout::Page page;
    std::string error;
    EXPECT_TRUE(printout::decode(stream, page, error)) << error;
    return page;
}

// A whole dump, a dump cut off, a whole dump: the pages of the whole dumps
// come out exactly as each decodes alone, the cut one with the lines it
// printed whole, and the cut is said with its page and byte.
TEST_P(CutDump, TheNextDumpComesOutWhole) {
    const CutCase& c = GetParam();
    start_screen();
    const Bytes first = dump_picture(0);
    const Bytes cut_whole = dump_other(c.mode);
    // The cut positions are computed and not searched for. The ESC of the sixth line or row must
    // stand where they expect it; otherwise the cuts would fall in other places than their names
    // say.
    ASSERT_EQ(cut_whole[c.mode == 0 ? line_at + 12 : row_at], 0x1B) << "the layout of a dump changed";
    const Bytes cut(cut_whole.begin(), cut_whole.begin() + long(c.cut));
    // Everything before this offset is whole lines or rows, so decoding just those bytes gives the
    // page expected for the cut dump.
    const size_t line_start = c.mode == 0 ? line_at : row_at;
    // The dump after the cut opens with ESC 3 in mode 0 and with ESC *t in mode 130, so its start
    // must be recognised in both forms.
    for (const uint8_t next_mode : {uint8_t(0), uint8_t(130), uint8_t(129), uint8_t(3)}) {
        SCOPED_TRACE("then a dump in mode " + std::to_string(next_mode));
        const Bytes next = dump_other(next_mode);
        Bytes stream = first;
        stream.insert(stream.end(), cut.begin(), cut.end());
        stream.insert(stream.end(), next.begin(), next.end());

        std::vector<printout::Page> pages;
        printout::StreamReading reading;
        std::string error;
        const bool read = printout::read_stream(
            stream,
            [&](const printout::Page& p, std::string&) {
                pages.push_back(p);
                return true;
            },
            error, &reading);
        // A cut followed by another dump is no failure of the reading: the call returns true,
        // delivers three pages and reports the cut through reading.
        EXPECT_TRUE(read) << error;
        ASSERT_EQ(pages.size(), 3u);
        EXPECT_TRUE(same_page(pages[0], only_page(first)));
        EXPECT_TRUE(same_page(pages[1], only_page(Bytes(cut.begin(), cut.begin() + long(line_start)))));
        EXPECT_TRUE(same_page(pages[2], only_page(next)));
        // A cut among the margin spaces leaves spaces in front of the next dump, which is a valid
        // stream, so nothing can be reported. Elsewhere the byte named is the offset where the
        // next dump begins.
        if (c.reported)
            EXPECT_EQ(reading.cuts,
                      std::vector<std::string>{"page 2: cut off at byte " + std::to_string(first.size() + cut.size())});
        else
            EXPECT_TRUE(reading.cuts.empty());
    }
}

// Makes a separate test of each row, so a failure names its cut and each one begins with its own
// screen and printer file.
INSTANTIATE_TEST_SUITE_P(Cuts, CutDump, ::testing::ValuesIn(cut_cases));

// The bytes of a dump's start may stand in a picture's columns; a whole
// dump is never split there.
TEST_F(RoundTrip, ADumpStartInsideTheColumnsOfAWholeDumpIsNoCut) {
    start_screen();
    draw_picture();
    // A complete small dump: line spacing, twelve spaces, three columns, 16 zero bytes and CR LF.
    // The literal is split before abc because those letters are hex digits and would be read as
    // part of the escape before them.
    const std::string fake = std::string("\x1b\x33\x18") + std::string(12, ' ') +
                             std::string(
                                 "\x1b*\x01\x03\x00"
                                 "abc",
                                 8) +
                             std::string(16, '\0') + "\r\n";
    // Draws each byte as one column of 8 pixels with the high bit on top, since mode 1 prints a
    // column of 8 rows as one byte. Row 16 begins a print line, so a byte is not spread over two.
    // ESC, 0x1B, lights rows 19, 20, 22 and 23 of column 100, and colour 0 clears what the picture
    // had there.
    for (size_t i = 0; i < fake.size(); ++i)
        for (int k = 0; k < 8; ++k)
            platform::put_pixel(int16_t(100 + i), int16_t(16 + k), (uint8_t(fake[i]) & (0x80 >> k)) ? 15 : 0);
    graphics::dump_screen(1);
    const Bytes stream = printed();
    // Without this check the test would pass for nothing if the drawn bytes never reached the
    // stream in this order.
    ASSERT_NE(std::search(stream.begin(), stream.end(), fake.begin(), fake.end()), stream.end());
    std::vector<printout::Page> pages;
    printout::StreamReading reading;
    std::string error;
    EXPECT_TRUE(printout::read_stream(
        stream,
        [&](const printout::Page& p, std::string&) {
            pages.push_back(p);
            return true;
        },
        error, &reading))
        << error;
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(reading.cuts.empty());
    expect_same_dots(pages[0], [](int x, int y) { return std::pair{margin_dots + x, y}; });
}

struct BoundCase {
    const char* what;
    std::string tail;  // after a whole dump of the picture
    int pages;         // the pages read; the first as large as the dump's own
    const char* error;
};
// Names the row in the trace of a failure.
void PrintTo(const BoundCase& c, std::ostream* os) { *os << c.what; }

// A page is as large as what is printed on it: paper fed or a head moved
// past the last dot adds nothing, and a few bytes never fill a huge page.
TEST_F(RoundTrip, APagesAreaGrowsOnlyWithWhatIsPrinted) {
    // 96 feeds at a spacing of 255/216 inch are 85 dots each at 72 per inch, or 8160, and 8 more
    // for the line itself make 8168. Column 511 lies at dot 4088, so one column makes the page
    // 4089 wide and a letter of 8 dots makes it 4096. The byte counts in the messages are the
    // length of the tail less three: 96 + 7 + 6 = 109 and 96 + 7 + 1 = 104.
    const std::string far = "\x1b\x33\xff" + std::string(96, '\n') + "\x1b&a511C";
    // clang-format off
    const BoundCase cases[] = {
        {"nothing after the dump",                     "",                                                          1, ""},
        {"line feeds past the last dot",               std::string(5000, '\n'),                                     1, ""},
        {"spaces and a head move past the last dot",   std::string(400, ' ') + "\x1b&a500C\r\n",                     1, ""},
        {"a long way down and across, then one column", far + std::string("\x1b*\x00\x01\x00\xff", 6),             1,
         "page 2: too large for what it prints: 4089 x 8168 dots from 109 bytes"},
        {"... then a letter",                          far + "x",                                                  1,
         "page 2: too large for what it prints: 4096 x 8168 dots from 104 bytes"},
    };
    // clang-format on
    start_screen();
    const Bytes dump = dump_picture(0);
    // The dump decoded by itself is the reference, so a tail that moves the paper or the head but
    // prints nothing must not change a single field compared.
    const printout::Page alone = only_page(dump);
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c));
        Bytes stream = dump;
        stream.insert(stream.end(), c.tail.begin(), c.tail.end());
        std::string error;
        const std::vector<printout::Page> pages = pages_of(stream, error);
        EXPECT_EQ(error, c.error);
        // The oversized second page is refused before it is delivered, so the first page is still
        // the only one.
        ASSERT_EQ(int(pages.size()), c.pages);
        EXPECT_TRUE(same_page(pages[0], alone));
    }
}

// The pages a stream may print are bounded: --max-pages (500 unless given)
// stops the reading with a message, the pages before it written.
TEST(Printout, ProgramStopsAtItsPageLimit) {
    const std::string base = ::testing::TempDir() + "veldano_print_pages_" + std::to_string(getpid());
    const std::string prn = base + ".prn", pdf = base + ".pdf";
    std::string pages;
    // 600 pages of one letter each are more than the default limit and exactly as many as the
    // largest limit tried below.
    for (int i = 0; i < 600; ++i) pages += "x\f";
    std::ofstream(prn, std::ios::binary) << pages;
    struct Case {
        std::string options;
        int code;
        const char* err;  // the end of stderr
        size_t sheets;
    };
    for (const Case& c :
         {Case{"", 2, "more than 500 pages\n", 500}, Case{"--max-pages 3", 2, "more than 3 pages\n", 3},
          Case{"--max-pages=600", 0, "", 600}, Case{"--max-pages 0", 2, "OUTPUT.png|OUTPUT.pdf\n", 0}}) {
        SCOPED_TRACE(c.options);
        // The PDF of the round before must go, or its sheets would be counted when this round
        // writes none. The limit of 0 is such a round: it is refused as a usage error.
        std::remove(pdf.c_str());
        std::string err;
        EXPECT_EQ(run_print(c.options + " " + prn + " " + pdf, err), c.code);
        // Only the end of stderr is compared, because the message starts with text that differs
        // between the rows.
        EXPECT_EQ(err.substr(err.size() - std::string(c.err).size()), c.err) << err;
        EXPECT_EQ(count(file_text(pdf), "/MediaBox"), c.sheets);
    }
    std::remove(prn.c_str());
    std::remove(pdf.c_str());
}

// veldano-print: every whole page is written, the cut one is said on its
// own line, and the exit code is 2.
TEST_F(RoundTrip, ProgramSaysACutDumpAndWritesTheNextOne) {
    start_screen();
    const Bytes first = dump_picture(0);
    graphics::dump_screen(0);
    Bytes stream = printed();
    // Cuts the second dump 117 bytes into its sixth line, which is 100 bytes into the columns. The
    // first dump is then added again as the whole third page.
    stream.resize(first.size() + line_at + 117);
    stream.insert(stream.end(), first.begin(), first.end());
    const std::string prn = temp_path("cut.prn"), png = temp_path("cut.png");
    std::ofstream(prn, std::ios::binary).write(reinterpret_cast<const char*>(stream.data()), long(stream.size()));
    std::string err;
    EXPECT_EQ(run_print(prn + " " + png, err), 2);
    // The byte named counts from the start of the input file and not from the start of the page.
    EXPECT_EQ(err, "veldano-print: " + prn + ": page 2: cut off at byte " +
                       std::to_string(first.size() + line_at + 117) + "\n");
    const std::string base = png.substr(0, png.size() - 4);
    PngPage third;
    // The cut page takes number 2 in the file names, so the whole dump after it is found under 3.
    ASSERT_TRUE(read_png(base + "-3.png", third));
    EXPECT_EQ(third.width, margin_dots + 350);
    EXPECT_EQ(third.height, 640);
    for (const char* n : {"-1.png", "-2.png", "-3.png"}) std::remove((base + n).c_str());
    std::remove(prn.c_str());
}

TEST(Printout, AFailureLeavesAnEarlierPictureAndTheInputAlone) {
    const std::string base = ::testing::TempDir() + "veldano_print_keep_" + std::to_string(getpid());
    const std::string bad = base + "_bad.prn", out = base + "_out.png", input = base + "_in.png";
    // Five columns are announced and one is sent, so the program finds the fault after it already
    // knows its output name.
    std::ofstream(bad, std::ios::binary) << std::string("\x1b\x33\x18\x1b*\x00\x05\x00\x01", 9);  // cut off
    std::ofstream(out) << "the good picture of yesterday";
    // This stream is valid in itself, so the refusal below comes from naming the same file for
    // input and output.
    std::ofstream(input, std::ios::binary) << "\x1b\x33\x18\r\n";
    std::string err;
    EXPECT_EQ(run_print(bad + " " + out, err), 2);
    EXPECT_EQ(file_text(out), "the good picture of yesterday");
    EXPECT_EQ(run_print(input + " " + input, err), 2);  // the output would be the input
    EXPECT_EQ(file_text(input), "\x1b\x33\x18\r\n");
    // Nothing half written is left beside them.
    size_t left = 0;
    // Looks for names that begin with the output name and .part, whatever follows, as a failed run
    // must not leave a partial file.
    for (const auto& e : std::filesystem::directory_iterator(::testing::TempDir()))
        left += e.path().string().find(base + "_out.png.part") == 0;
    EXPECT_EQ(left, 0u);
    for (const std::string& f : {bad, out, input}) std::remove(f.c_str());
}

TEST(Printout, MalformedAndTruncatedStreamsAreRefused) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // All 65535 announced columns are really there, so the width of the page is the one thing
    // wrong with this stream.
    const std::string big = std::string("\x1b*\x00\xff\xff", 5) + std::string(65535, '\x01');
    // Strings that hold zero bytes carry their length. In the last row, 8421505 feeds of 255 add
    // up to 2147483775, just past 2147483647, the largest 32-bit int, so a position summed without
    // a bound would overflow.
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
        // Millions of line feeds: the head may not run past the page.
        {"page too long", "\x1b\x33\xff" + std::string(8421505, '\n') + std::string("\x1b*\x00\x01\x00\xff", 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        printout::Page page;
        std::string error;
        EXPECT_FALSE(printout::decode(Bytes(c.bytes.begin(), c.bytes.end()), page, error));
        EXPECT_FALSE(error.empty());
        // The message has to fit on one line, because the program reports each error as a single
        // line on stderr.
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

TEST(Printout, ProgramExitsWith2OnBadInput) {
    const std::string dir = ::testing::TempDir() + "veldano_print_" + std::to_string(getpid());
    const std::string prn = dir + "_cut.prn", png = dir + "_cut.png", err = dir + "_err.txt";
    static const char cut[] = "\x1b\x33\x18            \x1b*\x00\x5e\x01\x00\x00";  // 350 columns announced, 2 sent
    // The size of the array less one drops the closing zero byte of the literal but keeps the zero
    // bytes that belong to the data. The count 0x5e, 0x01 is 94 + 256 = 350.
    std::ofstream(prn, std::ios::binary) << std::string(cut, sizeof cut - 1);
    const std::string good = dir + "_good.prn";
    // A readable input, so that its row fails at the output path and not earlier.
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
        const std::string cmd = std::string(VELDANO_PRINT_PROGRAM) + " " + c.args + " 2>" + err;
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);
        std::ifstream in(err);
        std::string first, second;
        std::getline(in, first);
        EXPECT_FALSE(first.empty());
        // Reading a second line must fail, which shows that the program stops at its first message
        // and does not add the usage text or a second error.
        EXPECT_FALSE(std::getline(in, second));  // one line
    }
    std::remove(prn.c_str());
    std::remove(good.c_str());
    std::remove(err.c_str());
}

// An input that cannot be read is named with the system's reason too.
TEST(Printout, AnInputThatCannotBeReadSaysWhy) {
    const std::string dir = ::testing::TempDir() + "veldano_print_unread_" + std::to_string(getpid());
    // One directory serves both rows: as the place where a file is missing, and as an input that
    // exists but is no file.
    std::filesystem::create_directories(dir);
    struct Case {
        std::string input;
        const char* reason;
    };
    for (const Case& c : {Case{dir + "/missing.prn", "No such file or directory"}, Case{dir, "Is a directory"}}) {
        SCOPED_TRACE(c.input);
        std::string err;
        EXPECT_EQ(run_print(c.input + " " + dir + "/page.png", err), 2);
        // The whole text is compared, so the reason must be the system's own for each case and the
        // path must appear as it was given.
        EXPECT_EQ(err, "veldano-print: cannot read " + c.input + ": " + c.reason + "\n");
    }
    std::filesystem::remove_all(dir);
}

// A page that cannot be written is named with the system's reason, as PNG
// and as PDF alike.
TEST_F(RoundTrip, AnOutputThatCannotBeWrittenSaysWhy) {
    start_screen();
    dump_picture(0);
    for (const char* out : {"/nonexistent-veldano/page.png", "/nonexistent-veldano/page.pdf"}) {
        std::string err;
        // The input is a complete dump, so the missing directory of the output is the one thing
        // that can go wrong.
        EXPECT_EQ(run_print(printer_path_ + " " + out, err), 2);
        EXPECT_EQ(err, std::string("veldano-print: cannot write ") + out + ": No such file or directory\n");
    }
}

}  // namespace
}  // namespace printout_test

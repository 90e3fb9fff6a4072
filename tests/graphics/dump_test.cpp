// The screen dump, byte for byte, in every printer mode.
#include <sys/resource.h>

#include <csignal>
#include <string>
#include <vector>

#include "lang/lang.h"
#include "tests/graphics/fixture.h"

namespace graphics_test {
namespace {

using Bytes = std::vector<uint8_t>;

// The end is clamped to the size of b, so output that is too short gives a shorter string and a
// failed comparison instead of a read past the end. The start is not clamped: from must not exceed
// b.size().
std::string str(const Bytes& b, size_t from, size_t count) {
    return std::string(b.begin() + long(from), b.begin() + long(std::min(b.size(), from + count)));
}

const std::string abort_line = "*** Wyprowadzanie obrazu przerwano ***\r\n";
// 12 margin spaces, ESC * m nL nH.
std::string line_start(int mode, int n) {
    // The count goes out low byte first: 350 is 94 + 1 * 256, 640 is 128 + 2 * 256. The bytes are
    // added as single chars because a zero byte, as in 1280 = 0 + 5 * 256, would end a C string.
    return std::string(12, ' ') + "\x1b*" + char(mode) + char(n % 256) + char(n / 256);
}
// Built by count, since a literal of zero bytes would convert to an empty string. With CR LF it
// makes 18 bytes.
const std::string line_end = std::string(16, '\0') + "\r\n";

class Dump : public Graphics {
protected:
    void put(int x, int y, int color = 15) { platform::put_pixel(int16_t(x), int16_t(y), int16_t(color)); }
};

// Line k carries the columns 639 - 8k down to 632 - 8k, the rightmost in bit 7, with one byte per
// screen row. The size follows: 3 + 80 * (12 + 5 + 350 + 16 + 2) = 30803.
TEST_F(Dump, Mode0IsEightyTurnedLinesOf350Bytes) {
    start_screen();
    put(639, 0);     // first line, first byte, bit 7
    put(632, 349);   // first line, last byte, bit 0
    put(0, 100, 3);  // last line (x0 = 7), bit 0
    put(7, 5, 0);    // colour 0 stays blank
    graphics::dump_screen(0);
    const Bytes out = printed();
    ASSERT_EQ(out.size(), 30803u);
    // The digit 3 is written as \x33 because a hex escape takes in every hex digit after it:
    // "\x1b3" would be read as one escape.
    EXPECT_EQ(str(out, 0, 3), "\x1b\x33\x18");
    constexpr size_t line = 12 + 5 + 350 + 16 + 2;
    for (int k = 0; k < 80; ++k) {
        SCOPED_TRACE(k);
        const size_t at = 3 + k * line;
        EXPECT_EQ(str(out, at, 17), line_start(0, 350));
        EXPECT_EQ(str(out, at + 17 + 350, 18), line_end);
    }
    EXPECT_EQ(out[3 + 17 + 0], 0x80);
    EXPECT_EQ(out[3 + 17 + 349], 0x01);
    EXPECT_EQ(out[3 + 79 * line + 17 + 100], 0x01);
    // Counting the non-zero data bytes over the whole page shows that the colour 0 pixel left no
    // mark and that nothing else was printed. The three lit pixels fall in three different bytes.
    size_t lit = 0;
    for (int k = 0; k < 80; ++k)
        for (int i = 0; i < 350; ++i) lit += out[3 + k * line + 17 + i] != 0;
    EXPECT_EQ(lit, 3u);
    EXPECT_EQ(graphics::detail::state.dump_result, 0);
}

TEST_F(Dump, Mode3AnnouncesTwiceTheColumnsAndDoublesEveryByte) {
    start_screen();
    put(5, 0);
    put(6, 343);  // line 42, bit 0
    graphics::dump_screen(3);
    const Bytes out = printed();
    constexpr size_t line = 12 + 5 + 1280 + 16 + 2;
    ASSERT_EQ(out.size(), 3 + 44 * line);
    EXPECT_EQ(str(out, 3, 17), line_start(3, 1280));
    // The two count bytes after ESC * m: 0 + 5 * 256 = 1280, the doubled count and not the 640
    // columns of the screen.
    EXPECT_EQ(out[3 + 12 + 3], 0);
    EXPECT_EQ(out[3 + 12 + 4], 5);
    EXPECT_EQ(out[3 + 17 + 10], 0x80);
    EXPECT_EQ(out[3 + 17 + 11], 0x80);
    EXPECT_EQ(out[3 + 17 + 9], 0);
    EXPECT_EQ(out[3 + 17 + 12], 0);
    EXPECT_EQ(out[3 + 42 * line + 17 + 12], 0x01);
    EXPECT_EQ(out[3 + 42 * line + 17 + 13], 0x01);
}

// A fully lit screen shows the padding of the last line: 43 lines take 344 rows, the 6 left fill
// bits 7 to 2, and the two lowest bits stay 0.
TEST_F(Dump, RowModesSendTheirDensityAndALastLineOfSixRows) {
    for (int mode : {1, 2, 4, 5, 6}) {
        SCOPED_TRACE(mode);
        start_screen();
        platform::set_fill_style(platform::solid_fill, 14);
        platform::bar(0, 0, 639, 349);
        graphics::dump_screen(uint8_t(mode));
        const Bytes out = printed();
        constexpr size_t line = 12 + 5 + 640 + 16 + 2;
        ASSERT_EQ(out.size(), 3 + 44 * line);
        for (int k = 0; k < 44; ++k) {
            EXPECT_EQ(str(out, 3 + k * line, 17), line_start(mode, 640));
            const uint8_t full = k < 43 ? 0xFF : 0xFC;  // bits 7 to 2 for rows 344..349
            EXPECT_EQ(out[3 + k * line + 17], full);
            EXPECT_EQ(out[3 + k * line + 17 + 639], full);
        }
        // The next round starts the machine anew, which also removes the printer file, so
        // printed() then holds one dump. TearDown calls stop once more after the last round.
        platform::stop();
    }
}

TEST_F(Dump, RowModePutsTheTopPixelInBit7) {
    start_screen();
    put(10, 8);   // line 1, bit 7
    put(11, 15);  // line 1, bit 0
    graphics::dump_screen(1);
    const Bytes out = printed();
    constexpr size_t line = 12 + 5 + 640 + 16 + 2;
    EXPECT_EQ(out[3 + line + 17 + 10], 0x80);
    EXPECT_EQ(out[3 + line + 17 + 11], 0x01);
    EXPECT_EQ(out[3 + 17 + 10], 0);
}

struct PclCase {
    int mode;
    const char* resolution;
    // Mode 129 sends the picture turned, a raster row per screen column: 350 pixels need 44 bytes,
    // for 640 rows. The others send screen rows of 640 / 8 = 80 bytes.
    int row_bytes, rows;
};

// clang-format off
// mode  resolution  bytes per row  rows
const PclCase pcl_cases[] = {
    {129,  "75",       44,            640},
    {130,  "100",      80,            350},
    {131,  "150",      80,            350},
    {132,  "300",      80,            350},
};
// clang-format on

TEST_F(Dump, PclModesSendTheRasterSequence) {
    for (const PclCase& c : pcl_cases) {
        SCOPED_TRACE(c.mode);
        start_screen();
        put(0, 0);
        put(639, 349);
        graphics::dump_screen(uint8_t(c.mode));
        const Bytes out = printed();
        // PCL: set the resolution, move to column 12, start raster graphics at that position. ESC
        // *b#W then announces the bytes of a row, and ESC *rB ends the raster.
        std::string head = std::string("\x1b*t") + c.resolution + "R\x1b&a12C\x1b*r1A";
        const std::string row_head = "\x1b*b" + std::to_string(c.row_bytes) + "W";
        const size_t row = row_head.size() + c.row_bytes;
        // For mode 129 this is 17 + 640 * (6 + 44) + 4 = 32021 bytes, for mode 130 it is 18 + 350
        // * (6 + 80) + 4 = 30122.
        ASSERT_EQ(out.size(), head.size() + c.rows * row + 4);
        EXPECT_EQ(str(out, 0, head.size()), head);
        for (int r = 0; r < c.rows; ++r) EXPECT_EQ(str(out, head.size() + r * row, row_head.size()), row_head);
        EXPECT_EQ(str(out, out.size() - 4, 4), "\x1b*rB");
        const size_t first = head.size() + row_head.size();
        const size_t last = head.size() + (c.rows - 1) * row + row_head.size();
        if (c.mode == 129) {
            // Turned: the first row is column 639, top pixel in bit 7.
            EXPECT_EQ(out[first], 0);
            EXPECT_EQ(out[first + 43], 0x04);  // (639, 349): group 43 holds rows 344..349
            EXPECT_EQ(out[last], 0x80);        // (0, 0)
        } else {
            EXPECT_EQ(out[first], 0x80);      // (0, 0)
            EXPECT_EQ(out[last + 79], 0x01);  // (639, 349)
        }
        platform::stop();
    }
}

TEST_F(Dump, Mode255PrintsAsMode0) {
    start_screen();
    put(100, 100);
    graphics::dump_screen(0);
    const Bytes mode0 = printed();
    // The first output is already copied into mode0. The restart deletes the file, so the
    // comparison below sees the second dump alone.
    platform::stop();
    start_screen();
    put(100, 100);
    graphics::dump_screen(255);
    EXPECT_EQ(printed(), mode0);
}

TEST_F(Dump, UnknownModesEndWithMessage10) {
    // Values just beside the accepted ones: 0 to 6, 129 to 132, and 255.
    for (int mode : {7, 128, 133, 254}) {
        SCOPED_TRACE(mode);
        start_screen();
        EXPECT_EQ(halt_code([&] { graphics::dump_screen(uint8_t(mode)); }), 1);
        EXPECT_EQ(row_text(1), "Komunikat pakietu VPorts:-  Niewlasciwy tryb graficzny drukarki");
        EXPECT_TRUE(printed().empty());
        platform::stop();
    }
}

// Writes to /dev/full fail for lack of space. The key_pressed call at the end makes the first poll
// itself if the dump made none, and so finds the key still waiting.
TEST_F(Dump, WriteFailureStopsTheBitImageDumpAtOnce) {
    // A key at the first poll: a dump that went on past the failure would test for it and take it.
    start_screen("wait:1 x", "/dev/full");
    graphics::dump_screen(0);
    EXPECT_NE(graphics::detail::state.dump_result, 0);
    EXPECT_TRUE(platform::key_pressed());
}

// The file may grow only so far: the write that crosses the limit fails.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error the
        // dump can report, so this must come before the limit is lowered.
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit l = old_;
        // Only the soft limit changes. The hard one stays, so the destructor may raise the soft
        // limit again without privileges.
        l.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &l);
    }
    ~FileSizeLimit() {
        // The limit goes back before the signal handler, so the default action cannot strike while
        // the low limit still holds. The limit counts for the whole process, so keep the guard's
        // scope short.
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }

private:
    rlimit old_{};
    void (*old_handler_)(int);
};

TEST_F(Dump, WriteFailureInALineEndStopsBeforeItsKeyTest) {
    // Line 1 complete (its end tests for a key once), line 2 fails in its zero bytes.
    constexpr size_t line = 12 + 5 + 350 + 16 + 2;
    // 3 + 385 + 17 + 350 + 5 = 760 bytes: the second line has its head, its data and 5 of its 16
    // zero bytes. The file must end exactly there.
    constexpr size_t limit = 3 + line + 17 + 350 + 5;
    start_screen("wait:2 x");
    {
        FileSizeLimit guard(limit);
        graphics::dump_screen(0);
    }
    EXPECT_NE(graphics::detail::state.dump_result, 0);
    EXPECT_EQ(printed().size(), limit);
    EXPECT_TRUE(platform::key_pressed());  // the second poll is this one
}

TEST_F(Dump, EscBetweenLinesEndsWithTheAbortLine) {
    start_screen("wait:3 Esc");
    graphics::dump_screen(0);
    const Bytes out = printed();
    constexpr size_t line = 12 + 5 + 350 + 16 + 2;
    // Checked first, as the unsigned subtraction below would wrap around on a shorter output.
    ASSERT_GT(out.size(), 3 + abort_line.size());
    // The division drops any remainder, and the size check after it multiplies back, so a dump
    // that broke off within a line fails there. The number of lines itself is left open between 1
    // and 79.
    const size_t lines = (out.size() - 3 - abort_line.size()) / line;
    EXPECT_EQ(out.size(), 3 + lines * line + abort_line.size());
    EXPECT_GE(lines, 1u);
    EXPECT_LT(lines, 80u);
    EXPECT_EQ(str(out, out.size() - abort_line.size(), abort_line.size()), abort_line);
    EXPECT_EQ(str(out, 3 + (lines - 1) * line + 17 + 350, 18), line_end);
}

TEST_F(Dump, TheAbortLineSpeaksTheChosenLanguage) {
    start_screen("wait:3 Esc");
    lang::set_language(lang::Language::english);
    graphics::dump_screen(130);
    // Set back before the checks, because ASSERT_GT leaves the test on failure and the language
    // would carry over into later tests.
    lang::set_language(lang::Language::polish);
    const Bytes out = printed();
    // The raster is closed before the text, so the message is not sent inside the raster graphics.
    const std::string tail = "\x1b*rB*** Printing cancelled ***\r\n";
    ASSERT_GT(out.size(), tail.size());
    EXPECT_EQ(str(out, out.size() - tail.size(), tail.size()), tail);
}

// At namespace scope, so that the quit handler can set it without a capture.
bool program_quit_called = false;

TEST_F(Dump, ClosingTheWindowEndsThePageAsEscDoesThenTheProgram) {
    // The close arrives at the third poll, the end of the third line.
    constexpr size_t line = 12 + 5 + 350 + 16 + 2;
    start_screen("wait:3 close");
    program_quit_called = false;
    platform::set_quit_handler([] {
        program_quit_called = true;
        platform::halt(0);
    });
    // The handler's halt(0) yields the 0 here. The file must still hold three whole lines and the
    // abort line, 3 + 3 * 385 + 40 = 1198 bytes, so the page is finished before the program ends.
    EXPECT_EQ(halt_code([] { graphics::dump_screen(0); }), 0);
    EXPECT_TRUE(program_quit_called);
    const Bytes out = printed();
    ASSERT_EQ(out.size(), 3 + 3 * line + abort_line.size());
    EXPECT_EQ(str(out, 3 + 3 * line, abort_line.size()), abort_line);
}

TEST_F(Dump, EscEndsTheRasterAfterItsRow) {
    start_screen("wait:3 Esc");
    graphics::dump_screen(130);
    const Bytes out = printed();
    const std::string head = "\x1b*t100R\x1b&a12C\x1b*r1A";
    const size_t row = 6 + 80;
    const std::string tail = "\x1b*rB" + abort_line;
    ASSERT_GT(out.size(), head.size() + tail.size());
    const size_t rows = (out.size() - head.size() - tail.size()) / row;
    EXPECT_EQ(out.size(), head.size() + rows * row + tail.size());
    EXPECT_GE(rows, 1u);
    EXPECT_LT(rows, 350u);
    EXPECT_EQ(str(out, out.size() - tail.size(), tail.size()), tail);
}

TEST_F(Dump, OtherKeyIsTakenAndTheDumpGoesOn) {
    start_screen("wait:3 x");
    graphics::dump_screen(0);
    EXPECT_EQ(printed().size(), 30803u);
    // The key x is reported in upper case, and it is gone from the queue afterwards.
    EXPECT_EQ(textui::last_key, 'X');
    EXPECT_FALSE(platform::key_pressed());
}

TEST_F(Dump, DumpGivesTheActiveViewportBack) {
    start_screen();
    graphics::Viewport* n = nullptr;
    graphics::open_viewport(n, 100, 100, 100, 100, 0, "", "");
    graphics::dump_screen(0);
    // The viewport opened at 100, 100 with 100 by 100 pixels ends at 199 inclusive. The drawing
    // position must come back too: column 0 and row 99, the last of its 100 rows.
    const platform::ViewPortSettings s = platform::get_viewport_settings();
    EXPECT_EQ(s.x1, 100);
    EXPECT_EQ(s.y1, 100);
    EXPECT_EQ(s.x2, 199);
    EXPECT_EQ(s.y2, 199);
    EXPECT_EQ(platform::get_x(), 0);
    EXPECT_EQ(platform::get_y(), 99);
}

// What the printer's page handler was given, dump by dump.
std::vector<Bytes> pages_handed;
bool keep_page(const platform::PrintedPage& page, std::string&) {
    // The bytes are copied, so the list does not depend on how long the page lives after the call.
    pages_handed.emplace_back(page.bytes.begin(), page.bytes.end());
    return true;
}

struct HandedCase {
    const char* name;
    const char* keys;
    size_t file_limit;  // bytes the printer file may grow to in the first dump; 0: no limit
    bool first_handed;
};
// clang-format off
// name                 keys           file limit  first handed
constexpr HandedCase handed_cases[] = {
    {"Whole",           "Esc",         0,          true},
    {"StoppedByEsc",    "wait:3 Esc",  0,          true},
    {"CutOffByTheDisk", "Esc",         3 + 1000,   false},
};
// clang-format on

TEST_F(Dump, EachDumpReachesThePageHandlerOnceAsThePrinterTookIt) {
    for (const HandedCase& c : handed_cases) {
        SCOPED_TRACE(c.name);
        start_screen(c.keys);
        pages_handed.clear();
        const platform::PageHandler previous = platform::set_page_handler(keep_page);
        put(5, 5);
        if (c.file_limit > 0) {
            // The guard ends with this block, so the second dump runs without a limit. At 1003
            // bytes the first one breaks in its third line, as two lines end at 3 + 2 * 385 = 773.
            FileSizeLimit guard(c.file_limit);
            graphics::dump_screen(0);
        } else {
            graphics::dump_screen(0);
        }
        // Both dumps go to the same file. The size after the first marks where the second begins.
        const size_t first = printed().size();
        graphics::dump_screen(0);
        platform::set_page_handler(previous);
        const Bytes out = printed();
        std::vector<Bytes> dumps;
        if (c.first_handed) dumps.emplace_back(out.begin(), out.begin() + long(first));
        dumps.emplace_back(out.begin() + long(first), out.end());
        // Comparing the whole list also catches a page handed over twice, two dumps joined in one
        // page, or remains of a cut-off dump at the head of the next.
        EXPECT_EQ(pages_handed, dumps);
        platform::stop();
    }
}

}  // namespace
}  // namespace graphics_test

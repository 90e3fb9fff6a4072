// Snapshots: the text file's format and the PNG picture of the display.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <algorithm>
#include <vector>

#include "platform/headless.h"
#include "platform/picture.h"
#include "platform/platform.h"
#include "platform/png.h"
#include "tests/platform/platform_fixture.h"

namespace {

using namespace platform;

// Splits at LF, and the LF that ends the text opens no further line. So the line counts in the
// tests are exact, while a missing final LF has to be checked on the text itself.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// An RGB picture read back with libpng.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    // Uses libpng's simplified reader in its two steps: the first reads the header, the second the
    // pixels. Width and height are set last, so they stay 0 when a new Picture fails to read.
    bool read(const std::string& path) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
        // The format must be chosen before the size is computed: PNG_IMAGE_SIZE counts three bytes
        // a pixel for RGB, and libpng turns palette entries into that form.
        image.format = PNG_FORMAT_RGB;
        rgb.resize(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
        width = int(image.width);
        height = int(image.height);
        return true;
    }
    // Zero-based and without a range check, so call it after a successful read and stay inside the
    // size. In a 640x400 picture, (639, 399) starts at byte (399 * 640 + 639) * 3 = 767997, the
    // last three of 768000.
    std::vector<int> at(int x, int y) const {
        const uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
        return {p[0], p[1], p[2]};
    }
};

// The palette entry in the same form as Picture::at gives, so that the two compare directly and a
// failure prints both colours.
std::vector<int> colour(int index) { return {palette_rgb[index][0], palette_rgb[index][1], palette_rgb[index][2]}; }

class Snapshot : public platform_test::Machine {};

TEST_F(Snapshot, TextModeListsCharactersAttributesCursorAndTones) {
    set_text_attr(0x1E);
    write_text("Ala ma \xC4\xE3 kota");  // ─ and π
    video_memory()[3998] = 'Z';          // written directly: the console would scroll
    video_memory()[3999] = 0x9F;
    goto_xy(7, 3);
    set_cursor_type(0x2000);
    // The pairs are a frequency and a length in milliseconds, printed as 782:70.
    const std::string text = snapshot_text(display(), {}, {{782, 70}, {586, 70}});
    const std::vector<std::string> lines = lines_of(text);
    ASSERT_EQ(lines.size(), 53u);
    EXPECT_EQ(lines[0], "mode text");
    EXPECT_EQ(lines[1], "Ala ma \u2500\u03C0 kota" + std::string(80 - 14, ' '));
    EXPECT_EQ(lines[25], std::string(79, ' ') + "Z");
    EXPECT_EQ(lines[26].size(), 160u);
    // The text fills 14 cells, which gives 14 times 1E, and the untouched cell after it still has
    // the start's attribute 07.
    EXPECT_EQ(lines[26].substr(0, 30), std::string("1E1E1E1E1E1E1E1E1E1E1E1E1E1E07"));
    // Two hex digits a cell put column 79 at 156 and column 80 at 158: the 07 is untouched, the 9F
    // was written straight into video memory.
    EXPECT_EQ(lines[50].substr(156), "079F");
    EXPECT_EQ(lines[51], "cursor 7 3 hidden");
    EXPECT_EQ(lines[52], "tones 782:70 586:70");
    EXPECT_EQ(text.back(), '\n');

    // The cursor's visibility comes from its shape: bit 5 of the high byte, set in 0x2000 and
    // clear in 0x0607, hides it. With no tones the last line remains, as the bare word.
    set_cursor_type(0x0607);
    EXPECT_EQ(lines_of(snapshot_text(display(), {}, {}))[51], "cursor 7 3 visible");
    EXPECT_EQ(lines_of(snapshot_text(display(), {}, {}))[52], "tones");
}

TEST_F(Snapshot, GraphicsModeListsTheDrawnTexts) {
    // Eight bytes stand in for 640 x 350 pixels, so the text snapshot must be made without reading
    // the framebuffer.
    const uint8_t pixels[4 * 2] = {};
    Display d{};
    d.graphics = true;
    d.width = 640;
    d.height = 350;
    d.pixels = pixels;
    // The numbers come out in the order they are given here; the text follows in quotes, its code
    // page bytes turned into UTF-8, as \xE3 into π.
    const std::vector<DrawnText> texts = {{320, 2, 1, 2, 15, 1, "Rodzina rozwiazan"}, {10, 349, 0, 0, 14, 2, "t \xE3"}};
    const std::vector<std::string> lines = lines_of(snapshot_text(d, texts, {{782, 70}}));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "mode graphics 640x350");
    EXPECT_EQ(lines[1], "text 320 2 1 2 15 1 \"Rodzina rozwiazan\"");
    EXPECT_EQ(lines[2], "text 10 349 0 0 14 2 \"t \u03C0\"");
    EXPECT_EQ(lines[3], "tones 782:70");
}

TEST_F(Snapshot, ThePictureShowsTheTextScreenInThePalette) {
    platform_test::TempDir dir;
    // The restart comes before the drawing because it gives a fresh screen. The snap token waits
    // in the key queue until read_key, so the snapshot holds what was drawn in between, and
    // read_key then returns the Esc.
    restart_with_keys("snap Esc", dir.path.string());
    set_text_attr(0x1E);
    write_char(0xDB);  // full block: all foreground
    set_text_attr(0x9C);
    write_char(' ');  // blinking, shown plain: background 1, not 9
    set_text_attr(0x4F);
    write_char('_');
    EXPECT_EQ(read_key(), 27);
    ASSERT_EQ(headless_snapshot_count(), 1);

    Picture p;
    ASSERT_TRUE(p.read(dir / "001.png"));
    EXPECT_EQ(p.width, 640);
    EXPECT_EQ(p.height, 400);
    // A cell is 8 by 16 pixels, so the first one spans (0, 0) to (7, 15), the second starts at x =
    // 8 and the third at x = 16.
    EXPECT_EQ(p.at(0, 0), colour(14));
    EXPECT_EQ(p.at(7, 15), colour(14));
    EXPECT_EQ(p.at(8, 0), colour(1));
    EXPECT_EQ(p.at(15, 15), colour(1));
    EXPECT_EQ(p.at(16, 0), colour(4));  // above the underscore
    EXPECT_EQ(p.at(639, 399), colour(0));

    std::ifstream txt(dir / "001.txt");
    std::string first;
    std::getline(txt, first);
    EXPECT_EQ(first, "mode text");
}

TEST_F(Snapshot, InGraphicsTheFilesHoldTheFramebufferAndItsTexts) {
    platform_test::TempDir dir;
    restart_with_keys("snap Esc", dir.path.string());
    int16_t driver = vga, mode = vga_med;
    init_graph(driver, mode, "");
    ASSERT_EQ(graph_result(), gr_ok);
    put_pixel(5, 7, 12);
    put_pixel(639, 349, 14);
    set_color(15);
    set_text_justify(center_text, top_text);
    out_text_xy(320, 100, "Rodzina rozwiazan");
    sound(782);
    // The delay between sound and no_sound gives the tone its length, the 70 in the tones line.
    delay(70);
    no_sound();
    EXPECT_EQ(read_key(), 27);

    const std::vector<std::string> lines = lines_of(headless_last_snapshot());
    // Three lines: the mode, the one text and the tones. The two pixels drawn above leave no trace
    // here and are looked for in the PNG.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "mode graphics 640x350");
    EXPECT_EQ(lines[1], "text 320 100 1 2 15 1 \"Rodzina rozwiazan\"");
    EXPECT_EQ(lines[2], "tones 782:70");

    Picture p;
    ASSERT_TRUE(p.read(dir / "001.png"));
    EXPECT_EQ(p.width, 640);
    // A snapshot keeps the display's own size; the pictures tested further down are scaled to
    // 1280x960.
    EXPECT_EQ(p.height, 350);
    EXPECT_EQ(p.at(5, 7), colour(12));
    EXPECT_EQ(p.at(639, 349), colour(14));
    EXPECT_EQ(p.at(6, 7), colour(0));

    close_graph();
    EXPECT_FALSE(display().graphics);
}

TEST_F(Snapshot, PngWriterKeepsSizeAndColours) {
    platform_test::TempDir dir;
    const uint8_t indices[3 * 2] = {0, 1, 15, 12, 6, 9};
    ASSERT_TRUE(write_png(dir / "small.png", 3, 2, indices));
    Picture p;
    ASSERT_TRUE(p.read(dir / "small.png"));
    EXPECT_EQ(p.width, 3);
    EXPECT_EQ(p.height, 2);
    // The indices run row by row: i = 4 is pixel (1, 1) and has colour 6.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(p.at(i % 3, i / 3), colour(indices[i])) << i;

    // The header states the size, big-endian, at bytes 16..23.
    std::ifstream in(dir / "small.png", std::ios::binary);
    // The 8-byte signature, the chunk's length and its name fill bytes 0 to 15. Width and height
    // follow in four bytes apiece, so a small size shows in their last bytes, 19 and 23. The
    // vector starts as zeros, so a file cut short fails the checks.
    std::vector<unsigned char> head(24);
    in.read(reinterpret_cast<char*>(head.data()), 24);
    EXPECT_EQ(head[1], 'P');
    EXPECT_EQ(head[19], 3);
    EXPECT_EQ(head[23], 2);

    EXPECT_FALSE(write_png(dir / "no/such/dir.png", 3, 2, indices));
}

// ---------------------------------------------------------------- pictures of the screen

// A display of the given size whose pixel (x, y) has colour (x + 3y) mod 16.
struct Pattern {
    int width, height;
    std::vector<uint8_t> pixels;
    // Neighbours in a row differ by 1 and rows by 3, modulo 16, so a picture shifted by one column
    // or one row does not match. Pixel (5, 7) has colour 26 mod 16 = 10.
    Pattern(int w, int h) : width(w), height(h), pixels(size_t(w) * h) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pixels[size_t(y) * w + x] = uint8_t((x + 3 * y) % 16);
    }
    // Zero means no key bar. Set it before calling display(), which copies the number.
    int key_bar_rows = 0;
    // The Display points into this object's pixels, so the Pattern must outlive it.
    Display display() const { return Display{true, width, height, pixels.data(), nullptr, 1, 1, 0, key_bar_rows}; }
};

TEST_F(Snapshot, APictureIsTheScreenAt1280By960InSharpBlocks) {
    // The width doubles exactly, but 350 and 200 lines do not divide 960, so their blocks vary in
    // height: 2 or 3 rows for 350, 4 or 5 for 200.
    for (auto [w, h] : {std::pair{640, 350}, {640, 480}, {640, 200}}) {
        SCOPED_TRACE(h);
        const Pattern screen(w, h);
        const std::vector<uint8_t> picture = picture_of(screen.display(), PictureStyle::screen);
        ASSERT_EQ(picture.size(), size_t(picture_width) * picture_height);
        // Every picture pixel is the screen pixel under it: blocks, no blend.
        int differ = 0;
        // Counts the differences, so that a wrong scale gives one failure and not up to 1,228,800.
        // Integer division picks the source row: with 350 lines, picture row 2 shows row 0, row 3
        // shows row 1 and row 959 shows row 349.
        for (int y = 0; y < picture_height; ++y)
            for (int x = 0; x < picture_width; ++x)
                differ += picture[size_t(y) * picture_width + x] !=
                          screen.pixels[size_t(y * h / picture_height) * w + x * w / picture_width];
        EXPECT_EQ(differ, 0);
        // The corners are the screen's corners.
        EXPECT_EQ(picture.back(), screen.pixels.back());
        EXPECT_EQ(picture.front(), screen.pixels.front());
    }
}

TEST_F(Snapshot, ThePaperStyleTakesWhitePaperBlackInkAndDarkColours) {
    // clang-format off
    // screen colour:            0   1  2  3  4  5  6  7  8  9 10 11 12 13 14 15
    const uint8_t expected[16] = {15, 1, 2, 3, 4, 5, 6, 0, 8, 1, 2, 3, 4, 5, 6, 0};
    // clang-format on
    for (int c = 0; c < 16; ++c) EXPECT_EQ(paper_colour(uint8_t(c)), expected[c]) << c;
    const Pattern screen(640, 350);
    const std::vector<uint8_t> screen_style = picture_of(screen.display(), PictureStyle::screen);
    const std::vector<uint8_t> paper = picture_of(screen.display(), PictureStyle::paper);
    // A sample is enough here. 997 has no factor in common with the width 1280, so the samples
    // wander through the columns. This pattern has no key bar, so the colour table alone separates
    // the two styles.
    for (size_t i = 0; i < paper.size(); i += 997) ASSERT_EQ(paper[i], expected[screen_style[i]]) << i;
}

// A handout shows the screen's content: the paper style paints the key
// bar's rows as paper, the picture keeps its size and shape; the screen
// style keeps the bar.
TEST_F(Snapshot, ThePaperStyleLeavesTheKeyBarOut) {
    Pattern screen(640, 350);
    screen.key_bar_rows = 49;  // the rows from 301 down
    const std::vector<uint8_t> with_bar = picture_of(screen.display(), PictureStyle::screen);
    const std::vector<uint8_t> paper = picture_of(screen.display(), PictureStyle::paper);
    ASSERT_EQ(paper.size(), size_t(picture_width) * picture_height);
    for (int y = 0; y < picture_height; ++y) {
        // The bar starts at picture row 826, since 826 * 350 / 960 is 301 while 825 still gives
        // 300.
        const int screen_row = y * 350 / picture_height;
        for (int x = 0; x < picture_width; x += 7) {
            const uint8_t shown = screen.pixels[size_t(screen_row) * 640 + x * 640 / picture_width];
            ASSERT_EQ(with_bar[size_t(y) * picture_width + x], shown) << x << "," << y;
            ASSERT_EQ(paper[size_t(y) * picture_width + x], screen_row >= 301 ? 15 : paper_colour(shown))
                << x << "," << y;
        }
    }
}

TEST_F(Snapshot, APictureOfTheTextScreenShowsItsCells) {
    set_text_attr(0x1E);  // yellow on blue
    // Clearing fills the cells with the current attribute, so the attribute is set first. The
    // block written next changes a character byte alone and takes its yellow from here.
    clr_scr();
    video_memory()[(24 * 80 + 79) * 2] = 0xDB;  // a full block at (80, 25): the cell all foreground
    const std::vector<uint8_t> picture = picture_of(display(), PictureStyle::screen);
    ASSERT_EQ(picture.size(), size_t(picture_width) * picture_height);
    EXPECT_EQ(picture.front(), 1);  // blue background, top left
    EXPECT_EQ(picture.back(), 14);  // the block, bottom right: 16 columns by 38 rows of yellow
    // A cell is 16 columns wide and 960 / 25 = 38.4 rows high. Row 25 begins at 921.6, so picture
    // row 922 is its first and 921 still belongs to row 24; column 1263 belongs to cell 79.
    EXPECT_EQ(picture[size_t(picture_height - 38) * picture_width + picture_width - 16], 14);
    EXPECT_EQ(picture[size_t(picture_height - 39) * picture_width + picture_width - 16], 1);
    EXPECT_EQ(picture[size_t(picture_height - 1) * picture_width + picture_width - 17], 1);
    // Row 25 is the key bar's: paper. A block on row 24 prints brown.
    video_memory()[(23 * 80 + 79) * 2] = 0xDB;
    const std::vector<uint8_t> paper = picture_of(display(), PictureStyle::paper);
    EXPECT_EQ(paper.front(), 1);
    EXPECT_EQ(paper.back(), 15);
    EXPECT_EQ(paper[size_t(picture_height - 38) * picture_width + picture_width - 1], 15);
    EXPECT_EQ(paper[size_t(picture_height - 39) * picture_width + picture_width - 1], 6);  // yellow prints brown
}

TEST_F(Snapshot, PictureNamesCarryTheTimeAndCountOnWhenTaken) {
    platform_test::TempDir dir;
    // The stamp is in local time, so the test fixes the zone and puts the old one back at the end.
    // tzset makes the C library take up the changed variable.
    const std::string tz = get_env("TZ");
    setenv("TZ", "UTC", 1);
    tzset();
    // 3723 seconds are 1 hour, 2 minutes and 3 seconds past midnight.
    const std::time_t when = 1766534400 + 3723;  // 2025-12-24 01:02:03 UTC
    EXPECT_EQ(picture_path(dir.path.string(), when), dir / "veldano-20251224-010203.png");
    // A count of 1 adds nothing to the name; the suffix starts with 2.
    EXPECT_EQ(picture_path(dir.path.string(), when, 1), dir / "veldano-20251224-010203.png");
    EXPECT_EQ(picture_path(dir.path.string(), when, 2), dir / "veldano-20251224-010203-2.png");
    EXPECT_EQ(picture_path(dir.path.string(), when, 3), dir / "veldano-20251224-010203-3.png");
    EXPECT_EQ(picture_path("", when), "./veldano-20251224-010203.png");
    // What the screen shows follows the stamp, before the count.
    EXPECT_EQ(picture_path(dir.path.string(), when, 2, "orders-1-4-A-N8", ".csv"),
              dir / "veldano-20251224-010203-orders-1-4-A-N8-2.csv");
    // The space and the slash become underscores, so the name cannot add a folder to the path;
    // letters, digits and hyphens stay.
    set_screen_name("primer-Kutta 3/8-N2");
    EXPECT_EQ(screen_name(), "primer-Kutta_3_8-N2") << "nothing of a teacher's name leads elsewhere";
    set_screen_name("");
    // An empty TZ would mean UTC, not the system's own zone, so an empty saved value removes the
    // variable.
    if (tz.empty())
        unsetenv("TZ");
    else
        setenv("TZ", tz.c_str(), 1);
    tzset();
}

TEST_F(Snapshot, APictureThatCannotBeWrittenSaysWhy) {
    std::string path, error;
    // /dev/null exists but is no folder, so nothing can be created below it, even by root. The
    // reason names the part of the path that stands in the way.
    EXPECT_FALSE(save_picture(display(), PictureStyle::screen, "/dev/null/pictures", path, error));
    EXPECT_EQ(error, "/dev/null is not a folder");
}

// The order of choice is VELDANO_PICTURES, then the pictures entry of user-dirs.dirs with $HOME
// filled in, then an existing Pictures folder in the home, and last the current folder. The steps
// below take the sources away one by one.
TEST_F(Snapshot, TheDesktopKeepsPicturesWhereTheUserWants) {
    platform_test::TempDir dir;
    const std::string home = dir / "home";
    std::filesystem::create_directories(home + "/Bilder");
    std::filesystem::create_directories(dir / "config");
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before it is looked up. The desktop entry ahead of the pictures one must be passed over.
    std::ofstream(dir / "config/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                 << "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                                 << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    const std::string saved_home = get_env("HOME");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    unsetenv("VELDANO_PICTURES");
    EXPECT_EQ(desktop_pictures_dir(), home + "/Bilder");
    setenv("VELDANO_PICTURES", (dir / "chosen").c_str(), 1);
    EXPECT_EQ(desktop_pictures_dir(), dir / "chosen");
    unsetenv("VELDANO_PICTURES");
    std::filesystem::remove(dir / "config/user-dirs.dirs");
    EXPECT_EQ(desktop_pictures_dir(), ".");  // no Pictures folder either
    std::filesystem::create_directories(home + "/Pictures");
    EXPECT_EQ(desktop_pictures_dir(), home + "/Pictures");
    setenv("HOME", saved_home.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
}

TEST_F(Snapshot, PictureTokensSaveTheScreenAtTheNextWait) {
    platform_test::TempDir dir;
    const std::string shots = dir / "shots", chosen = dir / "chosen";
    unsetenv("VELDANO_PICTURES");
    // The first round saves to the folder given at the start, the second to the one in the
    // environment, which wins over it.
    for (const std::string& where : {shots, chosen}) {
        SCOPED_TRACE(where);
        if (where == chosen) setenv("VELDANO_PICTURES", chosen.c_str(), 1);
        // Both picture tokens are used up inside the one read_key below, before it returns the x,
        // so both show the cleared blue screen.
        restart_with_keys("picture picture:paper x", shots);
        set_text_attr(0x1F);
        clr_scr();
        EXPECT_EQ(read_key(), 'x');
        std::vector<std::string> names;
        // Other files in the folder are passed over by their prefix. A directory is listed in no
        // fixed order, hence the sort.
        for (const auto& e : std::filesystem::directory_iterator(where))
            if (e.path().filename().string().rfind("veldano-", 0) == 0) names.push_back(e.path().string());
        std::sort(names.begin(), names.end());
        ASSERT_EQ(names.size(), 2u);
        // Taken in the same second, the second picture counts on: "-2" sorts first.
        Picture screen_style, paper;
        // The hyphen of "-2.png" has a lower code than the dot of ".png", so the paper picture,
        // taken second, is names[0].
        ASSERT_TRUE(screen_style.read(names[1]));
        ASSERT_TRUE(paper.read(names[0]));
        EXPECT_EQ(screen_style.width, 1280);
        EXPECT_EQ(screen_style.height, 960);
        EXPECT_EQ(screen_style.at(0, 0), colour(1));
        // Blue is the same in both styles, so this pixel shows that the paper picture has the
        // screen's content, not which style it is.
        EXPECT_EQ(paper.at(0, 0), colour(1));
        unsetenv("VELDANO_PICTURES");
        std::filesystem::remove_all(shots);
    }
}

}  // namespace

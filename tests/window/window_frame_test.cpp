// The window backend's picture: cells to pixels, the cursor, the 4:3 picture.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/detail/window_frame.h"

namespace {

using platform::detail::cell_at;
using platform::detail::cursor_rows;
using platform::detail::draw_text_cells;
using platform::detail::draw_text_cursor;
using platform::detail::picture_rect;
using platform::detail::text_height_px;
using platform::detail::text_width_px;

// Left half of every row set: foreground and background side by side.
const uint8_t* half_glyph(uint8_t) {
    static const std::array<uint8_t, 16> rows = [] {
        std::array<uint8_t, 16> r{};
        r.fill(0xF0);
        return r;
    }();
    return rows.data();
}

std::vector<uint8_t> cells_filled(uint8_t attr) {
    std::vector<uint8_t> cells(80 * 25 * 2);
    for (size_t i = 0; i < cells.size(); i += 2) {
        cells[i] = ' ';
        cells[i + 1] = attr;
    }
    return cells;
}

uint8_t pixel(const std::vector<uint8_t>& frame, int x, int y) { return frame[y * text_width_px + x]; }

TEST(WindowFrame, CellUsesForegroundAndBackgroundWithoutTheBlinkBit) {
    std::vector<uint8_t> cells = cells_filled(0x07);
    cells[(24 * 80 + 79) * 2 + 1] = 0xF1;  // bottom-right cell: blink, light grey on blue
    std::vector<uint8_t> frame(text_width_px * text_height_px, 99);
    draw_text_cells(cells.data(), &half_glyph, frame.data());
    EXPECT_EQ(pixel(frame, 632, 384), 1);  // its first glyph column
    EXPECT_EQ(pixel(frame, 635, 399), 1);
    EXPECT_EQ(pixel(frame, 636, 384), 7);  // background bits 4-6 only
    EXPECT_EQ(pixel(frame, 639, 399), 7);
    EXPECT_EQ(pixel(frame, 631, 399), 0);  // the cell to its left: black background
    EXPECT_EQ(pixel(frame, 628, 383), 0);
    EXPECT_EQ(pixel(frame, 627, 383), 7);  // light grey foreground
}

TEST(WindowFrame, GlyphBitSevenIsTheLeftmostPixel) {
    static const std::array<uint8_t, 16> rows = {0x80, 0x01};
    std::vector<uint8_t> cells = cells_filled(0x1E);
    std::vector<uint8_t> frame(text_width_px * text_height_px, 99);
    draw_text_cells(
        cells.data(), [](uint8_t) { return rows.data(); }, frame.data());
    EXPECT_EQ(pixel(frame, 8, 16), 14);
    EXPECT_EQ(pixel(frame, 9, 16), 1);
    EXPECT_EQ(pixel(frame, 15, 17), 14);
    EXPECT_EQ(pixel(frame, 14, 17), 1);
    EXPECT_EQ(pixel(frame, 8, 18), 1);
}

struct CursorCase {
    uint16_t shape;
    bool visible;
    int first, last;
};

TEST(WindowFrame, CursorShapeToFontRows) {
    // clang-format off
    // shape    visible first last
    const CursorCase cases[] = {
        {0x0607, true,  12, 15},  // the colour card's underline
        {0x0007, true,   0, 15},  // full block
        {0x0000, true,   0,  1},
        {0x0303, true,   6,  7},
        {0x0C0D, true,  13, 15},  // the monochrome card's underline, 14-line cell
        {0x2607, false,  0,  0},  // hidden
        {0x2000, false,  0,  0},
        {0x0706, false,  0,  0},  // start after end
    };
    // clang-format on
    for (const CursorCase& c : cases) {
        const auto rows = cursor_rows(c.shape);
        EXPECT_EQ(rows.visible, c.visible) << std::hex << c.shape;
        if (!c.visible) continue;
        EXPECT_EQ(rows.first, c.first) << std::hex << c.shape;
        EXPECT_EQ(rows.last, c.last) << std::hex << c.shape;
    }
}

TEST(WindowFrame, CursorIsDrawnInItsCellsForeground) {
    std::vector<uint8_t> cells = cells_filled(0x07);
    cells[(1 * 80 + 2) * 2 + 1] = 0x1C;  // cell (3, 2): light red on blue
    std::vector<uint8_t> frame(text_width_px * text_height_px, 99);
    draw_text_cursor(cells.data(), 3, 2, 0x0607, frame.data());
    for (int y = 16; y < 32; ++y)
        for (int x = 16; x < 24; ++x) EXPECT_EQ(pixel(frame, x, y), y >= 28 ? 12 : 99) << x << "," << y;
    EXPECT_EQ(pixel(frame, 15, 31), 99);
    EXPECT_EQ(pixel(frame, 24, 31), 99);
}

TEST(WindowFrame, HiddenOrOffScreenCursorDrawsNothing) {
    std::vector<uint8_t> cells = cells_filled(0x07);
    std::vector<uint8_t> frame(text_width_px * text_height_px, 99);
    draw_text_cursor(cells.data(), 1, 1, 0x2607, frame.data());
    draw_text_cursor(cells.data(), 81, 1, 0x0607, frame.data());
    draw_text_cursor(cells.data(), 1, 26, 0x0607, frame.data());
    draw_text_cursor(cells.data(), 0, 1, 0x0607, frame.data());
    for (uint8_t p : frame) ASSERT_EQ(p, 99);
}

struct RectCase {
    int window_w, window_h;
    int x, y, w, h;
};

TEST(WindowFrame, PictureIsTheLargestCentredFourByThree) {
    // clang-format off
    // window        x    y     w     h
    const RectCase cases[] = {
        { 960,  720,   0,   0,  960,  720},
        {1920, 1080, 240,   0, 1440, 1080},  // bars left and right
        { 800, 1000,   0, 200,  800,  600},  // bars above and below
        {1281,  960,   0,   0, 1280,  960},
        {   0,    0,   0,   0,    0,    0},
    };
    // clang-format on
    for (const RectCase& c : cases) {
        const auto r = picture_rect(c.window_w, c.window_h);
        EXPECT_EQ(r.x, c.x) << c.window_w << "x" << c.window_h;
        EXPECT_EQ(r.y, c.y) << c.window_w << "x" << c.window_h;
        EXPECT_EQ(r.w, c.w) << c.window_w << "x" << c.window_h;
        EXPECT_EQ(r.h, c.h) << c.window_w << "x" << c.window_h;
    }
}

struct CellCase {
    int x, y;
    bool inside;
    int col, row;
};

TEST(WindowFrame, APointOfThePictureLiesInTheCellItShows) {
    // A 1920x1080 window: the picture at 240..1679 wide, 0..1079 high, cells
    // of 18 by 43.2 output pixels.
    const platform::detail::Rect picture = picture_rect(1920, 1080);
    // clang-format off
    //    x     y     inside col row
    const CellCase cases[] = {
        { 240,    0, true,   1,  1},
        {1679, 1079, true,  80, 25},
        { 257,   43, true,   1,  1},  // the last pixel of the first cell
        { 258,   44, true,   2,  2},
        { 959,  540, true,  40, 13},
        { 239,  500, false,  0,  0},  // the black bar beside the picture
        {1680,  500, false,  0,  0},
        { 500, 1080, false,  0,  0},
        { 500,   -1, false,  0,  0},
    };
    // clang-format on
    for (const CellCase& c : cases) {
        int col = 0, row = 0;
        EXPECT_EQ(cell_at(picture, c.x, c.y, col, row), c.inside) << c.x << "," << c.y;
        if (!c.inside) continue;
        EXPECT_EQ(col, c.col) << c.x << "," << c.y;
        EXPECT_EQ(row, c.row) << c.x << "," << c.y;
    }
    int col = 0, row = 0;
    EXPECT_FALSE(cell_at(picture_rect(0, 0), 0, 0, col, row));
}

}  // namespace

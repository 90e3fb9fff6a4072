// The window backend's picture: the emulated display as colour numbers, the
// text cursor, and where the 4:3 monitor picture sits in the window.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/platform.h"

namespace platform::detail {

constexpr int cell_width_px = 8;
constexpr int cell_height_px = 16;
constexpr int text_width_px = 80 * cell_width_px;
constexpr int text_height_px = 25 * cell_height_px;

using GlyphFn = const uint8_t* (*)(uint8_t code);

// Draws cell (col, row), 1-based, of video memory into out (text_width_px *
// text_height_px colour numbers). The blink bit is not shown: the background
// is bits 4-6 only.
inline void draw_text_cell(const uint8_t* cells, GlyphFn glyph, int col, int row, uint8_t* out) {
    const uint8_t code = cells[((row - 1) * 80 + (col - 1)) * 2];
    const uint8_t attr = cells[((row - 1) * 80 + (col - 1)) * 2 + 1];
    const uint8_t fg = attr & 0x0F;
    const uint8_t bg = (attr >> 4) & 0x07;
    const uint8_t* rows = glyph(code);
    for (int y = 0; y < cell_height_px; ++y) {
        uint8_t* px = out + ((row - 1) * cell_height_px + y) * text_width_px + (col - 1) * cell_width_px;
        const uint8_t bits = rows[y];
        for (int x = 0; x < cell_width_px; ++x) px[x] = (bits & (0x80 >> x)) ? fg : bg;
    }
}

inline void draw_text_cells(const uint8_t* cells, GlyphFn glyph, uint8_t* out) {
    for (int row = 1; row <= 25; ++row)
        for (int col = 1; col <= 80; ++col) draw_text_cell(cells, glyph, col, row, out);
}

struct CursorRows {
    bool visible;
    int first, last;  // font rows of the cell, 0..15
};

// The BIOS shape counts scan lines of the adapter's character cell: 8 lines
// on a colour card, 14 on a monochrome one (shapes beyond line 7). Both are
// stretched to the 16-row font. Start after end shows nothing, as on a VGA.
inline CursorRows cursor_rows(uint16_t shape) {
    if (shape & 0x2000) return {false, 0, 0};
    const int start = (shape >> 8) & 0x1F;
    const int end = shape & 0x1F;
    if (start > end) return {false, 0, 0};
    const int cell_lines = end >= 8 ? 14 : 8;
    const int first = start * cell_height_px / cell_lines;
    const int last = std::min((end + 1) * cell_height_px / cell_lines - 1, cell_height_px - 1);
    if (first > last) return {false, 0, 0};
    return {true, first, last};
}

// Draws the cursor in the foreground colour of the cell under it.
inline void draw_text_cursor(const uint8_t* cells, int col, int row, uint16_t shape, uint8_t* out) {
    const CursorRows rows = cursor_rows(shape);
    if (!rows.visible || col < 1 || col > 80 || row < 1 || row > 25) return;
    const uint8_t fg = cells[((row - 1) * 80 + (col - 1)) * 2 + 1] & 0x0F;
    for (int y = rows.first; y <= rows.last; ++y) {
        uint8_t* px = out + ((row - 1) * cell_height_px + y) * text_width_px + (col - 1) * cell_width_px;
        std::memset(px, fg, cell_width_px);
    }
}

// The emulated display as colour numbers, with the cursor when asked.
inline void draw_display_frame(const Display& d, bool with_cursor, std::vector<uint8_t>& out, int& w, int& h) {
    if (d.graphics) {
        w = d.width;
        h = d.height;
        out.assign(d.pixels, d.pixels + static_cast<size_t>(w) * static_cast<size_t>(h));
        return;
    }
    w = text_width_px;
    h = text_height_px;
    out.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    draw_text_cells(d.cells, &text_glyph, out.data());
    if (with_cursor) draw_text_cursor(d.cells, d.cursor_col, d.cursor_row, d.cursor_shape, out.data());
}

struct Rect {
    int x, y, w, h;
};

// The largest 4:3 picture centred in the window; the rest stays black.
inline Rect picture_rect(int window_w, int window_h) {
    if (window_w <= 0 || window_h <= 0) return {0, 0, 0, 0};
    int w = window_w, h = window_h;
    if (int64_t{window_w} * 3 > int64_t{window_h} * 4)
        w = static_cast<int>(int64_t{window_h} * 4 / 3);
    else
        h = static_cast<int>(int64_t{window_w} * 3 / 4);
    return {(window_w - w) / 2, (window_h - h) / 2, w, h};
}

// The text cell under the point (x, y) of a window whose picture lies at
// picture, 1-based; false outside the picture. On a graphics screen the
// cells are its width's 80ths and its height's 25ths, as in text mode.
inline bool cell_at(const Rect& picture, int x, int y, int& col, int& row) {
    if (picture.w <= 0 || picture.h <= 0 || x < picture.x || y < picture.y || x >= picture.x + picture.w ||
        y >= picture.y + picture.h)
        return false;
    col = static_cast<int>(int64_t{x - picture.x} * 80 / picture.w) + 1;
    row = static_cast<int>(int64_t{y - picture.y} * 25 / picture.h) + 1;
    return true;
}

}  // namespace platform::detail

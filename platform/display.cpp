// What is on the display: the text screen or the framebuffer, the palette,
// the fonts and code page 437.
#include <cstring>

#include "platform/detail/cp437.h"
#include "platform/detail/fonts.h"
#include "platform/detail/machine.h"
#include "platform/detail/pieces.h"
#include "platform/detail/render.h"
#include "platform/platform.h"

namespace platform {

// clang-format off
const uint8_t palette_rgb[16][3] = {
    //  red green blue
    {   0,   0,   0},  //  0 black
    {   0,   0, 170},  //  1 blue
    {   0, 170,   0},  //  2 green
    {   0, 170, 170},  //  3 cyan
    { 170,   0,   0},  //  4 red
    { 170,   0, 170},  //  5 magenta
    { 170,  85,   0},  //  6 brown
    { 170, 170, 170},  //  7 light grey
    {  85,  85,  85},  //  8 dark grey
    {  85,  85, 255},  //  9 light blue
    {  85, 255,  85},  // 10 light green
    {  85, 255, 255},  // 11 light cyan
    { 255,  85,  85},  // 12 light red
    { 255,  85, 255},  // 13 light magenta
    { 255, 255,  85},  // 14 yellow
    { 255, 255, 255},  // 15 white
};
// clang-format on

Display display() {
    // Fields that neither branch sets keep their initial values, so a reader must look at graphics
    // before using width, height or pixels.
    Display d{};
    if (detail::graph_is_on()) {
        d.graphics = true;
        d.width = detail::graph_width();
        d.height = detail::graph_height();
        d.pixels = detail::graph_pixels();
        d.key_bar_rows = detail::graph_key_bar_rows();
    } else {
        d.key_bar_rows = text_font_height;  // row 25 carries the key-hint line
    }
    // Filled in on a graphics screen too, as is the cursor; graphics alone decides which picture
    // counts.
    d.cells = video_memory();
    detail::text_cursor(d.cursor_col, d.cursor_row, d.cursor_shape);
    return d;
}

// One byte per font row, the top row first. A uint8_t code cannot go below 0 or above 255.
const uint8_t* text_glyph(uint8_t code) { return detail::text_font[code]; }

const uint8_t* graphics_glyph(uint8_t code) { return detail::graphics_font[code]; }

char32_t cp437_to_unicode(uint8_t code) { return detail::cp437_unicode[code]; }

std::string cp437_to_utf8(std::string_view text) {
    std::string out;
    // Only a lower bound: a code gives at least one byte, and a box-drawing character takes three.
    out.reserve(text.size());
    for (char c : text) detail::append_utf8(out, cp437_to_unicode(uint8_t(c)));
    return out;
}

namespace detail {

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // Four, six and six bits, high ones first: U+2588 becomes E2 96 88.
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

void render_display(const Display& d, std::vector<uint8_t>& out, int& width, int& height) {
    if (d.graphics) {
        width = d.width;
        height = d.height;
        // Copies the pixels, so out stays as it is when the program draws on. Rows follow each
        // other without padding.
        out.assign(d.pixels, d.pixels + size_t(width) * size_t(height));
        return;
    }
    width = text_cols * 8;
    height = text_rows * text_font_height;
    out.assign(size_t(width) * size_t(height), 0);
    for (int row = 0; row < text_rows; ++row) {
        for (int col = 0; col < text_cols; ++col) {
            // A row is 160 bytes, two per cell: the character code, then its attribute. Row 1,
            // column 2, both counted from 0, starts at byte 164.
            const uint8_t* cell = d.cells + row * 160 + col * 2;
            const uint8_t fg = cell[1] & 0x0F;
            // Attribute 0x9E gives foreground 14 and background 1; the mask drops bit 7, the blink
            // bit.
            const uint8_t bg = (cell[1] >> 4) & 0x07;
            const uint8_t* glyph = text_glyph(cell[0]);
            for (int y = 0; y < text_font_height; ++y) {
                uint8_t* px = &out[size_t(row * text_font_height + y) * size_t(width) + size_t(col * 8)];
                // The glyph's highest bit is its leftmost pixel.
                for (int x = 0; x < 8; ++x) px[x] = (glyph[y] & (0x80 >> x)) ? fg : bg;
            }
        }
    }
}

}  // namespace detail
}  // namespace platform

// The 16-colour graphics library over the framebuffer.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lang/lang.h"
#include "platform/detail/fonts.h"
#include "platform/detail/machine.h"
#include "platform/platform.h"

namespace platform {

namespace {

// Set by set_text_style when asked for a font other than default_font, and given its own text in
// graph_error_msg.
constexpr int16_t gr_font_not_found = -8;
// Upper limit that set_text_style applies, so a character cell is at most 80 by 80 pixels.
constexpr int max_char_size = 10;

struct ModeSize {
    int width, height;
};

// clang-format off
// mode        width  height
constexpr ModeSize vga_modes[] = {
    /* vga_lo  */ {640, 200},
    /* vga_med */ {640, 350},
    /* vga_hi  */ {640, 480},
};

// style          pattern, bit 15 first along the line
constexpr uint16_t line_patterns[] = {
    /* solid_ln  */ 0xFFFF,
    /* dotted_ln */ 0xCCCC,
    /* center_ln */ 0xF878,
    /* dashed_ln */ 0xF8F8,
};

// pattern                 rows 0..7, bit 7 leftmost; 1 = fill colour, 0 = background
constexpr uint8_t fill_patterns[12][8] = {
    /* empty_fill       */ {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    /* solid_fill       */ {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    /* line_fill        */ {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},
    /* lt_slash_fill    */ {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
    /* slash_fill       */ {0x03, 0x06, 0x0C, 0x18, 0x30, 0x60, 0xC0, 0x81},
    /* bk_slash_fill    */ {0xC0, 0x60, 0x30, 0x18, 0x0C, 0x06, 0x03, 0x81},
    /* lt_bk_slash_fill */ {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},
    /* hatch_fill       */ {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},
    /* xhatch_fill      */ {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},
    /* interleave_fill  */ {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},
    /* wide_dot_fill    */ {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},
    /* close_dot_fill   */ {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},
};
// clang-format on

// Everything graph_defaults puts back.
struct Settings {
    // Inclusive corners in screen coordinates. set_viewport only accepts 0 <= x1 <= x2 < width,
    // and the same for y, which clear_viewport relies on when it writes without clipping.
    int16_t vp_x1, vp_y1, vp_x2, vp_y2;
    // When false, coordinates are still offset by vp_x1 and vp_y1, but drawing may reach the whole
    // screen.
    bool vp_clip;
    // Derived from the viewport by update_clip. plot and span have no other bounds check on
    // pixels, so a clip rectangle reaching off the screen would let them write outside the array.
    int clip_x1, clip_y1, clip_x2, clip_y2;  // absolute, inclusive, always on the screen
    // Stored unchecked by move_to and move_rel, so it may lie outside the viewport; clipping
    // happens only when something is drawn.
    int16_t cp_x, cp_y;                      // relative to the viewport
    int16_t color, bk_color;
    int16_t font, direction, char_size, horiz, vert;
    int16_t line_style, thickness;
    uint16_t line_pattern;  // in force for the style
    // Indexes fill_patterns in bar, except for user_fill, which selects the user_fill array below.
    int16_t fill_pattern, fill_color;
    // Same layout as a row of fill_patterns: one byte per screen row, bit 7 leftmost.
    uint8_t user_fill[8];
};

// The single set of data behind every call. Width, height, the clip rectangle and the contents of
// pixels belong together, so a mode change has to go through enter_mode, which renews them all.
struct GraphState {
    bool on;
    // result keeps the last error until graph_result reads it; drawing calls that succeed do not
    // reset it.
    int16_t driver, mode, result;
    // Both are 0 until the first mode is entered and again after graph_reset; close_graph leaves
    // them as they were.
    int width, height;
    Settings set;
    uint8_t pixels[max_fb_width * max_fb_height];  // colour numbers, stride = width
    size_t drawn_bytes;                            // pixels past these are all 0
    // Log of each text handed to draw_text_abs, in drawing order. init_graph and graph_reset empty
    // it, while clearing the screen or changing the mode does not; shown_texts sorts out what is
    // still visible.
    std::vector<DrawnText> texts;
    int key_bar_rows;  // the bottom rows that carry a key bar, 0 for none
};

// constinit guarantees initialisation before any dynamic initialiser runs, so the library needs no
// start-up code of its own.
constinit GraphState state{};

// Reads state.width and state.height, so these must be set first. Fields not assigned here stay 0
// from the braces: viewport and clip origin, current position, background colour and user pattern.
// In the 640 by 350 mode the viewport becomes 0, 0 to 639, 349.
Settings default_settings() {
    Settings s{};
    s.vp_x2 = static_cast<int16_t>(state.width - 1);
    s.vp_y2 = static_cast<int16_t>(state.height - 1);
    s.vp_clip = true;
    s.clip_x2 = state.width - 1;
    s.clip_y2 = state.height - 1;
    s.color = 15;
    s.char_size = 1;
    s.horiz = left_text;
    s.vert = top_text;
    s.line_style = solid_ln;
    s.line_pattern = 0xFFFF;
    s.thickness = norm_width;
    s.fill_pattern = solid_fill;
    s.fill_color = 15;
    return s;
}

// Only what a mode may have drawn on: a run that never starts graphics
// never touches the pages of the framebuffer.
void clear_pixels() {
    // Goes by drawn_bytes and not by width times height, so it clears the right amount even when
    // the sizes have already been changed by the caller.
    std::memset(state.pixels, 0, state.drawn_bytes);
    state.drawn_bytes = 0;
}

// The mode indexes vga_modes unchecked, so callers test its range first. The order matters:
// default_settings needs the new sizes, and clear_pixels must still see the old drawn_bytes. Going
// from 640 by 480 to 640 by 200 clears 307200 bytes and then records 128000.
void enter_mode(int16_t mode) {
    state.on = true;
    state.mode = mode;
    state.key_bar_rows = 0;
    state.width = vga_modes[mode].width;
    state.height = vga_modes[mode].height;
    state.set = default_settings();
    clear_pixels();
    state.drawn_bytes = static_cast<size_t>(state.width) * static_cast<size_t>(state.height);
}

// Drawing needs the graphics screen; without it the call only leaves its result.
bool drawable() {
    if (!state.on) state.result = gr_no_init_graph;
    return state.on;
}

// Keeps the low four bits, so any number gives a valid colour: 16 becomes 0 and -1 becomes 15.
uint8_t colour_of(int16_t c) { return static_cast<uint8_t>(c & 15); }

// The offset applies whether or not the viewport clips. The sum is an int, so 16-bit coordinates
// cannot overflow here.
int abs_x(int x) { return state.set.vp_x1 + x; }
int abs_y(int y) { return state.set.vp_y1 + y; }

// Because the clip rectangle lies on the screen, a point that passes is also a valid index into
// pixels.
bool inside_clip(int x, int y) {
    const Settings& s = state.set;
    return x >= s.clip_x1 && x <= s.clip_x2 && y >= s.clip_y1 && y <= s.clip_y2;
}

void plot(int x, int y, uint8_t c) {
    if (inside_clip(x, y)) state.pixels[y * state.width + x] = c;
}

// A pixel of a figure whose box was found inside the clip, or any pixel.
template <bool Clipped>
void put(int x, int y, uint8_t c) {
    // The unclipped form stores with no bounds check at all. It may only be chosen after
    // box_inside_clip has accepted the whole figure, including any widening.
    if constexpr (Clipped)
        plot(x, y, c);
    else
        state.pixels[y * state.width + x] = c;
}

// Expects ordered, inclusive corners; with left greater than right the answer would say nothing
// about the pixels between them.
bool box_inside_clip(int left, int top, int right, int bottom) {
    const Settings& s = state.set;
    return left >= s.clip_x1 && right <= s.clip_x2 && top >= s.clip_y1 && bottom <= s.clip_y2;
}

// Clipped span of one row; the solid lines and bars go through here.
void span(int x1, int x2, int y, uint8_t c) {
    // Both ends are inclusive, hence the + 1 in the length: 3 to 7 sets five pixels. The ends are
    // not swapped, so x1 > x2 draws nothing, which also covers spans lying wholly beside the clip.
    const Settings& s = state.set;
    if (y < s.clip_y1 || y > s.clip_y2) return;
    if (x1 < s.clip_x1) x1 = s.clip_x1;
    if (x2 > s.clip_x2) x2 = s.clip_x2;
    if (x1 > x2) return;
    std::memset(&state.pixels[y * state.width + x1], c, static_cast<size_t>(x2 - x1) + 1);
}

// Must follow every change of the viewport fields or vp_clip. default_settings fills in the clip
// fields itself and does not need it.
void update_clip() {
    Settings& s = state.set;
    if (s.vp_clip) {
        s.clip_x1 = s.vp_x1;
        s.clip_y1 = s.vp_y1;
        s.clip_x2 = s.vp_x2;
        s.clip_y2 = s.vp_y2;
    } else {
        s.clip_x1 = 0;
        s.clip_y1 = 0;
        s.clip_x2 = state.width - 1;
        s.clip_y2 = state.height - 1;
    }
}

// err carries the Bresenham error with dy held negative. From (0,0) to (3,1), dx is 3, dy is -1
// and err starts at 2; the pixels are (0,0), (1,0), (2,1) and (3,1).
template <bool Clipped>
void line_steps(int x1, int y1, int x2, int y2, uint16_t pattern, int grow, uint8_t c) {
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const bool flat = dx >= -dy;  // thick lines widen across their main direction
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    unsigned step = 0;
    for (;;) {
        // step counts positions and not drawn pixels, so gaps and clipped pixels advance the
        // pattern too and a dashed line keeps its phase when partly outside the clip. 0xCCCC draws
        // two pixels and skips two.
        if (pattern & (0x8000u >> (step & 15u))) {
            put<Clipped>(x1, y1, c);
            if (grow) {
                if (flat) {
                    put<Clipped>(x1, y1 - 1, c);
                    put<Clipped>(x1, y1 + 1, c);
                } else {
                    put<Clipped>(x1 - 1, y1, c);
                    put<Clipped>(x1 + 1, y1, c);
                }
            }
        }
        // Tested after drawing, so the last point is included and a line with equal ends still
        // sets one pixel.
        if (x1 == x2 && y1 == y2) break;
        ++step;
        // Taken once, before either change to err, because both tests must judge the same value;
        // when both succeed the step is diagonal.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

// Bresenham from the first end point, both ends drawn; the pattern starts
// again with bit 15 at every line.
void draw_line_abs(int x1, int y1, int x2, int y2, uint16_t pattern, int16_t thickness, uint8_t c) {
    // A thick line is three pixels wide. The box is widened on all four sides, whichever way
    // line_steps will grow, so the inside test covers both cases.
    const int grow = thickness == thick_width ? 1 : 0;
    const int left = std::min(x1, x2) - grow, right = std::max(x1, x2) + grow;
    const int top = std::min(y1, y2) - grow, bottom = std::max(y1, y2) + grow;
    const Settings& s = state.set;
    if (right < s.clip_x1 || left > s.clip_x2 || bottom < s.clip_y1 || top > s.clip_y2) return;
    // The curves' lines are mostly a pixel or two, well inside the plot:
    // those need no clipping, and a row of a few pixels is quicker set one
    // by one than by spans.
    const bool inside = box_inside_clip(left, top, right, bottom);
    // Long or partly clipped solid horizontals become memset spans. A patterned one cannot, since
    // span has no gaps.
    if (y1 == y2 && pattern == 0xFFFF && !(inside && right - left < 16)) {
        // Adding and subtracting grow undoes the sideways widening of the box, as a horizontal
        // line only thickens up and down. A thick line from 10 to 60 on row 50 fills columns 10 to
        // 60 of rows 49, 50 and 51.
        for (int k = -grow; k <= grow; ++k) span(left + grow, right - grow, y1 + k, c);
        return;
    }
    if (inside)
        line_steps<false>(x1, y1, x2, y2, pattern, grow, c);
    else
        line_steps<true>(x1, y1, x2, y2, pattern, grow, c);
}

// Draws with the current colour, pattern and thickness, and does not move the current position;
// line_to does that itself.
void line_rel_coords(int x1, int y1, int x2, int y2) {
    const Settings& s = state.set;
    draw_line_abs(abs_x(x1), abs_y(y1), abs_x(x2), abs_y(y2), s.line_pattern, s.thickness, colour_of(s.color));
}

// With x or y equal to 0 some points coincide and are set twice, which is harmless because plot
// stores a colour and does not combine it.
void plot4(int cx, int cy, int x, int y, uint8_t c) {
    plot(cx + x, cy + y, c);
    plot(cx - x, cy + y, c);
    plot(cx + x, cy - y, c);
    plot(cx - x, cy - y, c);
}

// Midpoint outline; a true circle uses the eight-fold symmetric form so that it
// is also symmetric about its diagonals.
void ellipse_abs(int cx, int cy, int rx, int ry, uint8_t c) {
    // Reached by a thick circle of radius 0, whose inner ring has radius -1: that ring is skipped.
    if (rx < 0) return;
    if (ry > rx) ry = rx;  // every mode is at most as tall as wide, which keeps the sums in 64 bits
    // A vertical radius rounded down to 0 leaves a flat row of 2 * rx + 1 pixels, or a single
    // pixel when rx is 0 too.
    if (ry <= 0) {
        for (int x = -rx; x <= rx; ++x) plot(cx + x, cy, c);
        return;
    }
    if (rx == ry) {
        // Walks one eighth from the top to the diagonal. d < 0 means the midpoint is inside the
        // circle, so y stays. For radius 3 the points are (0,3), (1,3) and (2,2), and the two
        // plot4 calls mirror each one.
        int x = 0, y = rx, d = 1 - rx;
        while (x <= y) {
            plot4(cx, cy, x, y, c);
            plot4(cx, cy, y, x, c);
            if (d < 0) {
                d += 2 * x + 3;
            } else {
                d += 2 * (x - y) + 5;
                --y;
            }
            ++x;
        }
        return;
    }
    // Decision values times four keep the half-pixel terms whole.
    const int64_t a2 = int64_t{rx} * rx, b2 = int64_t{ry} * ry;
    int64_t x = 0, y = ry;
    // ddx and ddy are kept equal to 2 * b2 * x and 2 * a2 * y by additions alone, so every change
    // of x or y must update its partner before d uses it.
    int64_t ddx = 0, ddy = 2 * a2 * y;
    int64_t d = 4 * b2 - 4 * a2 * ry + a2;
    // First part, where the curve is flatter than the diagonal: x moves at each step and d decides
    // whether y moves as well.
    while (ddx < ddy) {
        plot4(cx, cy, static_cast<int>(x), static_cast<int>(y), c);
        ++x;
        ddx += 2 * b2;
        if (d < 0) {
            d += 4 * (ddx + b2);
        } else {
            --y;
            ddy -= 2 * a2;
            d += 4 * (ddx - ddy + b2);
        }
    }
    // The second part steps y, so d is worked out afresh for the midpoint (x + 1/2, y - 1). The
    // factor four turns (x + 1/2) squared into (2x + 1) squared.
    d = b2 * (2 * x + 1) * (2 * x + 1) + 4 * a2 * (y - 1) * (y - 1) - 4 * a2 * b2;
    // Runs down to and including y = 0, the widest row; plot4 mirrors it into the lower half.
    while (y >= 0) {
        plot4(cx, cy, static_cast<int>(x), static_cast<int>(y), c);
        --y;
        ddy -= 2 * a2;
        // A positive d puts the midpoint outside the ellipse, so x stays and only y changes;
        // otherwise x moves outwards too.
        if (d > 0) {
            d += 4 * (a2 - ddy);
        } else {
            ++x;
            ddx += 2 * b2;
            d += 4 * (ddx - ddy + a2);
        }
    }
}

// A 4:3 monitor shows every mode as a 4:3 picture, so a row is
// (4/3)·(width/height) times as tall as a column is wide.
int vertical_radius(int r) {
    // Adding half the divisor rounds to the nearest row. Radius 100 at 640 by 200 gives 80000 /
    // 1920 = 41.67, so 42; at 640 by 480 it gives 100, and ellipse_abs takes its circle branch.
    // The width must not be 0, which circle ensures by testing drawable first.
    const int64_t num = int64_t{r} * state.height * 4;
    const int64_t den = int64_t{state.width} * 3;
    return static_cast<int>((2 * num + den) / (2 * den));
}

// One glyph pixel enlarged to n by n. It goes through span, so each square is clipped on its own
// and large letters can be cut anywhere.
void fill_square(int x, int y, int n, uint8_t c) {
    for (int j = 0; j < n; ++j) span(x, x + n - 1, y + j, c);
}

// For each glyph row, the bytes of its lit pixels in a little-endian word:
// bit 7, the leftmost pixel, is the lowest byte.
constexpr auto glyph_row_masks = [] {
    // For example 0x81, the outermost two pixels, gives 0xFF000000000000FF: the lowest byte for
    // the left pixel and the highest for the right one.
    std::array<uint64_t, 256> masks{};
    for (unsigned bits = 0; bits < 256; ++bits)
        for (int gx = 0; gx < 8; ++gx)
            if (bits & (0x80u >> gx)) masks[bits] |= uint64_t{0xFF} << (8 * gx);
    return masks;
}();

void draw_text_abs(int x, int y, std::string_view text) {
    const Settings& s = state.set;
    // Logged before any clipping, so texts entirely outside the clip are recorded too. The point
    // stored is the anchor in screen coordinates, before justification, and text_box works the
    // corner out again from it.
    state.texts.push_back(DrawnText{static_cast<int16_t>(x), static_cast<int16_t>(y), s.horiz, s.vert, s.color,
                                    s.char_size, std::string(text)});
    const int n = s.char_size;
    const int cell = 8 * n;
    const int length = cell * static_cast<int>(text.size());
    const bool vertical = s.direction == vert_dir;
    const int box_w = vertical ? cell : length;
    const int box_h = vertical ? length : cell;
    // Right: the text ends in the column before x; bottom: its last row is y.
    int left = x, top = y;
    // Five characters at size 1 are 40 wide: centred they start at x - 20, right-justified they
    // fill x - 40 to x - 1. With bottom_text and y = 100, an 8-row box covers rows 93 to 100.
    if (s.horiz == center_text) left -= box_w / 2;
    if (s.horiz == right_text) left -= box_w;
    if (s.vert == center_text) top -= box_h / 2;
    if (s.vert == bottom_text) top -= box_h - 1;
    if (left > s.clip_x2 || left + box_w <= s.clip_x1 || top > s.clip_y2 || top + box_h <= s.clip_y1) return;
    const uint8_t c = colour_of(s.color);
    // Most texts are the plain size along the row, wholly on the screen: their
    // glyph rows go straight into the framebuffer.
    if (n == 1 && !vertical && box_inside_clip(left, top, left + box_w - 1, top + box_h - 1)) {
        uint8_t* row = &state.pixels[top * state.width + left];
        // Repeats the colour in all eight bytes: colour 5 becomes 0x0505050505050505.
        const uint64_t colour8 = uint64_t{c} * 0x0101010101010101u;
        for (size_t i = 0; i < text.size(); ++i, row += 8) {
            // The cast to an unsigned byte matters where char is signed: codes from 128 up would
            // otherwise become negative indexes.
            const uint8_t* glyph = detail::graphics_font[static_cast<uint8_t>(text[i])];
            for (int gy = 0; gy < 8; ++gy) {
                uint8_t* px = row + gy * state.width;
                // The masks hold the leftmost pixel in the lowest byte, which matches memory order
                // only on little-endian machines; others set the lit pixels one by one.
                if constexpr (std::endian::native == std::endian::little) {
                    // The eight pixels of a glyph row as one word, the lit ones taken from colour8.
                    const uint64_t lit = glyph_row_masks[glyph[gy]];
                    uint64_t pixels8;
                    // memcpy is used because px can have any alignment, where reading it through a
                    // uint64_t pointer would be undefined.
                    std::memcpy(&pixels8, px, 8);
                    // Unlit pixels keep what was there, so text has a transparent background.
                    pixels8 = (pixels8 & ~lit) | (colour8 & lit);
                    std::memcpy(px, &pixels8, 8);
                } else {
                    // bits &= bits - 1 removes the lowest set bit, so the loop runs once per lit
                    // pixel. Bit 0 is the rightmost pixel, hence 7 minus its position.
                    for (unsigned bits = glyph[gy]; bits != 0; bits &= bits - 1) px[7 - std::countr_zero(bits)] = c;
                }
            }
        }
        return;
    }
    // General path for enlarged, vertical or partly clipped text, drawing one square per lit glyph
    // pixel.
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t* glyph = graphics_glyph(static_cast<uint8_t>(text[i]));
        const int offset = cell * static_cast<int>(i);
        for (int gy = 0; gy < 8; ++gy) {
            for (int gx = 0; gx < 8; ++gx) {
                if (!(glyph[gy] & (0x80 >> gx))) continue;
                // The first character sits at the bottom of the box. With two characters at size
                // 1, length is 16: character 0 takes rows top + 8 to top + 15 and character 1 the
                // eight above. The glyph row becomes the column, and the leftmost glyph pixel
                // lands on the lowest row of its cell.
                if (vertical)  // turned a quarter to the left: reads upwards
                    fill_square(left + gy * n, top + length - offset - cell + (7 - gx) * n, n, c);
                else
                    fill_square(left + offset + gx * n, top + gy * n, n, c);
            }
        }
    }
}

// Outside the screen reads as colour 0.
uint8_t pixel_abs(int x, int y) {
    // Tests the screen and not the clip rectangle, so get_pixel and get_image can read beyond the
    // viewport.
    if (x < 0 || y < 0 || x >= state.width || y >= state.height) return 0;
    return state.pixels[y * state.width + x];
}

// Six header bytes, then four planes per row. An area of 10 by 10 needs two bytes per plane row,
// so 6 + 10 * 4 * 2 = 86. The corners may come in any order, and 64 bits hold sizes that
// image_size then refuses.
int64_t image_bytes(int x1, int y1, int x2, int y2) {
    const int64_t w = std::abs(x2 - x1) + 1;
    const int64_t h = std::abs(y2 - y1) + 1;
    return 6 + h * 4 * ((w + 7) / 8);
}

}  // namespace

// ---------------------------------------------------------------- machine

namespace detail {

bool graph_is_on() { return state.on; }
int graph_width() { return state.width; }
int graph_height() { return state.height; }
// Points at the live pixels, one byte each, with rows graph_width() bytes apart.
const uint8_t* graph_pixels() { return state.pixels; }
int graph_key_bar_rows() { return state.key_bar_rows; }

// Settings{} is all zeros and not the drawing defaults; those come with the next enter_mode.
void graph_reset() {
    state.on = false;
    state.driver = state.mode = state.result = 0;
    state.width = state.height = 0;
    state.set = Settings{};
    clear_pixels();
    state.texts.clear();
}

}  // namespace detail

// Returns the live list, so a later text call may move its elements and invalidate iterators or
// references into it.
const std::vector<DrawnText>& drawn_texts() { return state.texts; }

namespace {

// Screen coordinates with all four edges inclusive; parts may lie off the screen.
struct TextBox {
    int left, top, right, bottom;
};

// Repeats the justification arithmetic of draw_text_abs for text along the row. The two must
// change together, or glyphs_shown would look for the letters in the wrong place.
TextBox text_box(const DrawnText& t) {
    const int w = 8 * t.size * static_cast<int>(t.text.size()), h = 8 * t.size;
    int left = t.x, top = t.y;
    if (t.horiz == center_text) left -= w / 2;
    if (t.horiz == right_text) left -= w;
    if (t.vert == center_text) top -= h / 2;
    if (t.vert == bottom_text) top -= h - 1;
    return {left, top, left + w - 1, top + h - 1};
}

// Every lit pixel of the glyphs on the screen in the text's colour, and some
// other pixel of its cells not.
bool glyphs_shown(const DrawnText& t, const TextBox& box) {
    const uint8_t c = colour_of(t.color);
    // lit requires at least one visible glyph pixel, so blank or off-screen texts do not count.
    // apart requires a pixel of another colour between the strokes, so an area filled evenly with
    // the text's colour does not pass for the text.
    bool lit = false, apart = false;
    for (int y = std::max(box.top, 0); y <= std::min(box.bottom, state.height - 1); ++y) {
        for (int x = std::max(box.left, 0); x <= std::min(box.right, state.width - 1); ++x) {
            // Maps the screen pixel back to the glyph. At size 2 a cell is 16 wide, so dx = 37
            // falls in character 2 with 5 left over, which is glyph column 2.
            const int dx = x - box.left, dy = y - box.top, cell = 8 * t.size;
            const uint8_t* glyph = graphics_glyph(static_cast<uint8_t>(t.text[size_t(dx / cell)]));
            const bool on = glyph[(dy % cell) / t.size] & (0x80 >> ((dx % cell) / t.size));
            const bool same = state.pixels[y * state.width + x] == c;
            // One overdrawn stroke pixel is enough to reject the text.
            if (on && !same) return false;
            lit = lit || on;
            apart = apart || (!on && !same);
        }
    }
    return lit && apart;
}

}  // namespace

std::vector<DrawnText> shown_texts() {
    std::vector<DrawnText> shown;
    for (size_t i = 0; i < state.texts.size(); ++i) {
        const DrawnText& t = state.texts[i];
        // The size test must come first, because glyphs_shown divides by the size.
        if (t.size < 1 || !glyphs_shown(t, text_box(t))) continue;
        // The colour is left out on purpose of the comparison: drawing the same text again in
        // another colour replaces the earlier entry.
        const auto again = [&](const DrawnText& later) {
            return later.x == t.x && later.y == t.y && later.horiz == t.horiz && later.vert == t.vert &&
                   later.size == t.size && later.text == t.text;
        };
        // Only the latest of several equal entries is kept, so a text drawn repeatedly is reported
        // once, at the place of its last drawing.
        if (std::any_of(state.texts.begin() + std::ptrdiff_t(i) + 1, state.texts.end(), again)) continue;
        shown.push_back(t);
    }
    return shown;
}

// ---------------------------------------------------------------- start, modes, results

void detect_graph(int16_t& driver, int16_t& mode) {
    // Only reports what init_graph would start; the screen and the current mode are not touched.
    driver = vga;
    mode = vga_hi;
    state.result = gr_ok;
}

// The library is built into the program: the driver directory is never needed.
void init_graph(int16_t& driver, int16_t& mode, std::string_view /*driver_dir*/) {
    // With detect, both references are overwritten, so the mode the caller passed in is ignored.
    if (driver == detect) detect_graph(driver, mode);
    int16_t result = gr_ok;
    if (driver < 0 || driver > pc3270)
        result = gr_invalid_driver;
    else if (driver != vga)
        result = gr_not_detected;  // only a VGA is fitted
    else if (mode < vga_lo || mode > vga_hi)
        result = gr_invalid_mode;
    state.result = result;
    if (result != gr_ok) {
        // The caller's driver variable receives the error code. The early return leaves a mode
        // that is already running as it was.
        driver = result;
        return;
    }
    state.driver = driver;
    enter_mode(mode);
    state.texts.clear();
}

int16_t graph_result() {
    // Reading resets the result, so a second call returns gr_ok. A caller that needs the code
    // twice has to keep it.
    const int16_t r = state.result;
    state.result = gr_ok;
    return r;
}

// Works from the code passed in and leaves state.result alone, so the value from graph_result can
// still be explained after that call has reset it.
std::string graph_error_msg(int16_t code) {
    switch (code) {
        case gr_ok:
            return std::string(lang::tr("Bez bledu"));
        case gr_no_init_graph:
            return std::string(lang::tr("Grafika nie zainicjowana"));
        case gr_not_detected:
            return std::string(lang::tr("Brak karty graficznej"));
        case gr_file_not_found:
            return std::string(lang::tr("Brak pliku sterownika"));
        case gr_invalid_driver:
            return std::string(lang::tr("Niewlasciwy sterownik grafiki"));
        case gr_no_load_mem:
            return std::string(lang::tr("Za malo pamieci na sterownik"));
        case gr_font_not_found:
            return std::string(lang::tr("Brak pliku kroju pisma"));
        case gr_invalid_mode:
            return std::string(lang::tr("Niewlasciwy tryb graficzny"));
        default:
            return lang::fill(lang::tr("Blad grafiki nr %s"), std::to_string(code));
    }
}

// Entering a mode, even the current one, clears the pixels and restores the default settings. The
// log of texts is kept, unlike in init_graph.
void set_graph_mode(int16_t mode) {
    if (!drawable()) return;
    if (mode < vga_lo || mode > vga_hi) {
        state.result = gr_invalid_mode;
        return;
    }
    enter_mode(mode);
}

void close_graph() {
    if (!state.on) return;
    // Switched off before the call below, so that code already sees graphics_on() as false. The
    // test above makes a second close do nothing.
    state.on = false;
    detail::text_mode_after_graphics();
}

bool graphics_on() { return state.on; }
// enter_mode sets the rows back to 0, so this has to be called again after each mode change.
// Before the first mode the height is 0 and any value is clamped to 0.
void set_key_bar_rows(int rows) { state.key_bar_rows = std::clamp(rows, 0, int(state.height)); }
// Gives -1 while the width is still 0, before any mode has been entered.
int16_t get_max_x() { return static_cast<int16_t>(state.width - 1); }
int16_t get_max_y() { return static_cast<int16_t>(state.height - 1); }
int16_t get_graph_mode() { return state.mode; }

// ---------------------------------------------------------------- viewport

void set_viewport(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool clip) {
    // The corners are screen coordinates, not relative to the present viewport. A refused call
    // changes nothing but the result, and before the first mode every call is refused because the
    // sizes are 0.
    if (x1 < 0 || y1 < 0 || x2 >= state.width || y2 >= state.height || x1 > x2 || y1 > y2) {
        state.result = gr_error;
        return;
    }
    Settings& s = state.set;
    s.vp_x1 = x1;
    s.vp_y1 = y1;
    s.vp_x2 = x2;
    s.vp_y2 = y2;
    s.vp_clip = clip;
    // The position is relative to the viewport, so it returns to the new origin.
    s.cp_x = s.cp_y = 0;
    update_clip();
}

ViewPortSettings get_viewport_settings() {
    const Settings& s = state.set;
    return {s.vp_x1, s.vp_y1, s.vp_x2, s.vp_y2, s.vp_clip};
}

// The framebuffer keeps colour numbers, so cleared areas take the background
// colour's number itself.
void clear_viewport() {
    if (!drawable()) return;
    Settings& s = state.set;
    // Fills the viewport itself and not the clip rectangle, which is the whole screen when
    // clipping is off.
    for (int y = s.vp_y1; y <= s.vp_y2; ++y)
        std::memset(&state.pixels[y * state.width + s.vp_x1], colour_of(s.bk_color),
                    static_cast<size_t>(s.vp_x2 - s.vp_x1) + 1);
    s.cp_x = s.cp_y = 0;
}

// Covers the whole screen whatever the viewport, which stays in force; the position goes to the
// viewport's origin and not the screen's.
void clear_device() {
    if (!drawable()) return;
    std::memset(state.pixels, colour_of(state.set.bk_color), static_cast<size_t>(state.width) * state.height);
    state.set.cp_x = state.set.cp_y = 0;
}

void graph_defaults() {
    if (!drawable()) return;
    state.set = default_settings();
}

// ---------------------------------------------------------------- colours

void set_color(int16_t color) { state.set.color = colour_of(color); }
int16_t get_color() { return state.set.color; }
// Changes no pixel already drawn. Only later clears and the background bits of bar patterns use
// the new number.
void set_bk_color(int16_t color) { state.set.bk_color = colour_of(color); }
int16_t get_bk_color() { return state.set.bk_color; }

// ---------------------------------------------------------------- text

// Only the built-in 8x8 font exists; asking for another keeps it.
void set_text_style(int16_t font, int16_t direction, int16_t char_size) {
    Settings& s = state.set;
    // Reports the error but goes on, so direction and size still take effect. A wrong direction as
    // well overwrites this result with gr_error.
    if (font != default_font) state.result = gr_font_not_found;
    if (direction == horiz_dir || direction == vert_dir)
        s.direction = direction;
    else
        state.result = gr_error;
    s.char_size = static_cast<int16_t>(char_size < 1 ? 1 : char_size > max_char_size ? max_char_size : char_size);
}

TextSettings get_text_settings() {
    const Settings& s = state.set;
    return {s.font, s.direction, s.char_size, s.horiz, s.vert};
}

void set_text_justify(int16_t horiz, int16_t vert) {
    // Both values are tested before either is stored, so a refused call keeps the old pair.
    if (horiz < left_text || horiz > right_text || vert < bottom_text || vert > top_text) {
        state.result = gr_error;
        return;
    }
    state.set.horiz = horiz;
    state.set.vert = vert;
}

// Depends on the current size, so ask after set_text_style. At size 10 a character is 80 wide, and
// 409 characters, 32720 pixels, is the longest text whose width fits the 16-bit result.
int16_t text_width(std::string_view text) {
    return static_cast<int16_t>(8 * state.set.char_size * static_cast<int>(text.size()));
}

int16_t text_height(std::string_view /*text*/) { return static_cast<int16_t>(8 * state.set.char_size); }

void out_text(std::string_view text) {
    if (!drawable()) return;
    Settings& s = state.set;
    draw_text_abs(abs_x(s.cp_x), abs_y(s.cp_y), text);
    // Only left-justified horizontal text moves the position, so successive calls join up: three
    // characters at size 1 from x = 10 leave it at 34.
    if (s.direction == horiz_dir && s.horiz == left_text) s.cp_x = static_cast<int16_t>(s.cp_x + text_width(text));
}

// Leaves the current position alone, unlike out_text.
void out_text_xy(int16_t x, int16_t y, std::string_view text) {
    if (!drawable()) return;
    draw_text_abs(abs_x(x), abs_y(y), text);
}

// ---------------------------------------------------------------- line and fill styles

void set_line_style(int16_t style, uint16_t pattern, int16_t thickness) {
    if (style < solid_ln || style > user_bit_ln || (thickness != norm_width && thickness != thick_width)) {
        state.result = gr_error;
        return;
    }
    Settings& s = state.set;
    s.line_style = style;
    // The pattern argument counts only for user_bit_ln. That style must not reach the table, which
    // has entries for the four built-in styles alone.
    s.line_pattern = style == user_bit_ln ? pattern : line_patterns[style];
    s.thickness = thickness;
}

LineSettings get_line_settings() {
    const Settings& s = state.set;
    return {s.line_style, s.line_pattern, s.thickness};
}

// The user pattern is only set by its own call.
void set_fill_style(int16_t pattern, int16_t color) {
    // user_fill is refused here because it needs the eight bytes that set_fill_pattern supplies.
    // On error the colour is not changed either.
    if (pattern < empty_fill || pattern >= user_fill) {
        state.result = gr_error;
        return;
    }
    state.set.fill_pattern = pattern;
    state.set.fill_color = colour_of(color);
}

void set_fill_pattern(const uint8_t pattern[8], int16_t color) {
    if (pattern == nullptr) {
        state.result = gr_error;
        return;
    }
    // The bytes are copied, so the caller's array need not outlive the call.
    std::memcpy(state.set.user_fill, pattern, 8);
    state.set.fill_pattern = user_fill;
    state.set.fill_color = colour_of(color);
}

FillSettings get_fill_settings() { return {state.set.fill_pattern, state.set.fill_color}; }

// ---------------------------------------------------------------- drawing

// The pattern lies on the screen grid, so neighbouring bars join seamlessly.
void bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    if (!drawable()) return;
    const Settings& s = state.set;
    // The corners may come in any order. They are sorted, moved to screen coordinates and cut to
    // the clip here, so the loop below can write to the row directly.
    int left = std::max(abs_x(std::min(x1, x2)), s.clip_x1);
    int right = std::min(abs_x(std::max(x1, x2)), s.clip_x2);
    int top = std::max(abs_y(std::min(y1, y2)), s.clip_y1);
    int bottom = std::min(abs_y(std::max(y1, y2)), s.clip_y2);
    if (left > right || top > bottom) return;
    const uint8_t fg = colour_of(s.fill_color), bg = colour_of(s.bk_color);
    const uint8_t* rows = s.fill_pattern == user_fill ? s.user_fill : fill_patterns[s.fill_pattern];
    for (int y = top; y <= bottom; ++y) {
        const uint8_t bits = rows[y & 7];
        // Rows of a single colour are filled in one go, bg for 0x00 and fg for 0xFF.
        if (bits == 0x00 || bits == 0xFF) {
            span(left, right, y, bits ? fg : bg);
            continue;
        }
        uint8_t* row = &state.pixels[y * state.width];
        for (int x = left; x <= right; ++x) row[x] = (bits & (0x80 >> (x & 7))) ? fg : bg;
    }
}

void rectangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    if (!drawable()) return;
    // Each side is a separate line, so a dash pattern starts afresh at every corner.
    line_rel_coords(x1, y1, x2, y1);
    line_rel_coords(x2, y1, x2, y2);
    line_rel_coords(x2, y2, x1, y2);
    line_rel_coords(x1, y2, x1, y1);
}

void line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    if (!drawable()) return;
    line_rel_coords(x1, y1, x2, y2);
}

void move_to(int16_t x, int16_t y) {
    state.set.cp_x = x;
    state.set.cp_y = y;
}

// The sum is cut back to 16 bits, and nothing is drawn or checked.
void move_rel(int16_t dx, int16_t dy) {
    state.set.cp_x = static_cast<int16_t>(state.set.cp_x + dx);
    state.set.cp_y = static_cast<int16_t>(state.set.cp_y + dy);
}

void line_to(int16_t x, int16_t y) {
    // The position moves even when graphics are off and nothing is drawn.
    if (drawable()) line_rel_coords(state.set.cp_x, state.set.cp_y, x, y);
    move_to(x, y);
}

void line_rel(int16_t dx, int16_t dy) {
    const int16_t x = static_cast<int16_t>(state.set.cp_x + dx);
    const int16_t y = static_cast<int16_t>(state.set.cp_y + dy);
    line_to(x, y);
}

// Thick circles are three rings, radius − 1 to radius + 1; the dash pattern is not used.
void circle(int16_t x, int16_t y, int16_t radius) {
    if (!drawable()) return;
    const Settings& s = state.set;
    const int grow = s.thickness == thick_width ? 1 : 0;
    const int cx = abs_x(x), cy = abs_y(y);
    // Each ring gets its own vertical radius, so the thickness follows the shape of the pixels: in
    // a low mode neighbouring rings may share rows at the top and bottom.
    for (int r = radius - grow; r <= radius + grow; ++r) ellipse_abs(cx, cy, r, vertical_radius(r), colour_of(s.color));
}

void put_pixel(int16_t x, int16_t y, int16_t color) {
    if (!drawable()) return;
    plot(abs_x(x), abs_y(y), colour_of(color));
}

int16_t get_pixel(int16_t x, int16_t y) {
    // Returns 0 without leaving an error, unlike the drawing calls, so 0 may mean colour 0, a
    // point off the screen or no graphics.
    if (!state.on) return 0;
    return pixel_abs(abs_x(x), abs_y(y));
}

int16_t get_x() { return state.set.cp_x; }
int16_t get_y() { return state.set.cp_y; }

// ---------------------------------------------------------------- images

// Layout: width − 1 and height − 1 as little-endian 16-bit words, two spare
// bytes, then per row the four colour planes (bit 0 of the colour first),
// each (width + 7) / 8 bytes with the leftmost pixel in bit 7.
uint16_t image_size(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    // 0 stands for an area too large for 16 bits. It cannot be confused with a real size, since a
    // single pixel already takes 10 bytes.
    const int64_t n = image_bytes(x1, y1, x2, y2);
    return n > 65535 ? 0 : static_cast<uint16_t>(n);
}

// The buffer must hold at least image_size bytes for the same corners; nothing here can check it.
void get_image(int16_t x1, int16_t y1, int16_t x2, int16_t y2, void* bitmap) {
    if (!drawable() || bitmap == nullptr) return;
    if (image_size(x1, y1, x2, y2) == 0) {
        state.result = gr_error;
        return;
    }
    const int left = abs_x(std::min(x1, x2)), top = abs_y(std::min(y1, y2));
    const int w = std::abs(x2 - x1) + 1, h = std::abs(y2 - y1) + 1;
    const int row_bytes = (w + 7) / 8;
    auto* out = static_cast<uint8_t*>(bitmap);
    out[0] = static_cast<uint8_t>((w - 1) & 0xFF);
    out[1] = static_cast<uint8_t>((w - 1) >> 8);
    out[2] = static_cast<uint8_t>((h - 1) & 0xFF);
    out[3] = static_cast<uint8_t>((h - 1) >> 8);
    out[4] = out[5] = 0;
    uint8_t* p = out + 6;
    for (int j = 0; j < h; ++j) {
        // The bits are or-ed in below, so each row has to start at zero; this also leaves the
        // unused bits of the last byte 0.
        std::memset(p, 0, 4 * static_cast<size_t>(row_bytes));
        for (int i = 0; i < w; ++i) {
            // Positions off the screen are stored as colour 0, so the image always has the full
            // size asked for.
            const uint8_t c = pixel_abs(left + i, top + j);
            const uint8_t bit = static_cast<uint8_t>(0x80 >> (i & 7));
            // Pixel i = 10 of colour 5 sets bit 0x20 in byte 1 of planes 0 and 2.
            for (int plane = 0; plane < 4; ++plane)
                if (c & (1 << plane)) p[plane * row_bytes + i / 8] |= bit;
        }
        p += 4 * row_bytes;
    }
}

// Placed relative to the viewport but clipped to the screen only.
void put_image(int16_t x, int16_t y, const void* bitmap, int16_t op) {
    if (!drawable() || bitmap == nullptr) return;
    if (op < copy_put || op > not_put) {
        state.result = gr_error;
        return;
    }
    const auto* in = static_cast<const uint8_t*>(bitmap);
    // The size comes from the image header alone, so the buffer must be a complete image in the
    // layout get_image writes.
    const int w = (in[0] | (in[1] << 8)) + 1;
    const int h = (in[2] | (in[3] << 8)) + 1;
    const int row_bytes = (w + 7) / 8;
    const int left = abs_x(x), top = abs_y(y);
    const uint8_t* p = in + 6;
    // p advances in the loop header so that rows skipped by continue still consume their bytes.
    for (int j = 0; j < h; ++j, p += 4 * row_bytes) {
        const int ty = top + j;
        if (ty < 0 || ty >= state.height) continue;
        for (int i = 0; i < w; ++i) {
            const int tx = left + i;
            if (tx < 0 || tx >= state.width) continue;
            const uint8_t bit = static_cast<uint8_t>(0x80 >> (i & 7));
            uint8_t c = 0;
            for (int plane = 0; plane < 4; ++plane)
                if (p[plane * row_bytes + i / 8] & bit) c |= static_cast<uint8_t>(1 << plane);
            uint8_t& dst = state.pixels[ty * state.width + tx];
            switch (op) {
                case copy_put:
                    dst = c;
                    break;
                case xor_put:
                    // Putting the same image twice at the same place restores what was there, as
                    // long as nothing was drawn in between.
                    dst ^= c;
                    break;
                case or_put:
                    dst |= c;
                    break;
                case and_put:
                    dst &= c;
                    break;
                default:
                    // not_put ignores the old pixel and stores the inverted image: 5 becomes 10.
                    dst = c ^ 15;
                    break;
            }
        }
    }
}

}  // namespace platform

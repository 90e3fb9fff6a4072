// The 80x25 text screen: video memory and the console's window, cursor and
// attribute, with the classic write semantics.
#include <cstring>

#include "platform/detail/machine.h"
#include "platform/detail/pieces.h"
#include "platform/platform.h"

namespace platform {
namespace {

// Keeps one shared screen of character and attribute byte pairs and applies console writes to it.
// Entry points that use the state first make it ready through ensure() or switch_mode(). The
// cursor is stored in absolute screen positions, while goto_xy(), where_x() and where_y() speak in
// window-relative ones. Each change of window or cursor keeps the cursor inside the window, and
// the cell arithmetic in write_char() relies on that.
struct TextState {
    bool ready;  // false until the first use or start: a zero screen is no mode
    uint8_t video[video_bytes];
    int start_mode;
    int mode;
    TextWindow window;
    int col, row;  // absolute, 1-based
    uint8_t attr;
    uint16_t cursor_shape;
};
constinit TextState state{};

uint16_t default_cursor(int mode) { return mode == 7 ? 0x0C0D : 0x0607; }

void fill(int left, int top, int right, int bottom, uint8_t attr) {
    for (int row = top; row <= bottom; ++row) {
        for (int col = left; col <= right; ++col) {
            // A row takes 160 bytes, two per cell: column 80 of row 25 lies at 24 * 160 + 79 * 2 =
            // 3998.
            uint8_t* cell = state.video + (row - 1) * 160 + (col - 1) * 2;
            cell[0] = ' ';
            cell[1] = attr;
        }
    }
}

void switch_mode(int mode) {
    state.ready = true;
    state.mode = mode;
    state.window = {1, 1, text_cols, text_rows};
    state.attr = 0x07;
    state.cursor_shape = default_cursor(mode);
    fill(1, 1, text_cols, text_rows, state.attr);
    state.col = 1;
    state.row = 1;
}

// Code that runs without start() still sees a cleared colour screen.
void ensure() {
    if (!state.ready) {
        state.start_mode = 3;
        switch_mode(3);
    }
}

void scroll_up() {
    const TextWindow& w = state.window;
    const size_t bytes = size_t(w.right - w.left + 1) * 2;
    // Rows move from the top down, so each source row is read before it is overwritten. A one-row
    // window skips the loop and is just blanked.
    for (int row = w.top; row < w.bottom; ++row)
        std::memmove(state.video + (row - 1) * 160 + (w.left - 1) * 2, state.video + row * 160 + (w.left - 1) * 2,
                     bytes);
    fill(w.left, w.bottom, w.right, w.bottom, state.attr);
}

void line_feed() {
    if (state.row < state.window.bottom)
        ++state.row;
    else
        scroll_up();
}

}  // namespace

uint8_t* video_memory() {
    ensure();
    return state.video;
}

int start_video_mode() {
    ensure();
    return state.start_mode;
}

int bios_video_mode() {
    ensure();
    return state.mode;
}

void set_text_mode(int mode) {
    // Needed before switch_mode(), which sets ready: otherwise a first call here would leave
    // start_mode at 0.
    ensure();
    switch_mode(mode);
}

void text_window(int left, int top, int right, int bottom) {
    ensure();
    // Bad bounds leave both window and cursor as they were.
    if (left < 1 || top < 1 || right > text_cols || bottom > text_rows || left > right || top > bottom) return;
    state.window = {left, top, right, bottom};
    state.col = left;
    state.row = top;
}

TextWindow current_text_window() {
    ensure();
    return state.window;
}

void goto_xy(int col, int row) {
    ensure();
    const TextWindow& w = state.window;
    // With the window's left edge at 10, column 5 becomes 14. A target outside the window is
    // ignored, not clamped.
    const int x = w.left + col - 1, y = w.top + row - 1;
    if (col < 1 || row < 1 || x > w.right || y > w.bottom) return;
    state.col = x;
    state.row = y;
}

int where_x() {
    ensure();
    return state.col - state.window.left + 1;
}

int where_y() {
    ensure();
    return state.row - state.window.top + 1;
}

void clr_scr() {
    ensure();
    const TextWindow& w = state.window;
    fill(w.left, w.top, w.right, w.bottom, state.attr);
    state.col = w.left;
    state.row = w.top;
}

void clr_eol() {
    ensure();
    fill(state.col, state.row, state.window.right, state.row, state.attr);
}

void text_color(int color) {
    ensure();
    // Keeps the background bits and takes bit 7 from color too: 0x17 with color 0x8E gives 0x9E.
    state.attr = uint8_t((state.attr & 0x70) | (color & 0x8F));
}

void text_background(int color) {
    ensure();
    // Bit 7 survives here: 0x9E with background 4 gives 0xCE.
    state.attr = uint8_t((state.attr & 0x8F) | ((color & 7) << 4));
}

uint8_t text_attr() {
    ensure();
    return state.attr;
}

void set_text_attr(uint8_t attr) {
    ensure();
    state.attr = attr;
}

void write_char(uint8_t ch) {
    ensure();
    switch (ch) {
        case 7:
            sound(800);
            delay(50);
            no_sound();
            return;
        case 8:
            // Moves without erasing, and stops at the window's left edge.
            if (state.col > state.window.left) --state.col;
            return;
        case 10:
            // The column stays, which is why write_line() sends a carriage return as well.
            line_feed();
            return;
        case 13:
            state.col = state.window.left;
            return;
        default:
            break;
    }
    uint8_t* cell = state.video + (state.row - 1) * 160 + (state.col - 1) * 2;
    cell[0] = ch;
    cell[1] = state.attr;
    // Wrapping happens right after the last column is filled, so writing the window's bottom right
    // cell scrolls at once.
    if (++state.col > state.window.right) {
        state.col = state.window.left;
        line_feed();
    }
}

void write_text(std::string_view text) {
    for (char c : text) write_char(uint8_t(c));
}

void write_line(std::string_view text) {
    write_text(text);
    write_char('\r');
    write_char('\n');
}

void set_cursor_type(uint16_t shape) {
    ensure();
    state.cursor_shape = shape;
}

uint16_t cursor_type() {
    ensure();
    return state.cursor_shape;
}

namespace detail {

void text_start(int mode) {
    // set_text_mode() leaves this value alone, so text_mode_after_graphics() can return to it.
    state.start_mode = mode;
    switch_mode(mode);
}

// Clears ready as well, so the next ensure() sets up mode 3 again.
void text_reset() { state = TextState{}; }

void text_mode_after_graphics() { set_text_mode(start_video_mode()); }

// The cursor as the display shows it.
void text_cursor(int& col, int& row, uint16_t& shape) {
    ensure();
    col = state.col;
    row = state.row;
    shape = state.cursor_shape;
}

}  // namespace detail
}  // namespace platform

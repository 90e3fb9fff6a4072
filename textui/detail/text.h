// What the pieces of the text user interface share; other packages use
// textui.h only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "textui/screen.h"

namespace textui {

namespace detail {

// What the files of the package keep between calls; other packages never see it.
struct ModuleState {
    uint8_t last_scan;   // second code of an extended key read by wait_key, else 0
    uint16_t last_code;  // last_scan * 256 + last_key
    bool beep_on;
    uint16_t screen_segment;
    uint16_t cursor_visible;
    uint16_t text_background, text_foreground;
    FrameColors help_colors;
    uint8_t keybar_hot;
};
extern ModuleState state;

}  // namespace detail

// The documentation pages as compiled in (in Polish) and their size in
// bytes; doc_table gives the pages of the language in force.
extern const uint8_t doc_pages[];
extern const uint32_t doc_pages_size;

// BIOS cursor shapes: scan lines 12..13 on the monochrome adapter, 6..7 on the others.
constexpr uint16_t cursor_shape_mono = 0x0C0D;
constexpr uint16_t cursor_shape_colour = 0x0607;
constexpr uint16_t cursor_shape_off = 0x2000;

constexpr uint8_t key_enter = 13;
constexpr uint8_t key_esc = 27;
constexpr uint8_t scan_f1 = 59;
constexpr uint8_t scan_up = 72;
constexpr uint8_t scan_pgup = 73;
constexpr uint8_t scan_left = 75;
constexpr uint8_t scan_right = 77;
constexpr uint8_t scan_down = 80;
constexpr uint8_t scan_pgdn = 81;

// Run-time error codes the text services end the program with.
constexpr int heap_error = 203;

// Only a..z, as the run-time's UpCase did: code page 437 letters stay as they are.
constexpr uint8_t upper_ascii(uint8_t ch) { return ch >= 'a' && ch <= 'z' ? uint8_t(ch - 32) : ch; }

// The text of a TWindows message code, empty for codes outside 2..13.
std::string_view twindows_message(uint8_t code);

// Cells of a key-hint line painted as key names; col counts from the line's start.
struct KeySpan {
    int16_t col, length;
};
// The key names of a hint line: each name stands before " - ", back to the
// previous gap of two blanks; a line without " - " is all one name.
std::vector<KeySpan> key_name_spans(std::string_view text);

// Reads one key as the menus do: an extended key yields its second code. A
// click on a key name yields that key; any other click platform::scan_click.
uint8_t read_menu_key(bool& extended);

// The key a click on this cell stands for, when it lies on a key name of the
// key-hint line on screen; false elsewhere.
bool click_key(platform::Cell cell, uint8_t& ch, uint8_t& scan);

// The lines of one help topic (1-based), from a source of the help file's
// lines read in order; false when the file does not hold them. It reads no
// further than the topic's last line.
bool read_help_topic(int topic, const std::function<bool(std::string&)>& next_line, std::vector<std::string>& out);
// The topics of the program's help file, each named in its index by its
// first line with words, up to a gap of two blanks.
constexpr int help_topic_count = 40;
bool read_help_titles(int topics, const std::function<bool(std::string&)>& next_line, std::vector<std::string>& out);

// Shifts the columns left..right to lie within the 80 columns of the screen.
constexpr void keep_within_screen(int& left, int& right) {
    if (left < 1) {
        right += 1 - left;
        left = 1;
    } else if (right > 80) {
        left -= right - 80;
        right = 80;
    }
}

}  // namespace textui

// The text user interface: the TWindows package with the documentation
// pages, the text screen services (colour sets, frames, the screen save
// stack, the Yes/No dialog), the list menu, the help viewer, and keyboard,
// tones and key-hint bars.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace textui {

// ================================================================ TWindows

// The compiled-in documentation pages: a little-endian table of 30 pages,
// page directory first, then the length-prefixed lines.
extern const uint8_t doc_pages[];
extern const uint32_t doc_pages_size;

extern uint8_t last_key;    // last key read by wait_key, upper-cased; 0 for an extended key
extern uint8_t last_scan;   // second code of an extended key, else 0
extern uint16_t last_code;  // last_scan * 256 + last_key
extern bool beep_on;
extern uint16_t page_end;  // 1 once get_nextline found no line left

void init_TWindows();
void twindows_check(bool ok, uint8_t code);  // returns only when ok
void reset_text_screen();
void get_firstline(const uint8_t* table, uint16_t page, std::string& line);
void get_nextline(std::string& line);
void wait_key();
void beep(uint8_t count);
void path_dir(std::string_view name, std::string& dir);

// ================================================================ text screen services

// Eight 4-bit fields, lowest first: text, hot, title, frame, bar_back,
// bar_text, style, back.
using FrameColors = uint32_t;
constexpr int frame_text(FrameColors c) { return int(c & 0xF); }
constexpr int frame_hot(FrameColors c) { return int((c >> 4) & 0xF); }
constexpr int frame_title(FrameColors c) { return int((c >> 8) & 0xF); }
constexpr int frame_frame(FrameColors c) { return int((c >> 12) & 0xF); }
constexpr int frame_bar_back(FrameColors c) { return int((c >> 16) & 0xF); }
constexpr int frame_bar_text(FrameColors c) { return int((c >> 20) & 0xF); }
constexpr int frame_style(FrameColors c) { return int((c >> 24) & 0xF); }
constexpr int frame_back(FrameColors c) { return int((c >> 28) & 0xF); }

extern bool monochrome;  // set by the display detection at start-up
extern uint16_t screen_segment;
extern uint16_t cursor_visible;
extern int16_t saved_screens;
extern uint16_t text_background, text_foreground;
extern FrameColors menu_colors, help_colors, dialog_colors;

void init_text_services();
void set_cursor(bool visible);
uint8_t file_state(std::string_view name);  // 0 invalid, 1 exists, 2 valid but absent
void push_screen();
void pop_screen();
void pop_all_screens();
void show_saved_screen();
void put_attr(int16_t col, int16_t row, int16_t count, uint8_t attr);
void put_text(int16_t col, int16_t row, std::string_view text);
void put_centred(std::string_view text, uint8_t row, uint8_t& col);
void open_frame(std::string_view title1, std::string_view title2, FrameColors colors, int16_t left, int16_t right,
                int16_t top, int16_t bottom);
int16_t ask_yes_no(std::string_view question, int16_t row, bool must_answer);
void leave_graphics();
void text_shutdown();
void fill_desktop();

// The graphics package hooks itself in here, so that leaving a graphics screen
// and the end of a run can close it: the closer closes the graphics screen
// when one is open and clears its active flag.
using GraphicsCloser = void (*)();
void set_graphics_closer(GraphicsCloser closer);

// ================================================================ list menu

extern bool menu_restore;
// The item under the bar when the last menu closed, also after Esc.
extern int16_t menu_bar_item;
void list_menu(int16_t centre, int16_t top, std::string_view title1, std::string_view title2,
               const std::string_view* items, int16_t count, int16_t current, FrameColors colors, int16_t& result);
void init_list_menu();

// ================================================================ help viewer

extern std::string help_path;
void set_help_topics(int16_t count, int16_t first, int16_t step);
void show_help(uint8_t item);
void init_help();

// ================================================================ keyboard, tones, key bars

extern uint8_t key_char;  // last key of read_key/take_key, upper-cased; 0 for an extended key
extern uint8_t keybar_hot;

void alert(int16_t count);
void read_key();
void take_key();
bool check_escape();  // also installed as the integrator's Esc poll
void wait_escape();
void show_keybar(int16_t number);
void show_message(std::string_view text);

// ================================================================ number text

// Fixed notation with 7 decimals in width characters, or the 12-character
// exponent form; the flag makes a group of values share the exponent form.
std::string number_text(long double x, int16_t width, bool& exponent);
// The same with 5 decimals and a 10-character exponent form.
std::string short_number_text(long double x, int16_t width, bool& exponent);

}  // namespace textui

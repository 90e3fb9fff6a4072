// Text screen services: colour sets, direct video writes, the screen save
// stack, framed windows, the Yes/No dialog, the desktop and the end of a run.
#pragma once

#include <cstdint>
#include <string_view>

namespace textui {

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

// ---------------------------------------------------------------- shared with other packages

extern bool monochrome;        // set by the display detection at start-up
extern int16_t saved_screens;  // depth of the screen save stack
extern FrameColors menu_colors, dialog_colors;
// The answer under the Yes/No dialog's bar while it waits (1 yes, 2 no); 0
// when no dialog is open.
extern int16_t yes_no_choice;

void init_text_services();
void set_cursor(bool visible);
// 0 invalid, 1 exists, 2 valid but absent, file_unreadable: an entry of the
// name is there (a file without read permission, a folder, a dangling link).
constexpr uint8_t file_unreadable = 3;
uint8_t file_state(std::string_view name);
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

}  // namespace textui

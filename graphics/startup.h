// Entering and leaving graphics, the graphic key-hint bars, the printer
// status and the printer alarm box.
#pragma once

#include <cstdint>
#include <string_view>

namespace graphics {

using Real = long double;

// ---------------------------------------------------------------- shared with the shell and the teaching screens

// Set while a graphics screen is open (start_graphics to stop_graphics).
extern bool graphics_active;
// Screen metrics, measured at the first start_graphics: the largest x and y,
// half a character cell, the character width, the line height, and the
// default left edges of a screen's panel (frac_high) and windows (frac_low)
// as fractions of the width.
extern int16_t scr_max_x, scr_max_y;
extern int16_t half_char_w, half_char_h, char_w, line_h;
extern Real frac_high, frac_low;

// The graphic key bars, by the numbers show_graphic_keybar and print_screen take.
constexpr int16_t graphic_bar_back = 1;         // Esc - back
constexpr int16_t graphic_bar_printing = 7;     // Esc ends the printing
constexpr int16_t graphic_bar_stage = 8;        // Esc breaks off, Space shows the next stage
constexpr int16_t graphic_bar_computing = 9;    // Esc breaks off a computation in progress
constexpr int16_t graphic_bar_steps = 11;       // Esc, D prints, Enter or Space change the step count
constexpr int16_t graphic_bar_steps_help = 12;  // the same with F1 for help
constexpr int16_t graphic_bar_family = 13;      // Esc, D prints, Space the next equation

// Program start: fixes the fallback driver directory from the program's own path.
void init_driver_dir_fallback();
void init_driver_dir_fallback(std::string_view program_path);
void init_graphic_keybars();
void start_graphics();
void stop_graphics();
void set_graphics_background(int16_t c);
void show_graphic_keybar(int16_t n, bool save);
void print_screen(int16_t bar);
int16_t printer_status();
void printer_alarm(std::string_view text);

}  // namespace graphics

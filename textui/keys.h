// Keyboard, the prompt tone, the key-hint bars on row 25 and the message window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace textui {

// ---------------------------------------------------------------- shared with other packages

extern uint8_t key_char;  // last key of read_key/take_key, upper-cased; 0 for an extended key
// The last key of read_key/take_key was a click on no key name (its cell is
// platform::last_click()); key_char is 0 then.
extern bool key_clicked;

// The text key bars, by the numbers show_keybar takes.
constexpr int16_t keybar_list = 2;      // Esc, Enter, F1 in a selection list
constexpr int16_t keybar_enter = 5;     // Enter only
constexpr int16_t keybar_menu = 8;      // Esc, Enter, F1 in the main menu
constexpr int16_t keybar_back = 10;     // Esc - back
constexpr int16_t keybar_any_key = 13;  // any key goes on

void alert(int16_t count);
void read_key();
void take_key();
// True when Esc waits in the type-ahead; sets numeric::calc_status to
// status_escape. The shell installs it as the integrator's Esc poll.
bool check_escape();
void wait_escape();
void show_keybar(int16_t number);
void show_message(std::string_view text);
// As show_message, but a text wider than the screen goes on a second row,
// wrapped at a blank, instead of being cut.
void show_wrapped_message(std::string_view text);
// The words of text in lines of at most width characters.
std::vector<std::string> wrap_words(std::string_view text, std::size_t width);

// The graphic key bar on screen, for clicks on its key names: the key
// layer's text, drawn from x0 in characters of char_w pixels, between the
// pixel rows top and bottom. A click on a key name of a key-hint line (row 25
// of the text screen, this line on a graphics screen) acts as that key.
void set_graphic_key_line(std::string_view keys, int16_t x0, int16_t top, int16_t bottom, int16_t char_w);

}  // namespace textui

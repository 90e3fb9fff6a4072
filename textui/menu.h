// The list selection menu of the main menu, the problem list and the method list.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "textui/screen.h"

namespace textui {

// ---------------------------------------------------------------- shared with the shell

// False keeps the menu's window on the screen when the menu closes.
extern bool menu_restore;
// The item under the bar: of the open menu while it waits, else of the last
// menu when it closed (also after Esc).
extern int16_t menu_bar_item;

// name_lengths, where given, marks the teacher's entries: item k's hot key
// is then a letter of its name, its first name_lengths[k - 1] characters, in
// either case (never a character of the formula after it), or none when no
// letter of it is free; 0 keeps the list's rule of digits and capitals.
void list_menu(int16_t centre, int16_t top, std::string_view title1, std::string_view title2,
               const std::string_view* items, int16_t count, int16_t current, FrameColors colors, int16_t& result,
               std::span<const int16_t> name_lengths = {});
void init_list_menu();

}  // namespace textui

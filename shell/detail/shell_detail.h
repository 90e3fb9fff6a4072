// What the pieces of the shell tell each other; nothing outside shell/ uses it.
#pragma once

#include <csetjmp>
#include <cstdint>
#include <string_view>

#include "textui/screen.h"

namespace shell {

// title.cpp: the title screen and the main menu.
void init_title_menu();  // colours by the display, menu_item := 1
void show_title(textui::FrameColors colors);
void title_wait();
void main_menu(std::string_view name, int16_t count, const std::string_view* items);

}  // namespace shell

namespace shell::detail {

// What the shell keeps between calls.
struct ModuleState {
    int16_t menu_item;  // the main menu's current and chosen item, 1..7
    int video_mode;     // the text mode in force at program start
    textui::FrameColors title_colors, banner_colors;
};
extern ModuleState state;

// title.cpp: the two boxes under the title screen's banner, the program's
// long title and the box "PROGRAM VELDANO".
void show_title_boxes();

// faults.cpp: a place to come back to from a trapped fault. The innermost
// one that is registered receives the fault's exit code from sigsetjmp.
struct Recovery {
    sigjmp_buf jump;
    Recovery* outer;
};
void push_recovery(Recovery& r);
void pop_recovery(Recovery& r);

// Before the platform starts: reads VELDANO_FAULT.
void prepare_requested_fault();
// After the platform has started: signal handlers on their own stack, the
// new-handler and the floating-point traps of this thread.
void install_fault_traps();
void remove_fault_traps();
// After coming back from a trap: a clean floating-point unit, traps off, so
// that the report itself cannot trap.
void reset_fp_after_fault();

}  // namespace shell::detail

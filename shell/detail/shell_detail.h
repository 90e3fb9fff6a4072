// What the pieces of the shell tell each other; nothing outside shell/ uses it.
#pragma once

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

// shell.cpp: the end of every run, by a Halt or at a trapped fault. The exit
// handler sees the code and may replace it; returns the exit code.
int end_program(int code);

// faults.cpp. Before the platform starts: reads VELDANO_FAULT.
void prepare_requested_fault();
// After the platform has started: the processor's traps, which end the run
// through end_program where the fault strikes, and the new-handler.
void install_fault_traps();
void remove_fault_traps();
// From the start of end_program on, a trap takes the system's default action.
void note_run_ending();

}  // namespace shell::detail

// What the pieces of the shell tell each other; nothing outside shell/ uses it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "textui/screen.h"

namespace shell {

// title.cpp: the title screen and the main menu.
void init_title_menu();  // colours by the display, menu_item := 1
void show_title(textui::FrameColors colors);
void title_wait();
void main_menu(std::string_view name, int16_t count, const std::string_view* items);

}  // namespace shell

namespace shell::detail {

// The screen the program waits at, as far as the shell leads there.
enum class Where : uint8_t {
    title,
    warning,  // the message window of a broken default catalogue, after the title
    main_menu,
    quit_question,
    information,  // the help pages of the first main menu item
    problem_list,
    method_list,
    screen,  // the teaching screen of menu_item
};

constexpr int16_t main_menu_count = 7;  // the main menu's items, Quit the last

// What the shell keeps between calls.
struct ModuleState {
    int16_t menu_item;  // the main menu's current and chosen item, 1..7
    int video_mode;     // the text mode in force at program start
    textui::FrameColors title_colors, banner_colors;
    Where where;
    int16_t warned;  // message windows the start showed of the default catalogue (its error, its notices)
};
extern ModuleState state;

// The catalogue files: read at the start (false when a named file has an
// error, told on stderr) and again when one changed, at a return to the main
// menu, which shows in the message window what it did (the text returned):
// read again, or the error of a broken file, once, keeping the catalogue
// that was.
bool load_catalogues(const std::vector<std::string>& named);
std::vector<std::string> reload_catalogues();

// The problem lists: A..M, then the teacher's problems (indices 25 and up).
int16_t problem_of_item(int16_t item);
// 0 for an equation without a list row.
int16_t item_of_problem(int16_t k);
int16_t problem_list_count();

// screen_keys.cpp: the pieces of the shortest key script to a screen, as
// key names of the key script.
using Keys = std::vector<std::string_view>;
// The bar of a list of count items from item `from` to item `to`, the
// shorter way round.
void add_bar_keys(Keys& keys, int from, int to, int count);
// Space (one more) and Enter (twice as many) from 1 step to n: a count above
// limit, or a doubling past 16 bits, starts again at 1.
void add_step_keys(Keys& keys, int n, int limit);
// The keys of the step-length screen after its entry (1, 2, 4 and 8 steps in
// windows 1..4) that leave window w with window_steps[w] steps, next_window
// the one drawn last (0: none since the entry); false when no keys do.
bool add_step_length_keys(Keys& keys, const int16_t window_steps[5], int16_t next_window);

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

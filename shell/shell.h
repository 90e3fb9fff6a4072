// The program shell: start-up, title screen, main menu loop, orderly end and
// the exit handler that reports run-time faults.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "textui/screen.h"

namespace shell {

// An lp: printer's finished page goes to the print queue as a PDF; the
// pages of the other printers need nothing more.
bool queue_page(const platform::PrintedPage& page, std::string& error);

// The whole program; returns its exit code. Every finished dump goes to
// pages (the web page offers them for download instead).
int run(int argc, char** argv, platform::PageHandler pages = queue_page);

// ---------------------------------------------------------------- start list

// Where the start takes the display's colours from: the program detects them
// from the video mode and the command line; tests name them.
enum class Display { detect, colour, monochrome };

// Starts every package in the program's order.
void start_packages(Display display);
// The colours of the solutions and the thickness of the axes for the display.
void set_display_colours();
// The numerical core and the comparison windows as every run begins with
// them: problem 1, method 1, one step on [0, 1].
void start_run_state();

// The shortest key script that leads from the title screen to the screen the
// program waits at now, tokens as --keys takes them: arrows, Enter, Space,
// Esc and PgDn only, so that it holds in either language.
std::string screen_keys();

// Monochrome when started in mode 7, or when the first argument (held to four
// characters) has M or m as its second character.
bool monochrome_display(int start_mode, std::string_view argument);

// ---------------------------------------------------------------- title screen

// Centred from column 41 - length / 2, painted with attr; the cursor ends at
// column 76 of the row.
void put_centred_attr(int16_t row, uint16_t attr, std::string_view text);

// ---------------------------------------------------------------- run-time faults

// The window text of a run-time error code; empty for codes that pass through.
std::string_view fault_text(int code);
// The exit handler: shows the fault window for the codes that have a text and
// ends the program with exit code 0; returns at once for any other code.
void report_exit(int code);

}  // namespace shell

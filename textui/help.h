// The help viewer: one topic of the help file in a framed window, page by page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace textui {

// ---------------------------------------------------------------- shared with other packages

extern std::string help_path;  // the help file, set by the shell
extern int16_t help_page;      // the page the viewer shows; 0 when it shows none

void set_help_topics(int16_t count, int16_t first, int16_t step);
// Item k of the open menu shows these lines instead of a topic of the file
// (the definition of a catalogue entry); they must outlive the menu.
void set_help_text(int16_t item, const std::vector<std::string>* lines);
void show_help(uint8_t item);
void init_help();

}  // namespace textui

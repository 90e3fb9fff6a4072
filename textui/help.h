// The help viewer: one topic of the help file in a framed window, page by page.
#pragma once

#include <cstdint>
#include <string>

namespace textui {

extern std::string help_path;  // the help file, set by the shell

void set_help_topics(int16_t count, int16_t first, int16_t step);
void show_help(uint8_t item);
void init_help();

}  // namespace textui

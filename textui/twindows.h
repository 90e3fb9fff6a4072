// The TWindows package: start-up of the text screen, its error reporter, the
// documentation pages and their reader, its own key wait and beep, and the
// PATH search.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace textui {

// The documentation pages in the language of the interface: a little-endian
// table of 30 pages, page directory first, then the length-prefixed lines.
const uint8_t* doc_table();

// ---------------------------------------------------------------- shared with other packages

extern uint8_t last_key;   // last key read by wait_key, upper-cased; 0 for an extended key
extern uint16_t page_end;  // 1 once get_nextline found no line left

void init_TWindows();
void twindows_check(bool ok, uint8_t code);  // returns only when ok
void reset_text_screen();
void get_firstline(const uint8_t* table, uint16_t page, std::string& line);
void get_nextline(std::string& line);
void wait_key();
void beep(uint8_t count);
void path_dir(std::string_view name, std::string& dir);

}  // namespace textui

// How start() and stop() set up and reset the pieces of the machine.
#pragma once

#include <cfenv>
#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace platform::detail {

// text.cpp: the start mode recorded, the screen set to it.
void text_start(int mode);
void text_reset();
// keyboard.cpp
void keyboard_reset();
bool escape_waiting();  // an Esc is in the type-ahead
// printer.cpp: path "" means no printer.
void printer_open(const std::string& path);
void printer_reset();
// heap.cpp: limit 0 means unlimited.
void heap_start(uint64_t limit_bytes);
void heap_reset();
// files.cpp: the program's full path from its argv[0], along the PATH
// dir_list when argv[0] has no slash; "" when it cannot be found.
std::string program_path_from(std::string_view argv0, std::string_view dir_list);
// files.cpp, for the tests: the names write_file_replacing tries for its
// temporary file, one per attempt (nullptr: its own random ones).
using TemporaryNames = std::string (*)(const std::string& path, int attempt);
void use_temporary_names(TemporaryNames names);
// start.cpp: the options of the running program.
const Options& options();
// start.cpp: the user asked to end the program (closed the window).
bool quit_requested();
// headless_backend.cpp
void headless_reset();
// stop_signals.cpp: the handlers set up at start, nothing noted yet.
void install_stop_signals();
// start.cpp: a snapshot or dump that could not be written, said on stderr;
// stop() then returns false.
void report_lost_output(const std::string& what, const std::string& error);

}  // namespace platform::detail

namespace platform::detail {
// text.cpp: the cursor for display(), absolute.
void text_cursor(int& col, int& row, uint16_t& shape);
}  // namespace platform::detail

namespace platform::detail {
// Library code that is not written for the program's floating-point traps
// (the window system, the page maker) runs with them masked.
struct MaskedFloatTraps {
    std::fenv_t saved;
    MaskedFloatTraps() { std::feholdexcept(&saved); }
    ~MaskedFloatTraps() { std::fesetenv(&saved); }
    MaskedFloatTraps(const MaskedFloatTraps&) = delete;
    MaskedFloatTraps& operator=(const MaskedFloatTraps&) = delete;
};
}  // namespace platform::detail

// The packages started as the program starts them, on a machine that is
// already running: for tests and benchmarks of the teaching screens.
#pragma once

#include "shell/shell.h"

namespace test_support {

inline void start_packages_in_program_order(bool mono = false) {
    shell::start_packages(mono ? shell::Display::monochrome : shell::Display::colour);
    shell::set_display_colours();
    shell::start_run_state();
}

}  // namespace test_support

// The packages started as the program starts them, on a machine that is
// already running: for tests and benchmarks of the teaching screens.
#pragma once

#include <algorithm>
#include <cstdint>

#include "graphics/vports.h"
#include "graphics/plot.h"
#include "graphics/startup.h"
#include "modes/modes.h"
#include "numeric/numeric.h"
#include "textui/twindows.h"
#include "textui/screen.h"
#include "textui/menu.h"
#include "textui/help.h"

namespace test_support {

inline void start_packages_in_program_order(bool mono = false) {
    textui::init_TWindows();
    graphics::init_vports_package();
    textui::monochrome = mono;
    textui::init_text_services();
    graphics::init_driver_dir_fallback();
    graphics::init_graphic_keybars();
    graphics::init_plot_style();
    textui::init_list_menu();
    textui::init_help();
    numeric::reset_numeric_state();
    numeric::init_problem_constants();
    static const int16_t colour[6] = {0, 14, 12, 14, 11, 7};
    static const int16_t mono_colour[6] = {0, 7, 15, 15, 15, 7};
    std::copy(mono ? mono_colour : colour, (mono ? mono_colour : colour) + 6, modes::solution_colours);
    graphics::axis_thickness = 1;
    numeric::t_start = 0;
    numeric::t_end = 1;
    numeric::problem_index = 1;
    numeric::method_index = 1;
    modes::step_count = 1;
    modes::init_comparison_windows();
}

}  // namespace test_support

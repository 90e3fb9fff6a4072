// The four teaching screens, as the shell runs them.
#pragma once

#include <cstdint>

namespace modes {

// ---------------------------------------------------------------- shared with the shell

extern int16_t step_count;  // N, the number of equal steps
// Entries 1..5: stage points, end-point error bar, numerical solution, exact
// solution, family curves; the shell sets them for the display.
extern int16_t solution_colours[6];

// The method sets of the two method comparisons.
extern const int16_t methods_order_1_to_4[4];
extern const int16_t methods_order_1_to_2[4];

void init_comparison_windows();
void family_of_solutions();
void method_primer();
void compare_methods(const int16_t methods[4], int16_t panel_page);
void compare_step_lengths(int16_t panel_page);

}  // namespace modes

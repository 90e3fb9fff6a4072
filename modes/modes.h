// The four teaching screens, as the shell runs them.
#pragma once

#include <cstdint>

namespace modes {

// ---------------------------------------------------------------- shared with the shell

extern int16_t step_count;  // N, the number of equal steps
// Entries 1..5: stage points, end-point error bar, numerical solution, exact
// solution, family curves; the shell sets them for the display.
extern int16_t solution_colours[6];

// How far a teaching screen has gone since it was entered, for the key
// script that leads back to it: what the steps and the screen itself do not
// tell.
struct ScreenPlace {
    int16_t primer_spaces;    // the primer: Spaces its stage walk took in this pass
    bool primer_broken;       // the primer: Esc broke that walk off
    int16_t window_steps[5];  // the step lengths: the step count of windows 1..4
    int16_t next_window;      // the step lengths: the window the last key redrew, 0 for none
};
extern ScreenPlace screen_place;

// The method sets of the two method comparisons.
extern const int16_t methods_order_1_to_4[4];
extern const int16_t methods_order_1_to_2[4];

// The primer's largest step count for method m; Space or Enter beyond it
// starts again at 1.
int16_t primer_step_limit(int16_t m);

void init_comparison_windows();
void family_of_solutions();
void method_primer();
void compare_methods(const int16_t methods[4], int16_t panel_page);
void compare_step_lengths(int16_t panel_page);

}  // namespace modes

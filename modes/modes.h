// The four teaching screens, as the shell runs them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

// What the shell calls the screen it runs next: a word for the names of its
// pictures and numbers ("orders-1-4"), and its title as the lists show it.
void name_screen(std::string_view file_word, std::string_view title);
// The numbers the teaching screen on show has put in its panel, as CSV: a
// row for each value with its label, the problem, the method, N and the
// language; empty when no teaching screen is shown or it has none.
std::string screen_numbers_csv();

void init_comparison_windows();
void family_of_solutions();
void method_primer();
void compare_methods(const int16_t methods[4], int16_t panel_page);
void compare_step_lengths(int16_t panel_page);

}  // namespace modes

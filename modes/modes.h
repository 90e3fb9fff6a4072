// The four teaching screens and the panel helpers they share.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/graphics.h"
#include "numeric/numeric.h"

namespace modes {

using Real = long double;

extern int16_t step_count;   // N, the number of equal steps
extern int16_t mark_nodes;   // 1 when node circles are drawn
extern int16_t window_count;
// Entries 1..5: stage points, end-point error bar, numerical solution, exact
// solution, family curves.
extern int16_t solution_colours[6];

// The comparison windows 1..4.
extern graphics::PanelFrac panel_fracs[5];
extern graphics::PlotArea plot_areas[5];
extern int16_t axis_nx[5], axis_ny[5], axis_left_edge[5];

// The method sets of the two method comparisons.
extern const int16_t methods_order_1_to_4[4];
extern const int16_t methods_order_1_to_2[4];

void init_comparison_windows();
void family_of_solutions();
void method_primer();
void compare_methods(const int16_t methods[4], int16_t panel_page);
void compare_step_lengths(int16_t panel_page);

}  // namespace modes

// The four teaching screens and the panel helpers they share.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/plot.h"
#include "numeric/numeric.h"

namespace modes {

using Real = long double;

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

// ---------------------------------------------------------------- panels

void layout_windows(int16_t count, int16_t first_page, int16_t last_page, int16_t min_width);
void set_window_frac(int16_t w, Real left, Real right, Real lower, Real upper);
void open_panel();
void draw_page(int16_t page, int16_t x, int16_t y, int16_t& y_out);
std::string steps_text();
void next_step_count(int16_t limit);

// ---------------------------------------------------------------- node plotter

void plot_nodes(const graphics::PlotArea& area, const numeric::PlotRange& range, numeric::PointSource source,
                numeric::PointSource reference, Real t_from, Real t_to, int16_t n, int16_t style, int16_t colour,
                int16_t thickness, int16_t marks, int16_t mark_colour, Real& last_diff, Real& max_diff, Real& t_of_max);

// ---------------------------------------------------------------- family tracing

void trace_family(int16_t w, const graphics::PlotArea& area, int16_t equation, int16_t colour);

}  // namespace modes

// Plot frames with axes, tick labels and grid, the title bar, and curves
// drawn from a point source.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "numeric/numeric.h"

namespace graphics {

using Real = long double;
using numeric::PlotRange;
using numeric::PointSource;

struct PanelFrac {
    Real left, right, bottom, top;
};
struct PlotArea {
    int16_t x1, y1, x2, y2;
    bool clip;
};
using Labels = std::array<std::string, 31>;

// ---------------------------------------------------------------- shared with the teaching screens

// The plot frames' colour fields for this display (init_plot_style), the
// thickness of the axes, the top of the plotting area (a title bar's bottom),
// and the key bar's height that a frame leaves free when keybar_reserved.
extern uint32_t plot_colors;
extern int16_t axis_thickness;
extern int16_t plot_top;
extern int16_t keybar_height;
extern bool keybar_reserved;

void init_plot_style();
void draw_title_bar(std::string_view title, int16_t font, int16_t size, int16_t fill_pattern, int16_t fill_color,
                    int16_t frame_color, int16_t text_color, int16_t& bottom);
void world_to_pixel(Real t_min, Real t_max, Real y_min, Real y_max, Real x, Real y, int16_t px0, int16_t px1,
                    int16_t py0, int16_t py1, int16_t& px, int16_t& py);
void tick_step(Real lo, Real hi, Real& step, int16_t& expo, bool given);
void label_width(Real v, int16_t expo, int16_t& width, int16_t& decimals);
void axis_labels(Real& lo, Real& hi, int16_t& n, Labels& labels, bool& failed, bool& fixed);
void draw_plot_frame(bool grid_h, bool grid_v, bool no_x_labels, bool frame, const PanelFrac& frac,
                     const PlotRange& range, uint32_t colors, PlotArea& area, int16_t& nx, bool fixed_x, int16_t& ny,
                     bool fixed_y, bool align, int16_t& left_edge, bool title_box, std::string_view title,
                     std::string_view x_name, std::string_view y_name, int16_t mode);
void plot_curve(const PlotArea& area, const PlotRange& range, PointSource point, Real t_from, Real t_to, int16_t n,
                int16_t style, int16_t color, int16_t thickness, int16_t marks, int16_t mark_color);
void plot_point(const PlotArea& area, const PlotRange& range, int16_t& px, int16_t& py, Real x, Real y, bool first,
                int16_t style, int16_t color, int16_t thickness);

}  // namespace graphics

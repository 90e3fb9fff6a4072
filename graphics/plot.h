// Plot frames with axes, tick labels and grid, the title bar, and curves
// drawn from a point source.
#pragma once

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "numeric/numeric.h"

#if LDBL_MANT_DIG == 113
#include "graphics/detail/pixel_estimate.h"
#endif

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

// The part of a title that gives way when the title is wider than its box
// (the formula), as the characters [from, to); the rest (the problem's name,
// the method, N) stays whole. By default the title's end gives way.
struct TitleCut {
    std::size_t from = 0;
    std::size_t to = std::string_view::npos;
};
// title held to width_px in the font in force: the characters of cut go from
// its end and a '~' stands where they were; where that is not enough, the
// end of the title goes too, with its '~'. A title that fits is returned as
// it is.
std::string fitted_title(std::string_view title, TitleCut cut, int width_px);

void init_plot_style();
// The bar across the top with the title centred in it, never over its frame.
void draw_title_bar(std::string_view title, int16_t font, int16_t size, int16_t fill_pattern, int16_t fill_color,
                    int16_t frame_color, int16_t text_color, int16_t& bottom, TitleCut cut = {});
void world_to_pixel(Real t_min, Real t_max, Real y_min, Real y_max, Real x, Real y, int16_t px0, int16_t px1,
                    int16_t py0, int16_t py1, int16_t& px, int16_t& py);

// world_to_pixel for the many points of one curve: what they share is worked
// out once, and each point takes the same operations in the same order, so
// the same pixels.
struct PixelMap {
    Real t_min, y_min;
    Real t_span, y_span;  // t_max - t_min, y_max - y_min
    Real x_px, y_px;      // px1 - px0, py1 - py0
    int16_t px0, py0;
#if LDBL_MANT_DIG == 113
    // The same in doubles: where binary128 is software, they decide nearly
    // every pixel at a fraction of its cost.
    detail::AxisEstimate x_estimate, y_estimate;
#endif
};
PixelMap pixel_map(Real t_min, Real t_max, Real y_min, Real y_max, int16_t px0, int16_t px1, int16_t py0, int16_t py1);

namespace detail {

// base + v rounded half to even, held to 16 bits; base when v is not a number.
int16_t pixel_sum_slow(int16_t base, Real v);

// Adding and taking away 1.5 * 2^(digits - 1) leaves a value below 2^62 in
// size rounded to a whole number, half to even, as rint does, without the
// FPU's slow rounding instruction.
constexpr Real round_shift = [] {
    Real m = 1.5L;
    for (int i = 1; i < std::numeric_limits<Real>::digits; ++i) m *= 2;
    return m;
}();

// The compiler's own quiet comparison: the C library's is a call, on the web
// through the exception trampolines.
inline int16_t pixel_sum(int16_t base, Real v) {
    if (!__builtin_isless(std::fabs(v), 0x1p62L)) return pixel_sum_slow(base, v);
    const Real whole = (v + round_shift) - round_shift;
    const Real r = std::clamp(Real(base) + whole, Real(std::numeric_limits<int16_t>::min()),
                              Real(std::numeric_limits<int16_t>::max()));
    // A whole number in range is a double exactly: its cast goes through the
    // SSE unit, sparing the x87 cast's switch of the control word.
    return int16_t(double(r));
}

}  // namespace detail

#if LDBL_MANT_DIG == 113
namespace detail {

// base + rint(pixels * (v - low) / span) as map_to_pixel makes it in
// binary128, for the points whose estimate cannot decide.
int16_t exact_pixel(int16_t base, Real pixels, Real v, Real low, Real span);

inline int16_t mapped_pixel(int16_t base, Real pixels, Real v, Real low, Real span, const AxisEstimate& estimate) {
    Binary128Bits bits;
    std::memcpy(&bits, &v, sizeof bits);
    int32_t whole = 0;
    if (!estimated_whole(estimate, bits, whole)) return exact_pixel(base, pixels, v, low, span);
    return int16_t(
        std::clamp<int32_t>(base + whole, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

}  // namespace detail

inline void map_to_pixel(const PixelMap& m, Real x, Real y, int16_t& px, int16_t& py) {
    px = detail::mapped_pixel(m.px0, m.x_px, x, m.t_min, m.t_span, m.x_estimate);
    py = detail::mapped_pixel(m.py0, m.y_px, y, m.y_min, m.y_span, m.y_estimate);
}
#else
inline void map_to_pixel(const PixelMap& m, Real x, Real y, int16_t& px, int16_t& py) {
    px = detail::pixel_sum(m.px0, m.x_px * (x - m.t_min) / m.t_span);
    py = detail::pixel_sum(m.py0, m.y_px * (y - m.y_min) / m.y_span);
}
#endif
void tick_step(Real lo, Real hi, Real& step, int16_t& expo, bool given);
void label_width(Real v, int16_t expo, int16_t& width, int16_t& decimals);
void axis_labels(Real& lo, Real& hi, int16_t& n, Labels& labels, bool& failed, bool& fixed);
// What a plot frame draws: the whole of it, the panel alone (its box, title
// and border), or the grid, labels and axes alone over a picture.
enum class FrameLayer : int16_t { whole = 0, box = 1, grid = 2 };

// How a plot frame looks; the defaults are those of the teaching screens.
struct FrameOptions {
    bool grid_h = true;    // horizontal grid lines across, else ticks
    bool grid_v = true;    // vertical grid lines across, else ticks
    bool x_labels = true;  // the t labels under the plot
    bool frame = true;     // the panel's border
    bool fixed_x = false;  // the tick counts given, not chosen
    bool fixed_y = false;
    bool align = false;      // the left edge of the frames drawn before, when wider
    bool title_box = false;  // a title box at the top of the panel
    std::string_view title = {};
    TitleCut title_cut = {};  // what of the title gives way in a narrow box
    std::string_view x_name = "t";
    std::string_view y_name = "y";
    FrameLayer layer = FrameLayer::whole;
};

// The tick counts of the t and y axes (asked for when fixed, as drawn after)
// and the left edge of the plotting area that aligned frames share.
struct AxisState {
    int16_t nx, ny, left_edge;
};

// The panel frac of the screen as a plot frame for range: box and title,
// the y grid and labels, the t grid and labels, the axes. area receives the
// plotting area (its clip flag untouched).
void draw_plot_frame(const PanelFrac& frac, const PlotRange& range, uint32_t colors, const FrameOptions& options,
                     PlotArea& area, AxisState& axes);
void plot_curve(const PlotArea& area, const PlotRange& range, PointSource point, Real t_from, Real t_to, int16_t n,
                int16_t style, int16_t color, int16_t thickness, int16_t marks, int16_t mark_color);
void plot_point(const PlotArea& area, const PlotRange& range, int16_t& px, int16_t& py, Real x, Real y, bool first,
                int16_t style, int16_t color, int16_t thickness);

}  // namespace graphics

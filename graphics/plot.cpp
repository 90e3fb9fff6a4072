// Plot frames with axes, tick labels and grid, the title bar, and curves
// drawn from a point source.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "graphics/plot.h"
#include "numeric/xmath.h"
#include "platform/platform.h"
#include "textui/screen.h"

namespace graphics {

uint32_t plot_colors;
int16_t axis_thickness;
int16_t plot_top;
int16_t keybar_height;
bool keybar_reserved;

namespace {

struct PlotColorFields {
    uint8_t c[8];
};

// clang-format off
// display      c0 fill  c1 text/frame  c2 axes  c3 grid  c4 frame width  c5 frame style  c6 title fill  c7 title pattern
constexpr PlotColorFields colour_fields     = {{0,       15,           2,       2,       1,              0,              1,             0}};
constexpr PlotColorFields monochrome_fields = {{0,       7,            7,       7,       1,              0,              0,             0}};
// clang-format on

constexpr uint32_t pack(const PlotColorFields& f) {
    uint32_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 4) | (f.c[i] & 0xFu);
    return v;
}

int16_t field(uint32_t colors, int i) { return int16_t((colors >> (4 * i)) & 0xF); }

// Round half to even, as the FPU does by default; the result must fit 16 bits.
// rint rather than nearbyint: the same rounding without saving the FPU state,
// which the long curves of the comparisons feel.
int16_t to_pixel(Real v) {
    if (std::isnan(v)) return 0;
    const Real r = std::clamp(v, Real(std::numeric_limits<int16_t>::min()), Real(std::numeric_limits<int16_t>::max()));
    // A whole number in range is a double exactly: its cast goes through the
    // SSE unit, sparing the x87 cast's switch of the control word.
    return int16_t(double(std::rint(r)));
}

bool read_number(const std::string& text, Real& v) {
    const char* s = text.c_str();
    while (*s == ' ') ++s;
    if (*s == '\0') return false;
    char* end = nullptr;
    errno = 0;
    v = std::strtold(s, &end);
    if (end == s || errno == ERANGE) return false;
    while (*end == ' ') ++end;
    return *end == '\0';
}

Real label_value(const std::string& text) {
    Real v = 0;
    read_number(text, v);
    return v;
}

// A blank or a minus, one digit, a point, three digits, "E", the exponent's
// sign and four digits: 12 characters.
std::string scientific_text(Real v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3Le", std::fabs(v));
    const std::string s = buf;
    const size_t e = s.find('e');
    const std::string mantissa = s.substr(0, e);
    const int expo = std::atoi(s.c_str() + e + 1);
    char out[64];
    std::snprintf(out, sizeof out, "%c%sE%c%04d", v < 0 ? '-' : ' ', mantissa.c_str(), expo < 0 ? '-' : '+',
                  std::abs(expo));
    return out;
}

std::string fixed_text(Real v, int width, int decimals) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%*.*Lf", width, decimals, v);
    return buf;
}

// The panel's world-to-pixel map with the widened ranges and the edges as they stand.
struct FrameMap {
    Real t_lo, t_hi, y_lo, y_hi;
    int16_t x1, x2, ybot, ytop;
    void operator()(Real x, Real y, int16_t& px, int16_t& py) const {
        world_to_pixel(t_lo, t_hi, y_lo, y_hi, x, y, x1, x2, ybot, ytop, px, py);
    }
};

// The widest text that, centred on cx, keeps within the pixels first..last.
int width_between(int first, int last, int cx) { return 2 * std::min(cx - first, last - cx + 1); }

}  // namespace

void init_plot_style() {
    plot_colors = pack(textui::monochrome ? monochrome_fields : colour_fields);
    axis_thickness = 3;
}

std::string fitted_title(std::string_view title, TitleCut cut, int width_px) {
    if (platform::text_width(title) <= width_px) return std::string(title);
    const std::size_t from = std::min(cut.from, title.size());
    const std::size_t to = std::clamp(cut.to, from, title.size());
    const std::string head(title.substr(0, from)), tail(title.substr(to));
    std::string middle(title.substr(from, to - from));
    auto joined = [&] {
        std::string m = middle;
        m.erase(m.find_last_not_of(' ') + 1);
        return head + m + "~" + tail;
    };
    while (!middle.empty() && platform::text_width(joined()) > width_px) middle.pop_back();
    std::string out = joined();
    // The names and N alone too wide: the end gives way as well.
    while (out.size() > 1 && platform::text_width(out) > width_px) {
        out.pop_back();
        out.back() = '~';
    }
    return out;
}

void draw_title_bar(std::string_view title, int16_t font, int16_t size, int16_t fill_pattern, int16_t fill_color,
                    int16_t frame_color, int16_t text_color, int16_t& bottom, TitleCut cut) {
    title = title.substr(0, 255);
    platform::set_text_style(font, platform::horiz_dir, size);
    const int16_t h = platform::text_height(title);
    platform::set_fill_style(fill_pattern, fill_color);
    const int16_t left = 10, top = 4;
    const int16_t right = int16_t(platform::get_max_x() - 10);
    // A pixel clear of the frame on either side.
    const int16_t cx = to_pixel(Real(left + right) / 2);
    const std::string shown = fitted_title(title, cut, width_between(left + 2, right - 2, cx));
    const int16_t bar_bottom = int16_t(4 + h + 10);
    platform::bar(left, top, right, bar_bottom);
    platform::set_line_style(platform::solid_ln, 0, platform::norm_width);
    platform::set_color(frame_color);
    platform::rectangle(left, top, right, bar_bottom);
    platform::set_text_justify(platform::center_text, platform::center_text);
    platform::set_color(text_color);
    platform::out_text_xy(cx, to_pixel(Real(top + bar_bottom) / 2), shown);
    bottom = int16_t(bar_bottom + 2);
}

PixelMap pixel_map(Real t_min, Real t_max, Real y_min, Real y_max, int16_t px0, int16_t px1, int16_t py0, int16_t py1) {
#if LDBL_MANT_DIG == 113
    PixelMap m = {t_min, y_min, t_max - t_min, y_max - y_min, Real(px1 - px0), Real(py1 - py0), px0, py0, {}, {}};
    const auto bits = [](Real v) {
        detail::Binary128Bits b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    m.x_estimate = detail::axis_estimate(bits(m.t_min), bits(m.t_span), px1 - px0);
    m.y_estimate = detail::axis_estimate(bits(m.y_min), bits(m.y_span), py1 - py0);
    return m;
#else
    return {t_min, y_min, t_max - t_min, y_max - y_min, Real(px1 - px0), Real(py1 - py0), px0, py0};
#endif
}

void world_to_pixel(Real t_min, Real t_max, Real y_min, Real y_max, Real x, Real y, int16_t px0, int16_t px1,
                    int16_t py0, int16_t py1, int16_t& px, int16_t& py) {
    map_to_pixel(pixel_map(t_min, t_max, y_min, y_max, px0, px1, py0, py1), x, y, px, py);
}

namespace detail {

int16_t pixel_sum_slow(int16_t base, Real v) {
    if (std::isnan(v)) return base;
    return to_pixel(Real(base) + std::rint(v));
}

#if LDBL_MANT_DIG == 113
int16_t exact_pixel(int16_t base, Real pixels, Real v, Real low, Real span) {
    return pixel_sum(base, pixels * (v - low) / span);
}
#endif

}  // namespace detail

void tick_step(Real lo, Real hi, Real& step, int16_t& expo, bool given) {
    if (!given) {
        // clang-format off
        // candidate steps, as multiples of the decade of the range
        constexpr Real candidates[] = {1.0L, 0.6L, 0.4L, 0.2L, 0.1L};
        // clang-format on
        const Real d = hi - lo;
        const Real e = std::floor(xmath::log10(d) + 0.001L);
        const Real s = xmath::pow(10.0L, e);
        step = 0.1L * s;
        for (Real c : candidates) {
            if (std::floor(d / (c * s)) >= 5) {
                step = c * s;
                break;
            }
        }
    }
    expo = int16_t(std::floor(xmath::log10(step) + 0.01L));
}

void label_width(Real v, int16_t expo, int16_t& width, int16_t& decimals) {
    decimals = int16_t(expo < 0 ? -expo : 0);
    const Real a = std::fabs(v);
    const int digits = a >= 1 ? int(std::floor(xmath::log10(a))) + 1 : 1;
    width = int16_t(digits + decimals + (v < 0 ? 1 : 0) + (decimals > 0 ? 1 : 0));
}

void axis_labels(Real& lo, Real& hi, int16_t& n, Labels& labels, bool& failed, bool& fixed) {
    if (lo > hi) std::swap(lo, hi);
    // A degenerate range is opened up.
    const Real m = std::max(0.00001L * std::max(std::fabs(lo), std::fabs(hi)), 1e-10L);
    if (hi - lo <= m) {
        lo -= m;
        hi += m;
    }
    Real step = 0;
    if (fixed) {
        if (n > 30) n = 30;
        if (n <= 0) n = 5;
        step = (hi - lo) / n;
    }
    const Real g = 0.01L * (hi - lo);
    lo -= g;
    hi += g;
    int16_t expo = 0;
    tick_step(lo, hi, step, expo, fixed);

    Real v = std::floor(lo / step + 0.5L) * step;
    if (v < lo) v += step;
    n = -1;
    failed = false;
    while (v <= hi && n < 30) {
        int16_t width = 0, decimals = 0;
        label_width(v, expo, width, decimals);
        const std::string text = width <= 12 ? fixed_text(v, width, decimals) : scientific_text(v);
        // The next ticks continue from the printed value.
        failed = !read_number(text, v);
        if (failed) break;
        ++n;
        labels[n] = text;
        v += step;
    }
}

namespace {

// A frame laid out: its colours, its plotting edges, the labels of both axes
// over their widened ranges and the map between them.
struct FrameLayout {
    int16_t cA, cB, cC;
    int16_t x1, x2, ytop, ybot;
    int16_t th;
    Labels x_labels, y_labels;
    int16_t nx, ny;
    Real t_lo, t_hi, y_lo, y_hi;
    FrameMap map;
    Real x0, y0;  // the first label of each axis, where the other axis' ticks meet
};

// The panel, its title box and its border (unless only the grid is asked
// for); the edges it leaves for the plotting area, below the title.
void draw_box_and_title(const PanelFrac& frac, uint32_t colors, const FrameOptions& o, FrameLayout& f) {
    using namespace platform;
    const bool box = o.layer != FrameLayer::grid;
    const int16_t W = get_max_x();
    int16_t H = int16_t(get_max_y() - plot_top);
    if (keybar_reserved) H = int16_t(H - keybar_height);
    const int16_t fill = field(colors, 0), frame_width = field(colors, 4), frame_style = field(colors, 5);
    const int16_t title_fill = field(colors, 6), title_pattern = field(colors, 7);

    f.x1 = to_pixel(W * frac.left);
    f.x2 = to_pixel(W * frac.right);
    f.ytop = int16_t(plot_top + to_pixel(H * frac.top));
    f.ybot = int16_t(plot_top + to_pixel(H * frac.bottom));

    set_fill_style(solid_fill, fill);
    if (box) bar(f.x1, f.ytop, f.x2, f.ybot);
    set_line_style(frame_style, 0, frame_width);

    int16_t th = 0;
    if (o.title_box) {
        set_fill_style(title_pattern, title_fill);
        if (box) bar(f.x1, f.ytop, f.x2, f.ybot);
        set_text_style(default_font, horiz_dir, 1);
        th = text_height("0");
        set_text_justify(center_text, center_text);
        set_color(f.cB);
        if (box) {
            // Inside the box's inner rectangle, a pixel clear of it.
            const int16_t cx = to_pixel(Real(f.x1 + f.x2) / 2);
            const std::string shown =
                fitted_title(o.title.substr(0, 255), o.title_cut, width_between(f.x1 + 4, f.x2 - 4, cx));
            out_text_xy(cx, int16_t(f.ytop + 5 + to_pixel(Real(th) / 2)), shown);
            rectangle(int16_t(f.x1 + 2), int16_t(f.ytop + 2), int16_t(f.x2 - 2), int16_t(f.ytop + 6 + th));
        }
    }
    set_color(f.cB);
    set_line_style(frame_style, 0, frame_width);
    if (o.frame && box) rectangle(f.x1, f.ytop, f.x2, f.ybot);
    if (o.title_box) f.ytop = int16_t(f.ytop + 6 + th);
}

// The labels of both axes and the margins they need: the y labels' width on
// the left (shared with the frames before when aligned), one or two rows of
// t labels at the bottom.
void lay_out_labels(const PlotRange& range, const FrameOptions& o, AxisState& axes, FrameLayout& f) {
    using namespace platform;
    set_text_style(default_font, horiz_dir, 1);
    f.th = text_height("0");

    bool failed = false;
    f.y_lo = range.y_min;
    f.y_hi = range.y_max;
    bool fixed = o.fixed_y;
    axis_labels(f.y_lo, f.y_hi, axes.ny, f.y_labels, failed, fixed);
    int16_t wy = 0;
    for (int i = 0; i <= axes.ny; ++i) wy = std::max(wy, text_width(f.y_labels[i]));
    f.x1 = int16_t(f.x1 + wy + 6);
    // Panels drawn later share the widest label margin seen so far.
    if (o.align && axes.left_edge > f.x1)
        f.x1 = axes.left_edge;
    else
        axes.left_edge = f.x1;
    f.x2 = int16_t(f.x2 - 3);

    f.t_lo = range.t_min;
    f.t_hi = range.t_max;
    fixed = o.fixed_x;
    axis_labels(f.t_lo, f.t_hi, axes.nx, f.x_labels, failed, fixed);
    int16_t wx = 0;
    for (int i = 0; i <= axes.nx; ++i) wx = std::max(wx, text_width(f.x_labels[i]));

    f.map = FrameMap{f.t_lo, f.t_hi, f.y_lo, f.y_hi, f.x1, f.x2, f.ybot, f.ytop};
    int dx = f.x2 - f.x1 + 1;
    if (axes.nx >= 1) {
        int16_t p0 = 0, p1 = 0, q = 0;
        f.map(label_value(f.x_labels[0]), f.y_lo, p0, q);
        f.map(label_value(f.x_labels[1]), f.y_lo, p1, q);
        dx = std::abs(p1 - p0);
    }
    f.ytop = int16_t(f.ytop + 3);
    if (!o.x_labels) {
        f.ybot = int16_t(f.ybot - 3);
    } else {
        f.ybot = int16_t(f.ybot - (f.th + 6));
        if (wx + 4 >= dx) f.ybot = int16_t(f.ybot - (f.th + 3));  // a second label row
    }
    f.map = FrameMap{f.t_lo, f.t_hi, f.y_lo, f.y_hi, f.x1, f.x2, f.ybot, f.ytop};
    f.nx = axes.nx;
    f.ny = axes.ny;
    f.x0 = f.nx >= 0 ? label_value(f.x_labels[0]) : f.t_lo;
    f.y0 = f.ny >= 0 ? label_value(f.y_labels[0]) : f.y_lo;
}

// The first grid line of each direction is solid, the others dotted.
void grid_line_style(const FrameLayout& f, int i) {
    platform::set_color(i == 0 ? f.cA : f.cC);
    platform::set_line_style(i == 0 ? platform::solid_ln : platform::dotted_ln, 0, platform::norm_width);
}

// Horizontal grid lines (or ticks) and the y labels that have room.
void draw_y_grid(const FrameLayout& f, bool across) {
    using namespace platform;
    int16_t px = 0, py = 0;
    int16_t last_label_row = 0;
    for (int i = 0; i <= f.ny; ++i) {
        f.map(f.x0, label_value(f.y_labels[i]), px, py);
        grid_line_style(f, i);
        if (across || i == 0)
            line(f.x1, py, f.x2, py);
        else
            line(f.x1, py, int16_t(px + 6), py);
        if (i == 0 || (2 * (py - f.ytop) >= f.th && last_label_row - py >= f.th)) {
            set_text_justify(right_text, center_text);
            set_color(f.cB);
            out_text_xy(int16_t(f.x1 - 3), py, f.y_labels[i]);
            last_label_row = py;
        }
    }
}

// Vertical grid lines (or ticks) and the t labels, in up to two rows.
void draw_x_grid(const FrameLayout& f, bool across, bool labels) {
    using namespace platform;
    int16_t px = 0, py = 0;
    int row_end[2] = {0, 0};
    for (int i = 0; i <= f.nx; ++i) {
        f.map(label_value(f.x_labels[i]), f.y0, px, py);
        grid_line_style(f, i);
        if (across || i == 0)
            line(px, f.ybot, px, f.ytop);
        else
            line(px, f.ybot, px, int16_t(py - 5));
        if (!labels) continue;
        set_text_justify(left_text, top_text);
        set_color(f.cB);
        const int w = text_width(f.x_labels[i]) + 3;
        for (int row = 0; row < 2; ++row) {
            if (row_end[row] <= px && px + w < f.x2) {
                const int16_t ly = int16_t(row == 0 ? f.ybot + 3 : f.ybot + f.th + 4);
                out_text_xy(int16_t(px + 2), ly, f.x_labels[i]);
                row_end[row] = px + w;
                break;
            }
        }
    }
}

// The axes through zero where the ranges hold it, with arrowheads, and
// their names where they have room.
void draw_axes(const FrameLayout& f, std::string_view x_name, std::string_view y_name) {
    using namespace platform;
    int16_t px = 0, py = 0;
    int16_t y0_row = 0;
    f.map(f.x0, f.y0, px, y0_row);
    set_color(f.cA);
    set_line_style(solid_ln, 0, axis_thickness);
    set_text_justify(left_text, top_text);
    int16_t c = 0, o = 0;
    if (f.t_lo * f.t_hi <= 0) {
        f.map(0, f.y0, px, py);
        line(px, f.ybot, px, f.ytop);
        move_to(px, f.ytop);
        line_rel(-3, 6);
        line_rel(6, 0);
        line_rel(-3, -6);
        c = px;
        o = 3;
    } else {
        f.map(f.x0, f.y0, c, py);
    }
    const int16_t name_row = int16_t(f.ytop + 3);
    if (f.x2 - (c + o) >= text_width(y_name) + 6) {
        out_text_xy(int16_t(c + o + 3), name_row, y_name);
    } else {
        set_text_justify(right_text, top_text);
        out_text_xy(int16_t(c - o - 3), name_row, y_name);
    }

    const int16_t nth = text_height(x_name);
    int16_t r = 0, j = bottom_text;
    if (f.y_lo * f.y_hi <= 0) {
        int16_t a = 0;
        const Real x_last = f.nx >= 0 ? label_value(f.x_labels[f.nx]) : f.t_hi;
        f.map(x_last, 0, px, a);
        line(f.x1, a, f.x2, a);
        move_to(f.x2, a);
        line_rel(-6, -3);
        line_rel(0, 6);
        line_rel(6, -3);
        if (f.ybot - (a + 3) - (nth + 4) >= 0) {
            r = int16_t(a + 5);
            j = top_text;
        } else if ((a - 3) - (f.ytop + 2) - (nth + 4) >= 0) {
            r = int16_t(a - 5);
        } else {
            r = y0_row;
        }
    } else {
        r = f.ybot - y0_row - (nth + 6) >= 0 ? int16_t(f.ybot - 4) : int16_t(y0_row - 2);
    }
    set_color(f.cA);
    set_text_justify(right_text, j);
    out_text_xy(int16_t(f.x2 - 2), r, x_name);
}

}  // namespace

void draw_plot_frame(const PanelFrac& frac, const PlotRange& range, uint32_t colors, const FrameOptions& options,
                     PlotArea& area, AxisState& axes) {
    FrameLayout f{};
    f.cA = field(colors, 2);
    f.cB = field(colors, 1);
    f.cC = field(colors, 3);
    draw_box_and_title(frac, colors, options, f);
    lay_out_labels(range, options, axes, f);
    if (options.layer != FrameLayer::box) {
        draw_y_grid(f, options.grid_h);
        draw_x_grid(f, options.grid_v, options.x_labels);
        draw_axes(f, options.x_name, options.y_name);
    }
    f.map(range.t_min, range.y_max, area.x1, area.y1);
    f.map(range.t_max, range.y_min, area.x2, area.y2);
}

void plot_curve(const PlotArea& area, const PlotRange& range, PointSource point, Real t_from, Real t_to, int16_t n,
                int16_t style, int16_t color, int16_t thickness, int16_t marks, int16_t mark_color) {
    using namespace platform;
    const Real dt = n > 0 ? (t_to - t_from) / n : 0;
    set_viewport(area.x1, area.y1, area.x2, area.y2, area.clip);
    set_color(color);
    set_line_style(style, 0, thickness);
    const int16_t w = int16_t(area.x2 - area.x1), h = int16_t(area.y2 - area.y1);
    const PixelMap map = pixel_map(range.t_min, range.t_max, range.y_min, range.y_max, 0, w, h, 0);
    // Short curves of few segments get black flanks so they stand out from the grid.
    const int16_t d = thickness == 1 ? 1 : 2;
    int16_t last_x = 0, last_y = 0;
    for (int i = 0; i <= std::max<int>(n, 0); ++i) {
        const Real t = t_from + i * dt;
        Real x = 0, y = 0;
        point(t, x, y, i == 0 || i == n);
        int16_t px = 0, py = 0;
        map_to_pixel(map, x, y, px, py);
        if (i == 0) {
            put_pixel(px, py, color);
        } else {
            if (n < 20) {
                set_color(0);
                set_line_style(solid_ln, 0, norm_width);
                line(int16_t(last_x + d), int16_t(last_y + d), int16_t(px + d), int16_t(py + d));
                line(int16_t(last_x - d), int16_t(last_y - d), int16_t(px - d), int16_t(py - d));
                set_color(color);
                set_line_style(style, 0, thickness);
            }
            line(last_x, last_y, px, py);
        }
        if (marks == 1) {
            set_color(mark_color);
            set_line_style(solid_ln, 0, norm_width);
            circle(px, py, 4);
            set_color(color);
            set_line_style(style, 0, thickness);
        }
        last_x = px;
        last_y = py;
    }
}

void plot_point(const PlotArea& area, const PlotRange& range, int16_t& px, int16_t& py, Real x, Real y, bool first,
                int16_t style, int16_t color, int16_t thickness) {
    using namespace platform;
    set_viewport(area.x1, area.y1, area.x2, area.y2, area.clip);
    set_color(color);
    set_line_style(style, 0, thickness);
    int16_t qx = 0, qy = 0;
    world_to_pixel(range.t_min, range.t_max, range.y_min, range.y_max, x, y, 0, int16_t(area.x2 - area.x1),
                   int16_t(area.y2 - area.y1), 0, qx, qy);
    int dist = 0;
    if (!first) {
        dist = std::max(std::abs(qx - px), std::abs(qy - py));
        if (dist > 3) line(px, py, qx, qy);
    }
    // Points within 3 pixels of the last drawn one are dropped.
    if (first || dist > 3) {
        px = qx;
        py = qy;
    }
}

}  // namespace graphics

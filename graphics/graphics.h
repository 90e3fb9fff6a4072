// The graphics layer: the VPorts viewport package, plot frames with axes and
// curves, the graphics start-up with the graphic key bars and the printer
// alarm, and the screen dump to the printer.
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

// ================================================================ VPorts

struct Viewport {
    int16_t x1, y1, x2, y2;  // inner area, absolute pixels
    int16_t w1, h1, half;
    int16_t oy1, oy2, ox1, ox2;
    int16_t cur_x, cur_y;
    int16_t bk_color, color;
    int16_t font, direction, char_size, horiz, vert;
    int16_t line_style;
    uint16_t line_pattern;
    int16_t thickness;
    int16_t fill_pattern, fill_color;
    bool saved, marked, temporary;
    void* image1;
    uint16_t size1;
    void* image2;
    uint16_t size2;
    Real wx_min, wy_min, wx_max, wy_max;
    Real x_scale, x_offset, y_scale, y_offset, length_scale;
    Real world_x, world_y, world_z;
    bool world_set;
    Viewport* prev;
    Viewport* next;
};

struct VPortColors {
    int16_t c[6];  // background, drawing, frame, title, footer, spare
};

extern bool vports_ready;
extern int16_t graph_driver, graph_mode;
extern int16_t max_x, max_y, screen_width, screen_height;
extern Viewport* first_viewport;
extern Viewport* last_viewport;
extern bool viewport_active, temporary_mode, tiling_allowed, overlap_found;
extern uint8_t printer_margin;
extern std::string printer_margin_text;
// The dump stores the printer's answer here after each byte, 0 for success. The end-of-page result
// replaces it only while it is still 0, so a failed last byte stays visible.
extern int16_t dump_result;

struct HeapDiagnostics {
    uint32_t failed_size, mem_avail, max_avail;
    int16_t viewport_count;
    uint32_t viewport_memory;
};
extern HeapDiagnostics heap_diagnostics;
extern std::string driver_path;  // the directory init_VPorts handed to the graphics library

void init_vports_package();  // program start: marks the package not started
void init_VPorts(int16_t driver, int16_t mode, std::string_view path);
void open_viewport(Viewport*& v, int16_t x, int16_t y, int16_t width, int16_t height, int8_t border,
                   std::string_view title, std::string_view footer);
void open_screen_viewport(Viewport*& v, int8_t border, std::string_view title, std::string_view footer);
void close_all_viewports();
void close_VPorts();
void get_vport_colors(VPortColors& c);
void set_vport_colors(const VPortColors& c);
void viewport_text(int16_t h, int16_t v, std::string_view s);
// The screen dump passes code 0 when the package is not ready and 10 for an unknown printer mode.
void vports_check(bool ok, int16_t code);  // returns only when ok
void set_printer_margin(uint8_t n);
// dump_screen switches to a full-screen viewport to read pixels and needs this call afterwards.
void activate_last_viewport();
void set_world_window(Real wx_min_, Real wy_min_, Real wx_max_, Real wy_max_);
int vports_heap_error(uint32_t size);

// ================================================================ screen dump

// Printer modes 0-6 (ESC/P bit image), 129-132 (PCL raster), 255 (BIOS print screen).
void dump_screen(uint8_t mode);
// Both maxima are inclusive and clamped to the framebuffer. Modes 0, 129 and 255 print a quarter
// turn. Esc or closing the window ends the page early; the quit request waits until the page is
// ended.
void dump_area(int16_t area_max_x, int16_t area_max_y, uint8_t mode);

// ================================================================ plot frames, axes, curves

struct PanelFrac {
    // Heights count down from plot_top and leave out a reserved key bar, so top is the smaller
    // number.
    Real left, right, bottom, top;
};
struct PlotArea {
    // Corners of the unwidened range: (t_min, y_max) and (t_max, y_min).
    int16_t x1, y1, x2, y2;
    bool clip;
};
using Labels = std::array<std::string, 31>;

// Eight 4-bit fields, the first in the lowest bits; the colour display's set packs to 0x010122F0.
extern uint32_t plot_colors;
extern int16_t axis_thickness;
extern int16_t plot_top;
extern int16_t keybar_height;
extern bool keybar_reserved;

// Reads textui::monochrome, so the display kind must be settled first.
void init_plot_style();
void draw_title_bar(std::string_view title, int16_t font, int16_t size, int16_t fill_pattern, int16_t fill_color,
                    int16_t frame_color, int16_t text_color, int16_t& bottom);
// py0 is the row of y_min: pass the lower edge first to make y grow upwards.
void world_to_pixel(Real t_min, Real t_max, Real y_min, Real y_max, Real x, Real y, int16_t px0, int16_t px1,
                    int16_t py0, int16_t py1, int16_t& px, int16_t& py);
// Unless given, step is the largest candidate that fits at least five times: a span of 1.02 gets
// 0.2 and expo -1.
void tick_step(Real lo, Real hi, Real& step, int16_t& expo, bool given);
// Counts sign and point too: -12.5 with expo -1 needs width 5, decimals 1.
void label_width(Real v, int16_t expo, int16_t& width, int16_t& decimals);
// Widens the range by 1% at each end. With fixed, n brings the wanted intervals; it returns the
// last label's index, -1 for none. Range 0 to 1 gives 0.0 to 1.0 and n = 5.
void axis_labels(Real& lo, Real& hi, int16_t& n, Labels& labels, bool& failed, bool& fixed);
// With align, left_edge carries the widest label margin from frame to frame.
void draw_plot_frame(bool grid_h, bool grid_v, bool no_x_labels, bool frame, const PanelFrac& frac,
                     const PlotRange& range, uint32_t colors, PlotArea& area, int16_t& nx, bool fixed_x, int16_t& ny,
                     bool fixed_y, bool align, int16_t& left_edge, bool title_box, std::string_view title,
                     std::string_view x_name, std::string_view y_name, int16_t mode);
// Evaluates n + 1 points, flagging the first and last to the source, and leaves the viewport on
// area. Below 20 segments, black flanks are added.
void plot_curve(const PlotArea& area, const PlotRange& range, PointSource point, Real t_from, Real t_to, int16_t n,
                int16_t style, int16_t color, int16_t thickness, int16_t marks, int16_t mark_color);
// px and py keep the last accepted point, so moves of up to 3 pixels add up until one is drawn.
// The first point is only stored.
void plot_point(const PlotArea& area, const PlotRange& range, int16_t& px, int16_t& py, Real x, Real y, bool first,
                int16_t style, int16_t color, int16_t thickness);

// ================================================================ graphics start-up, key bars, printer

extern bool graphics_active;
extern std::string driver_dir_fallback;
extern Viewport* screen_vp;
extern bool metrics_pending;
extern int16_t scr_max_x, scr_max_y;
extern int16_t half_char_w, half_char_h, char_w, char_h, line_h;
extern Real frac_high, frac_low;

// Program start: fixes driver_dir_fallback from the program's own path.
void init_driver_dir_fallback();
void init_driver_dir_fallback(std::string_view program_path);
void init_graphic_keybars();
void start_graphics();
void stop_graphics();
void set_graphics_background(int16_t c);
void show_graphic_keybar(int16_t n, bool save);
void print_screen(int16_t bar);
int16_t printer_status();
void printer_alarm(std::string_view text);

}  // namespace graphics

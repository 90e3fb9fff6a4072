// VPorts: the stack of viewports over the graphics library, their save-under
// pictures, the world window and the package's error report.
#pragma once

#include <cstdint>
#include <string_view>

namespace graphics {

using Real = long double;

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
void vports_check(bool ok, int16_t code);  // returns only when ok
void set_printer_margin(uint8_t n);
void activate_last_viewport();
void set_world_window(Real wx_min_, Real wy_min_, Real wx_max_, Real wy_max_);
int vports_heap_error(uint32_t size);

}  // namespace graphics

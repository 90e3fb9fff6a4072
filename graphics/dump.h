// The screen dump: the graphics screen, pixel by pixel, to the printer.
#pragma once

#include <cstdint>

namespace graphics {

// Printer modes 0-6 (ESC/P bit image), 129-132 (PCL raster), 255 (BIOS print screen).
void dump_screen(uint8_t mode);
void dump_area(int16_t area_max_x, int16_t area_max_y, uint8_t mode);

}  // namespace graphics

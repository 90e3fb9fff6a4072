// The two fonts, converted from the console fonts when the program is built.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace platform::detail {

extern const uint8_t text_font[256][text_font_height];  // 8x16, bit 7 leftmost
extern const uint8_t graphics_font[256][8];             // 8x8

}  // namespace platform::detail

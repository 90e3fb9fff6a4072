// The display as a picture of colour numbers, one per screen pixel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform::detail {

// Text: 640x400 in 8x16 cells, the blink bit shown as plain, no cursor.
// Graphics: the framebuffer as it is.
void render_display(const Display& d, std::vector<uint8_t>& out, int& width, int& height);

// UTF-8 of one code point.
void append_utf8(std::string& out, char32_t c);

}  // namespace platform::detail

// What the pieces of the platform tell each other; nothing above the platform
// includes this.
#pragma once

#include <cstdint>

namespace platform::detail {

// graph.cpp: the graphics library's framebuffer.
bool graph_is_on();
int graph_width();
int graph_height();
const uint8_t* graph_pixels();
int graph_key_bar_rows();
void graph_reset();  // back to the state of a fresh program

// The text screen after the graphics library closed: the start text mode
// again, screen cleared, as a real mode switch leaves it.
void text_mode_after_graphics();

// Asks the backend to show the display now (drawing finished, or about to wait).
void present_now();

}  // namespace platform::detail

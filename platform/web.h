// What only the web backend has: the page offers every screen dump for
// download, as the printer's bytes and as the picture of the printed page,
// and makes links to the screen it shows.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace platform {

// Offers one dump's printer bytes and, unless png is empty, the PNG picture
// of the page they print.
void offer_printout(std::span<const uint8_t> printed, std::span<const uint8_t> png);

// The key script that leads from the title to the screen shown now, for the
// page's links to a screen.
using ScreenKeys = std::string (*)();
void set_screen_keys(ScreenKeys keys);

}  // namespace platform

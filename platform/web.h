// What only the web backend has: the page offers every screen dump for
// download, as the printer's bytes and as the picture of the printed page.
#pragma once

#include <cstdint>
#include <span>

namespace platform {

// Offers one dump's printer bytes and, unless png is empty, the PNG picture
// of the page they print.
void offer_printout(std::span<const uint8_t> printed, std::span<const uint8_t> png);

}  // namespace platform

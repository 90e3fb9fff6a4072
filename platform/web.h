// What only the web backend has: the page offers every screen dump for
// download, as the printer's bytes and as the picture of the printed page.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// Makes the PNG picture of the page that the printer bytes of one dump
// print; false when they print none.
using PagePicture = bool (*)(const std::vector<uint8_t>& printed, std::vector<uint8_t>& png);
void set_page_picture(PagePicture picture);

}  // namespace platform

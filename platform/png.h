// A small PNG writer for pictures of colour numbers in the 16-colour palette.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Pixels per metre across and down, stored in the file when given.
struct PngDensity {
    uint32_t x_per_m = 0, y_per_m = 0;
};

// indices: width*height colour numbers 0..15, row by row. The file's bytes
// collect in png; false (with the reason in error) when there is no picture.
bool png_bytes(int width, int height, const uint8_t* indices, std::vector<uint8_t>& png, std::string& error,
               PngDensity density = {});

// The same picture as a file. False when the file cannot be written (with
// the reason in error); the file appears whole or not at all.
bool write_png(const std::string& path, int width, int height, const uint8_t* indices);
bool write_png(const std::string& path, int width, int height, const uint8_t* indices, std::string& error,
               PngDensity density = {});

}  // namespace platform

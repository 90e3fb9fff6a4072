// veldano-print: turns the printer byte stream of a screen dump into the page
// a printer would give, as a PNG, for users without a dot-matrix printer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace print_preview {

constexpr int usage_error = 2;
// The page may not grow past this; a dump of the largest screen needs far less.
constexpr int max_page_width = 4096;
constexpr int max_page_height = 8192;
// A character cell (a margin space, a PCL column, a letter of text) is 8 dots wide.
constexpr int cell_width = 8;

struct Page {
    int width = 0, height = 0;
    std::vector<uint8_t> dots;  // width*height, row by row; 1 where a dot is printed
    bool dot(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && dots[size_t(y) * width + x] != 0;
    }
};

// Decodes the ESC/P bit-image lines and PCL raster rows of a stream into a
// page, one printed dot per pixel. Returns false with a one-line message on
// malformed or truncated input.
bool decode(const std::vector<uint8_t>& stream, Page& page, std::string& error);

// Black dots on white paper.
bool write_png(const std::string& path, const Page& page, std::string& error);

// The whole program on its arguments (argv[0] is the program name); returns
// the exit code.
int run_print(int argc, const char* const* argv, std::FILE* err);

}  // namespace print_preview

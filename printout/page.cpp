// A page as the paper shows it: stood up again, placed on its sheet, or as
// a PNG picture; a whole stream as the PDF for the print queue.
#include "printout/printout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/png.h"

namespace printout {

Page upright(const Page& page) {
    if (!page.turned) return page;
    // The dump printed the screen's right edge first, its top row at the left
    // of the paper: a quarter turn clockwise stands it up again.
    Page up;
    up.width = page.height;
    up.height = page.width;
    up.dpi_x = page.dpi_y;
    up.dpi_y = page.dpi_x;
    up.dots.assign(page.dots.size(), 0);
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            up.dots[size_t(x) * up.width + size_t(up.width - 1 - y)] = page.dots[size_t(y) * page.width + x];
    // The margin lay left of the picture; now it lies above it.
    up.picture_top = page.picture_left;
    return up;
}

Placement place_on_sheet(const Page& page, Paper paper) {
    // clang-format off
    // paper           width pt   height pt (portrait)
    constexpr double a4[2]     = {595.2756, 841.8898};
    constexpr double letter[2] = {612,      792};
    // clang-format on
    constexpr double margin_pt = 18;  // what most printers cannot reach
    const double* sheet = paper == Paper::letter ? letter : a4;
    const int left = std::clamp(page.picture_left, 0, std::max(page.width - 1, 0));
    const int top = std::clamp(page.picture_top, 0, std::max(page.height - 1, 0));
    const double w = std::max(page.width - left, 1) * 72.0 / std::max(page.dpi_x, 1);
    const double h = std::max(page.height - top, 1) * 72.0 / std::max(page.dpi_y, 1);
    auto fit = [&](double sw, double sh) {
        return std::min({1.0, (sw - 2 * margin_pt) / w, (sh - 2 * margin_pt) / h});
    };
    Placement p{sheet[0], sheet[1], 0, 0, w, h};
    if (fit(sheet[0], sheet[1]) < 1 && fit(sheet[1], sheet[0]) > fit(sheet[0], sheet[1]))
        std::swap(p.sheet_width, p.sheet_height);
    const double scale = fit(p.sheet_width, p.sheet_height);
    p.width = w * scale;
    p.height = h * scale;
    p.x = (p.sheet_width - p.width) / 2;
    p.y = (p.sheet_height - p.height) / 2;
    return p;
}

bool page_png(const Page& page, std::vector<uint8_t>& png, std::string& error) {
    // Paper white and ink black, from the 16-colour palette.
    constexpr uint8_t paper = 15, ink = 0;
    constexpr double metres_per_inch = 0.0254;
    std::vector<uint8_t> indices(page.dots.size());
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = page.dots[i] ? ink : paper;
    const platform::PngDensity density{uint32_t(std::lround(page.dpi_x / metres_per_inch)),
                                       uint32_t(std::lround(page.dpi_y / metres_per_inch))};
    return platform::png_bytes(page.width, page.height, indices.data(), png, error, density);
}

bool stream_to_pdf(std::span<const uint8_t> stream, std::vector<uint8_t>& pdf, std::string& error) {
    PdfWriter w;
    if (!pdf_begin(w, Paper::a4, pdf, error)) return false;
    const bool read = read_stream(
        stream, [&](const Page& page, std::string& why) { return pdf_page(w, page, why); }, error);
    if (read && w.pages == 0) error = "no page printed";
    return pdf_end(w, error) && read && w.pages > 0;
}

}  // namespace printout

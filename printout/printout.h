// The printed page: the printer byte stream of screen dumps read back into
// the pages a printer would give, each as a PNG picture or as a sheet of a
// PDF. The lp: printer, the web page's downloads and veldano-print use it.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace printout {

// A page may not grow past this; a dump of the largest screen needs far less.
constexpr int max_page_width = 4096;
constexpr int max_page_height = 8192;
constexpr int max_pages = 4096;
// A character cell (a margin space, a PCL column, a letter of text) is 8 dots wide.
constexpr int cell_width = 8;

struct Page {
    int width = 0, height = 0;
    std::vector<uint8_t> dots;  // width*height, row by row; 1 where a dot is printed
    // The dot density the page was printed at, from its first graphics command.
    int dpi_x = 80, dpi_y = 72;
    // The columns left of the picture (the margin the head moved over first),
    // and the rows above it once a turned page is stood up.
    int picture_left = 0, picture_top = 0;
    // Printed a quarter turn from the screen (ESC/P density 0, PCL at 75 dpi).
    bool turned = false;
    bool dot(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && dots[size_t(y) * width + x] != 0;
    }
};

// Receives each complete page in order; false (with a message) stops the reading.
using PageSink = std::function<bool(const Page& page, std::string& error)>;

// A page's area grows only with what is printed on it: at most this many
// dots for each byte of the page, beyond a small sheet that any page may fill.
constexpr int64_t dots_per_page_byte = 256;
constexpr int64_t free_page_dots = 512 * 512;

struct StreamReading {
    int max_pages = printout::max_pages;  // a stream of more pages is refused
    // Out: one line, "page N: cut off at byte B", for each dump that was cut
    // short and followed by another (a killed program, a full disk); the
    // reading goes on with the next dump.
    std::vector<std::string> cuts;
};

// Reads a printer stream: ESC/P bit-image lines, text, PCL raster rows. A page
// begins at each dump's start (ESC 3, ESC * t) and at a form feed. Every
// complete page goes to sink. A dump cut short by the next one (the first
// bytes of a dump inside another's line) ends its page there; the reading
// takes up the next dump at the start from which it decodes whole, and notes
// the cut in reading->cuts, or without reading fails with that line.
// Returns false with a one-line message when the stream is empty, malformed
// or cut off at its end; the pages before the bad one have been handed over
// by then.
bool read_stream(std::span<const uint8_t> stream, const PageSink& sink, std::string& error,
                 StreamReading* reading = nullptr);

// The first page of a stream that must be sound as a whole.
bool decode(std::span<const uint8_t> stream, Page& page, std::string& error);

// The page as the screen stood: a turned page a quarter turn back.
Page upright(const Page& page);

// The page's PNG file in memory: black dots on white paper, with the page's
// dot density stored (pHYs).
bool page_png(const Page& page, std::vector<uint8_t>& png, std::string& error);

enum class Paper { a4, letter };

// Where a page's picture lies on its sheet, in points (1/72 inch) from the
// sheet's top left: at its real size for its dot density, centred, shrunk
// only where it would not fit; the sheet lies landscape only for a picture
// that fits no other way.
struct Placement {
    double sheet_width, sheet_height;
    double x, y, width, height;
};
Placement place_on_sheet(const Page& page, Paper paper);

// A PDF of one sheet per page, each picture placed by place_on_sheet. The
// bytes collect in out.
struct PdfWriter {
    void* surface = nullptr;  // the PDF being written; opaque to callers
    Paper paper = Paper::a4;
    int pages = 0;
};
// False when this build has no PDF support.
bool pdf_begin(PdfWriter& w, Paper paper, std::vector<uint8_t>& out, std::string& error);
bool pdf_page(PdfWriter& w, const Page& page, std::string& error);
bool pdf_end(PdfWriter& w, std::string& error);  // also frees a writer left half done

namespace detail {
// For the tests: PDFs are drawn with this library instead of cairo (nullptr:
// cairo again), so that a missing library or function can be shown.
void use_cairo_library(const char* soname);
}  // namespace detail

// A whole printer stream as a PDF on A4, the pages as printed: what the lp:
// printer hands to the print queue. False with the reason in error on a bad
// stream, or when no PDF can be made.
bool stream_to_pdf(std::span<const uint8_t> stream, std::vector<uint8_t>& pdf, std::string& error);

}  // namespace printout

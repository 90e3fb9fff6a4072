// The pages as a PDF of paper sheets, drawn with cairo: each page's picture
// at the size its dot density gives it, sharp, in the middle of its sheet.
#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>

#include "platform/shared_library.h"
#include "printout/printout.h"

namespace printout {
namespace {

// The program is not linked with cairo: the first PDF opens it, so that a
// run that prints none never loads it.
constexpr const char* cairo_soname = "libcairo.so.2";

// clang-format off
#define VELDANO_CAIRO_FUNCTIONS(X)                                                                          \
    X(cairo_pdf_surface_create_for_stream) X(cairo_pdf_surface_set_metadata) X(cairo_pdf_surface_set_size)  \
    X(cairo_image_surface_create)   X(cairo_image_surface_get_data)   X(cairo_image_surface_get_stride)     \
    X(cairo_image_surface_get_width) X(cairo_image_surface_get_height)                                      \
    X(cairo_surface_status)         X(cairo_surface_flush)            X(cairo_surface_mark_dirty)           \
    X(cairo_surface_finish)         X(cairo_surface_destroy)          X(cairo_status_to_string)             \
    X(cairo_create)                 X(cairo_destroy)                  X(cairo_status)                       \
    X(cairo_translate)              X(cairo_scale)                    X(cairo_set_source_surface)           \
    X(cairo_get_source)             X(cairo_pattern_set_filter)       X(cairo_paint)                        \
    X(cairo_show_page)
// clang-format on

// cairo's functions, one pointer each of the type of cairo's own declaration;
// the library stays loaded for the rest of the run.
struct CairoLibrary {
// NOLINTNEXTLINE(bugprone-macro-parentheses): the argument is the member's name
#define VELDANO_CAIRO_POINTER(name) decltype(&::name) name;
    // Each member bears the name of the function it points to, so the `::` is needed to reach
    // cairo's declaration and not the member itself.
    VELDANO_CAIRO_FUNCTIONS(VELDANO_CAIRO_POINTER)
#undef VELDANO_CAIRO_POINTER
    const char* soname;  // nullptr: cairo's own
    // Set only once every listed function has been found; until then no pointer above may be
    // called.
    bool loaded;
};
constinit CairoLibrary cairo{};

// Runs before any other use of the pointers: pdf_begin calls it, and pdf_page and pdf_end go on
// only with a surface that pdf_begin made.
bool load_cairo(std::string& error) {
    if (cairo.loaded) return true;
    const char* soname = cairo.soname ? cairo.soname : cairo_soname;
    cairo.loaded = platform::open_functions(soname, error, [&](void* handle) {
        bool all = true;
// The && chain stops at the first function not found, so no later lookup runs after a failure.
#define VELDANO_TAKE_CAIRO(name) all = all && platform::take_function(handle, soname, #name, cairo.name, error);
        VELDANO_CAIRO_FUNCTIONS(VELDANO_TAKE_CAIRO)
#undef VELDANO_TAKE_CAIRO
        return all;
    });
    return cairo.loaded;
}

// cairo hands over the file piece by piece, up to cairo_surface_finish. The closure is the
// caller's out vector, which must therefore live until pdf_end.
cairo_status_t collect(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

cairo_surface_t* surface_of(const PdfWriter& w) { return static_cast<cairo_surface_t*>(w.surface); }

// White paper with black dots, the picture only (no margin).
cairo_surface_t* picture_image(const Page& page) {
    // The same margin cut as in place_on_sheet, so that image and placement cover the same dots: a
    // page 640 wide with picture_left 40 gives 600 columns, 40 to 639. Width and height must be at
    // least 1, or clamp's bounds cross.
    const int left = std::clamp(page.picture_left, 0, page.width - 1);
    const int top = std::clamp(page.picture_top, 0, page.height - 1);
    const int w = page.width - left, h = page.height - top;
    cairo_surface_t* img = cairo.cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    // cairo reports failure by a surface in an error state; the caller checks the status again and
    // destroys it either way.
    if (cairo.cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) return img;
    cairo.cairo_surface_flush(img);
    unsigned char* data = cairo.cairo_image_surface_get_data(img);
    // The stride counts bytes and may exceed 4 * w, so the row's offset is added before the cast
    // to 32-bit pixels.
    const int stride = cairo.cairo_image_surface_get_stride(img);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < w; ++x) row[x] = page.dot(left + x, top + y) ? 0x000000u : 0xFFFFFFu;
    }
    cairo.cairo_surface_mark_dirty(img);
    return img;
}

}  // namespace

bool pdf_begin(PdfWriter& w, Paper paper, std::vector<uint8_t>& out, std::string& error) {
    // Overwrites the writer without freeing its surface: a PDF under way in w has to go through
    // pdf_end first.
    w = PdfWriter{};
    w.paper = paper;
    out.clear();
    if (!load_cairo(error)) {
        error = "no PDF: " + error;
        return false;
    }
    // cairo wants a sheet size at creation. A single dot fits upright, so this gives the portrait
    // sheet; pdf_page sets each page's own size before drawing.
    const Placement first = place_on_sheet(Page{.width = 1, .height = 1, .dots = {0}}, paper);
    cairo_surface_t* s =
        cairo.cairo_pdf_surface_create_for_stream(collect, &out, first.sheet_width, first.sheet_height);
    if (cairo.cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot start the PDF: ") + cairo.cairo_status_to_string(cairo.cairo_surface_status(s));
        cairo.cairo_surface_destroy(s);
        return false;
    }
    cairo.cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_CREATOR, "veldano-print");
    w.surface = s;
    return true;
}

bool pdf_page(PdfWriter& w, const Page& page, std::string& error) {
    cairo_surface_t* s = surface_of(w);
    if (!s) return (error = "no PDF under way"), false;
    cairo_surface_t* img = picture_image(page);
    if (cairo.cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
        cairo.cairo_surface_destroy(img);
        return (error = "page " + std::to_string(w.pages + 1) + ": out of memory"), false;
    }
    const Placement at = place_on_sheet(page, w.paper);
    cairo.cairo_pdf_surface_set_size(s, at.sheet_width, at.sheet_height);
    // A new context for each page, so that the last page's shift and scale do not carry over.
    cairo_t* cr = cairo.cairo_create(s);
    cairo.cairo_translate(cr, at.x, at.y);
    // After the shift, which thus stays in points. 600 dots at 80 dpi are 540 pt wide, a scale of
    // 0.9, starting at (595.2756 - 540) / 2 = 27.6378 pt on A4.
    cairo.cairo_scale(cr, at.width / cairo.cairo_image_surface_get_width(img),
                      at.height / cairo.cairo_image_surface_get_height(img));
    cairo.cairo_set_source_surface(cr, img, 0, 0);
    // Each dot a sharp square: a viewer must not smooth the picture.
    cairo.cairo_pattern_set_filter(cairo.cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo.cairo_paint(cr);
    cairo.cairo_show_page(cr);
    // A context keeps its first error, so one check covers all the drawing calls above; it must be
    // read before the context is destroyed.
    const cairo_status_t status = cairo.cairo_status(cr);
    cairo.cairo_destroy(cr);
    cairo.cairo_surface_destroy(img);
    if (status != CAIRO_STATUS_SUCCESS)
        return (error = std::string("cannot draw the PDF page: ") + cairo.cairo_status_to_string(status)), false;
    ++w.pages;
    return true;
}

bool pdf_end(PdfWriter& w, std::string& error) {
    cairo_surface_t* s = surface_of(w);
    if (!s) return true;
    // Finishing writes the rest of the file through collect: out is a complete PDF only after
    // this, and write errors show in the status read next.
    cairo.cairo_surface_finish(s);
    const cairo_status_t status = cairo.cairo_surface_status(s);
    cairo.cairo_surface_destroy(s);
    w.surface = nullptr;
    if (status != CAIRO_STATUS_SUCCESS)
        return (error = std::string("cannot finish the PDF: ") + cairo.cairo_status_to_string(status)), false;
    return true;
}

// Clears the pointers as well, so the next pdf_begin loads afresh. Call it only between PDFs; the
// name is kept as a pointer and must stay valid until that load.
void detail::use_cairo_library(const char* soname) {
    cairo = CairoLibrary{};
    cairo.soname = soname;
}

}  // namespace printout

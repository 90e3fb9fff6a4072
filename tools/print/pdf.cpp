// The pages as a PDF of paper sheets, drawn with cairo: each page's picture
// at the size its dot density gives it, sharp, in the middle of its sheet.
#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>

#include "tools/print/print_preview.h"

namespace print_preview {
namespace {

// Cairo calls this with successive pieces of the PDF, and the bytes are appended to the vector
// that pdf_begin passes as closure. That vector must outlive the surface, because more bytes can
// arrive up to pdf_end.
cairo_status_t collect(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

cairo_surface_t* surface_of(const PdfWriter& w) { return static_cast<cairo_surface_t*>(w.surface); }

// White paper with black dots, the picture only (no margin).
cairo_surface_t* picture_image(const Page& page) {
    // std::clamp needs a page at least 1 dot wide and high. The limits keep at least one column
    // and one row: with width 640 and picture_left 700, left becomes 639 and the image is 1 dot
    // wide.
    const int left = std::clamp(page.picture_left, 0, page.width - 1);
    const int top = std::clamp(page.picture_top, 0, page.height - 1);
    const int w = page.width - left, h = page.height - top;
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) return img;
    cairo_surface_flush(img);
    unsigned char* data = cairo_image_surface_get_data(img);
    // The stride counts bytes and may exceed w * 4, so a row is found by its byte offset before
    // the cast to 32-bit pixels.
    const int stride = cairo_image_surface_get_stride(img);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < w; ++x) row[x] = page.dot(left + x, top + y) ? 0x000000u : 0xFFFFFFu;
    }
    // Direct pixel writes must stand between the flush above and this call, or cairo may draw from
    // stale contents.
    cairo_surface_mark_dirty(img);
    return img;
}

}  // namespace

bool pdf_begin(PdfWriter& w, Paper paper, std::vector<uint8_t>& out, std::string& error) {
    w = PdfWriter{};
    w.paper = paper;
    out.clear();
    // The surface needs a sheet size before there is a page, so a page of one dot serves to ask
    // for it; pdf_page sets the size again from its own placement.
    const Placement first = place_on_sheet(Page{.width = 1, .height = 1, .dots = {0}}, paper);
    cairo_surface_t* s = cairo_pdf_surface_create_for_stream(collect, &out, first.sheet_width, first.sheet_height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot start the PDF: ") + cairo_status_to_string(cairo_surface_status(s));
        cairo_surface_destroy(s);
        return false;
    }
    cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_CREATOR, "veldano-print");
    w.surface = s;
    return true;
}

bool pdf_page(PdfWriter& w, const Page& page, std::string& error) {
    cairo_surface_t* s = surface_of(w);
    if (!s) return (error = "no PDF under way"), false;
    cairo_surface_t* img = picture_image(page);
    if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(img);
        return (error = "page " + std::to_string(w.pages + 1) + ": out of memory"), false;
    }
    const Placement at = place_on_sheet(page, w.paper);
    cairo_pdf_surface_set_size(s, at.sheet_width, at.sheet_height);
    cairo_t* cr = cairo_create(s);
    cairo_translate(cr, at.x, at.y);
    cairo_scale(cr, at.width / cairo_image_surface_get_width(img), at.height / cairo_image_surface_get_height(img));
    cairo_set_source_surface(cr, img, 0, 0);
    // Each dot a sharp square: a viewer must not smooth the picture.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_show_page(cr);
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(img);
    if (status != CAIRO_STATUS_SUCCESS)
        return (error = std::string("cannot draw the PDF page: ") + cairo_status_to_string(status)), false;
    ++w.pages;
    return true;
}

bool pdf_end(PdfWriter& w, std::string& error) {
    cairo_surface_t* s = surface_of(w);
    if (!s) return true;
    // Finishing pushes the rest of the file through collect, so the vector holds a complete PDF
    // after this step and not before. The status has to be read before the surface is destroyed.
    cairo_surface_finish(s);
    const cairo_status_t status = cairo_surface_status(s);
    cairo_surface_destroy(s);
    // With null here a second call returns true at once, and pdf_page answers that no PDF is under
    // way.
    w.surface = nullptr;
    if (status != CAIRO_STATUS_SUCCESS)
        return (error = std::string("cannot finish the PDF: ") + cairo_status_to_string(status)), false;
    return true;
}

}  // namespace print_preview

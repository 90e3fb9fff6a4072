// A build without cairo writes no PDF: veldano-print says so, and an lp:
// printer is never ready.
#include "tools/print/print_preview.h"

namespace print_preview {

bool pdf_begin(PdfWriter& w, Paper, std::vector<uint8_t>&, std::string& error) {
    w = PdfWriter{};
    error = "this build writes no PDF (built without cairo)";
    return false;
}

bool pdf_page(PdfWriter&, const Page&, std::string& error) {
    error = "this build writes no PDF (built without cairo)";
    return false;
}

bool pdf_end(PdfWriter&, std::string&) { return true; }

void detail::use_cairo_library(const char*) {}

}  // namespace print_preview

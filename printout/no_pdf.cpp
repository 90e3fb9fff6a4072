// A build without cairo writes no PDF: veldano-print says so, and every
// page for an lp: printer fails.
#include "printout/printout.h"

namespace printout {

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

}  // namespace printout

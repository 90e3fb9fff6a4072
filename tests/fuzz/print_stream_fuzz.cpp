// veldano-print's reader on any printer stream: every page it hands over is
// within its bounds and whole, and a refused stream says why in one line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/print/print_preview.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> stream(data, data + size);
    int pages = 0;
    auto sink = [&pages](const print_preview::Page& page, std::string&) {
        if (page.width < 0 || page.height < 0 || page.width > print_preview::max_page_width ||
            page.height > print_preview::max_page_height ||
            page.dots.size() != size_t(page.width) * size_t(page.height))
            std::abort();
        const print_preview::Page stood = print_preview::upright(page);
        if (stood.dots.size() != page.dots.size()) std::abort();
        ++pages;
        return true;
    };
    std::string error;
    if (!print_preview::read_stream(stream, sink, error)) {
        if (error.empty() || error.find('\n') != std::string::npos) std::abort();
    }
    if (pages > print_preview::max_pages) std::abort();
    return 0;
}

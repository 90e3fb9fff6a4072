// The printer-stream reader on any stream: every page it hands over is
// within its bounds and whole, and a refused stream says why in one line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "printout/printout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> stream(data, data + size);
    int pages = 0;
    auto sink = [&pages](const printout::Page& page, std::string&) {
        if (page.width < 0 || page.height < 0 || page.width > printout::max_page_width ||
            page.height > printout::max_page_height || page.dots.size() != size_t(page.width) * size_t(page.height))
            std::abort();
        const printout::Page stood = printout::upright(page);
        if (stood.dots.size() != page.dots.size()) std::abort();
        ++pages;
        return true;
    };
    std::string error;
    if (!printout::read_stream(stream, sink, error)) {
        if (error.empty() || error.find('\n') != std::string::npos) std::abort();
    }
    if (pages > printout::max_pages) std::abort();
    return 0;
}

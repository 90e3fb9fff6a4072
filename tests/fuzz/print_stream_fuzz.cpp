// The printer-stream reader on any stream: every page it hands over is
// within its bounds and whole, a refused stream says why in one line, and so
// does each dump it found cut short.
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
    printout::StreamReading reading;
    reading.max_pages = 64;
    if (!printout::read_stream(stream, sink, error, &reading)) {
        if (error.empty() || error.find('\n') != std::string::npos) std::abort();
    }
    if (pages > reading.max_pages) std::abort();
    // Each cut dump is one line of its own, and a page that came before it.
    for (const std::string& cut : reading.cuts)
        if (cut.rfind("page ", 0) != 0 || cut.find('\n') != std::string::npos) std::abort();
    return 0;
}

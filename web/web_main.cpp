// The program in the browser page: the desktop program, and for each screen
// dump the picture of the printed page, made by veldano-print's own code.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/web.h"
#include "shell/shell.h"
#include "tools/print/print_preview.h"

namespace {

constexpr const char* picture_file = "/veldano-page.png";

bool page_picture(const std::vector<uint8_t>& printed, std::vector<uint8_t>& png) {
    print_preview::Page page;
    std::string error;
    if (!print_preview::decode(printed, page, error) || !print_preview::write_png(picture_file, page, error))
        return false;
    FILE* f = std::fopen(picture_file, "rb");
    if (!f) return false;
    std::fseek(f, 0, SEEK_END);
    png.resize(size_t(std::ftell(f)));
    std::fseek(f, 0, SEEK_SET);
    const bool read = std::fread(png.data(), 1, png.size(), f) == png.size();
    std::fclose(f);
    std::remove(picture_file);
    return read;
}

}  // namespace

int main(int argc, char** argv) {
    platform::set_page_picture(page_picture);
    // A main that was suspended at a key wait does not reach exit by returning.
    std::exit(shell::run(argc, argv));
}

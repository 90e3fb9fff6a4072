// The program in the browser page: the desktop program, and for each screen
// dump the picture of the printed page, as veldano-print draws it.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/web.h"
#include "printout/printout.h"
#include "shell/shell.h"

namespace {

bool page_picture(const std::vector<uint8_t>& printed, std::vector<uint8_t>& png) {
    printout::Page page;
    std::string error;
    return printout::decode(printed, page, error) && printout::page_png(page, png, error);
}

}  // namespace

int main(int argc, char** argv) {
    platform::set_page_picture(page_picture);
    // A main that was suspended at a key wait does not reach exit by returning.
    std::exit(shell::run(argc, argv));
}

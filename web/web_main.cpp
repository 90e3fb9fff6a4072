// The program in the browser page: the desktop program, and for each screen
// dump its printer bytes and the picture of the printed page, as
// veldano-print draws it, offered for download; the page's links to a
// screen take the shell's key script.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/web.h"
#include "printout/printout.h"
#include "shell/shell.h"

namespace {

bool offer_page(const platform::PrintedPage& page, std::string& error) {
    printout::Page printed;
    std::vector<uint8_t> png;
    // Bytes that print no page are still offered, without a picture.
    if (!printout::decode(page.bytes, printed, error) || !printout::page_png(printed, png, error)) png.clear();
    platform::offer_printout(page.bytes, png);
    error.clear();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    platform::set_screen_keys(shell::screen_keys);
    // A main that was suspended at a key wait does not reach exit by returning.
    std::exit(shell::run(argc, argv, offer_page));
}

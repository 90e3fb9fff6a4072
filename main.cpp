#include <cstdlib>

#include "shell/shell.h"

int main(int argc, char** argv) {
    const int code = shell::run(argc, argv);
#ifdef __EMSCRIPTEN__
    // A main that was suspended at a key wait does not reach exit by returning.
    std::exit(code);
#endif
    return code;
}

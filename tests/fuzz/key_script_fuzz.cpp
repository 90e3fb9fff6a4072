// The --keys script parser on any bytes: it takes a script or refuses it
// with one line, and never reads past it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string script(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (!platform::parse_key_script(script, error)) {
        // stderr gets the message as one line
        if (error.empty() || error.find('\n') != std::string::npos) std::abort();
    } else if (!error.empty()) {
        std::abort();
    }
    return 0;
}

// The key script of --keys, read once into steps: the headless backend plays
// it at its virtual waits, the web backend at the page's (a link's ?keys=).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::detail {

struct ScriptKey {
    uint8_t ch, scan;
    int col = 0, row = 0;  // a click's cell (scan_click)
};

// One step of the script: a snapshot, or a burst of keys, possibly held
// back until the program has polled hold_polls times.
struct ScriptStep {
    bool snap;
    std::vector<ScriptKey> keys;
    int hold_polls;      // 0: delivered at a blocking read only
    bool close = false;  // the window's close button instead of keys
    // 1 a picture of the screen, 2 in the paper style, 3 the screen's numbers,
    // at the next wait (as snap)
    int picture = 0;
};

// False with the one-line message for a bad script.
bool parse_key_script(std::string_view script, std::vector<ScriptStep>& steps, std::string& error);

}  // namespace platform::detail

// What a key press becomes on the emulated PC, shared by the backends that
// translate the keys of a real keyboard: the SDL window and the browser page.
#pragma once

#include <cstdint>

namespace platform::detail {

struct KeyAction {
    enum Kind : uint8_t { none, key, toggle_fullscreen, picture, paper_picture, numbers };
    Kind kind = none;
    uint8_t ch = 0;    // 0 for an extended key
    uint8_t scan = 0;  // PC scan code
    // The text input that follows this press is dropped: Alt+letter must
    // arrive as the extended key only.
    bool drop_text = false;
};

// clang-format off
// PC scan codes of the letters A..Z, for Alt+letter
constexpr uint8_t alt_letter_scan[26] = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // A B C D E F G H I J K L M
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // N O P Q R S T U V W X Y Z
};
// clang-format on

}  // namespace platform::detail

// The browser page's keyboard: DOM key events as the PC BIOS reports them.
// `key` follows the keyboard layout (and Num Lock: the keypad without it
// reports the arrows); `code` names the place of the key on a US keyboard.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/detail/pc_keys.h"

namespace platform::detail {

// clang-format off
struct DomKey {
    std::string_view key;
    uint8_t ch;    // 0 for an extended key
    uint8_t scan;  // PC scan code
};
// DOM key        ch  scan
constexpr DomKey dom_keys[] = {
    {"Escape",     27,   1}, {"Backspace",   8,  14},
    {"ArrowUp",     0,  72}, {"ArrowDown",   0,  80}, {"ArrowLeft",   0,  75}, {"ArrowRight",  0,  77},
    {"PageUp",      0,  73}, {"PageDown",    0,  81}, {"Home",        0,  71}, {"End",         0,  79},
    {"Insert",      0,  82}, {"Delete",      0,  83},
    {"F1",          0,  59}, {"F2",          0,  60}, {"F3",          0,  61}, {"F4",          0,  62},
    {"F5",          0,  63}, {"F6",          0,  64}, {"F7",          0,  65}, {"F8",          0,  66},
    {"F9",          0,  67}, {"F10",         0,  68},
};
// clang-format on

// The letter a key stands for: the layout's letter where there is one, else
// the letter printed at that place of a US keyboard.
inline int dom_key_letter(std::string_view key, std::string_view code) {
    if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') return key[0] - 'a';
    if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') return key[0] - 'A';
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') return code[3] - 'A';
    return -1;
}

// A key the program does not take is left to the browser: kind none. So are
// Ctrl+letter, every Meta (Cmd) combination, F11 (the browser's full
// screen), Tab and Shift+Tab (they move the page's focus, and no screen of
// the program takes them), dead keys.
inline KeyAction translate_dom_key(std::string_view key, std::string_view code, bool alt, bool ctrl, bool meta,
                                   bool shift = false) {
    if (meta || key == "Tab") return {};
    // AltGr arrives as Ctrl+Alt; what it composes is a character.
    const bool plain_alt = alt && !ctrl;
    // F12 is the page's, as the window's: a picture of the screen, with Ctrl
    // the numbers it shows.
    if (key == "F12" && !alt && ctrl) return {KeyAction::numbers, 0, 0, false};
    if (key == "F12" && !alt) return {shift ? KeyAction::paper_picture : KeyAction::picture, 0, 0, false};
    if (key == "Enter") {
        if (plain_alt) return {KeyAction::toggle_fullscreen, 0, 0, false};
        if (ctrl) return {};
        return {KeyAction::key, 13, 28, false};
    }
    if (plain_alt) {
        const int letter = dom_key_letter(key, code);
        if (letter >= 0) return {KeyAction::key, 0, alt_letter_scan[letter], false};
    }
    if (ctrl && !alt) return {};
    for (const DomKey& k : dom_keys)
        if (k.key == key) return {KeyAction::key, k.ch, k.scan, false};
    // A printable character of the layout: ASCII only, as the program shows it.
    if (!plain_alt && key.size() == 1 && uint8_t(key[0]) >= 0x20 && uint8_t(key[0]) < 0x7F)
        return {KeyAction::key, uint8_t(key[0]), 0, false};
    return {};
}

}  // namespace platform::detail

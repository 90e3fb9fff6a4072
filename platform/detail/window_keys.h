// The window backend's keyboard: SDL key presses as the PC BIOS reports them.
// Printable characters come from text input (they follow the keyboard layout);
// this table covers the keys that text input does not deliver.
#pragma once

#include <SDL2/SDL_keyboard.h>

#include <cstdint>

#include "platform/detail/pc_keys.h"

namespace platform::detail {

// clang-format off
struct ExtendedKey {
    SDL_Keycode sym;
    uint8_t scan;
};
// key            PC scan code
constexpr ExtendedKey extended_keys[] = {
    {SDLK_UP,       72}, {SDLK_DOWN,     80}, {SDLK_LEFT,     75}, {SDLK_RIGHT,    77},
    {SDLK_PAGEUP,   73}, {SDLK_PAGEDOWN, 81}, {SDLK_HOME,     71}, {SDLK_END,      79},
    {SDLK_INSERT,   82}, {SDLK_DELETE,   83},
    {SDLK_F1,       59}, {SDLK_F2,       60}, {SDLK_F3,       61}, {SDLK_F4,       62},
    {SDLK_F5,       63}, {SDLK_F6,       64}, {SDLK_F7,       65}, {SDLK_F8,       66},
    {SDLK_F9,       67}, {SDLK_F10,      68}, {SDLK_F11,     133},
};

struct KeypadKey {
    SDL_Scancode code;
    uint8_t scan;
};
// keypad key without Num Lock   PC scan code
constexpr KeypadKey keypad_keys[] = {
    {SDL_SCANCODE_KP_8, 72}, {SDL_SCANCODE_KP_2,      80}, {SDL_SCANCODE_KP_4, 75}, {SDL_SCANCODE_KP_6, 77},
    {SDL_SCANCODE_KP_9, 73}, {SDL_SCANCODE_KP_3,      81}, {SDL_SCANCODE_KP_7, 71}, {SDL_SCANCODE_KP_1, 79},
    {SDL_SCANCODE_KP_0, 82}, {SDL_SCANCODE_KP_PERIOD, 83},
};
// clang-format on

// The letter a key stands for: the layout's letter where there is one, else
// the letter printed at that place of a US keyboard.
inline int key_letter(SDL_Keycode sym, SDL_Scancode code) {
    if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<int>(sym - SDLK_a);
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return static_cast<int>(code - SDL_SCANCODE_A);
    return -1;
}

inline KeyAction translate_key_down(SDL_Keycode sym, SDL_Scancode code, uint16_t mod) {
    // AltGr (reported as Mode) composes characters; it is not Alt.
    const bool alt = (mod & KMOD_ALT) && !(mod & KMOD_MODE) && !(mod & KMOD_CTRL);
    KeyAction action;
    action.drop_text = alt;
    if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) {
        if (alt) return {KeyAction::toggle_fullscreen, 0, 0, true};
        return {KeyAction::key, 13, 28, false};
    }
    // F12 belongs to the window, not to the program: a picture of the screen,
    // with Ctrl the numbers it shows.
    if (sym == SDLK_F12 && !alt && (mod & KMOD_CTRL)) return {KeyAction::numbers, 0, 0, false};
    if (sym == SDLK_F12 && !alt)
        return {(mod & KMOD_SHIFT) ? KeyAction::paper_picture : KeyAction::picture, 0, 0, false};
    if (alt) {
        const int letter = key_letter(sym, code);
        if (letter >= 0) return {KeyAction::key, 0, alt_letter_scan[letter], true};
    }
    switch (sym) {
        case SDLK_ESCAPE:
            return {KeyAction::key, 27, 1, alt};
        case SDLK_BACKSPACE:
            return {KeyAction::key, 8, 14, alt};
        case SDLK_TAB:
            if (mod & KMOD_SHIFT) return {KeyAction::key, 0, 15, alt};
            return {KeyAction::key, 9, 15, alt};
        default:
            break;
    }
    for (const ExtendedKey& k : extended_keys)
        if (k.sym == sym) return {KeyAction::key, 0, k.scan, alt};
    if (!(mod & KMOD_NUM)) {
        for (const KeypadKey& k : keypad_keys)
            if (k.code == code) return {KeyAction::key, 0, k.scan, alt};
    }
    return action;
}

// Characters of a text input event that the program can take: printable
// ASCII only; every byte of a multi-byte character is 0x80 or above.
template <typename Push>
void text_input_keys(const char* utf8, Push push) {
    for (const char* p = utf8; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c < 0x7F) push(static_cast<uint8_t>(c));
    }
}

}  // namespace platform::detail

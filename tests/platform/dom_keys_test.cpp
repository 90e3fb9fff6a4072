// The web page's keyboard: DOM key events as the PC BIOS reports them.
#include <gtest/gtest.h>

#include "platform/detail/dom_keys.h"

namespace {

using platform::detail::KeyAction;
using platform::detail::translate_dom_key;

struct DomCase {
    const char* key;
    const char* code;
    bool alt, ctrl, meta;
    KeyAction::Kind kind;
    uint8_t ch, scan;
    bool shift = false;
};

TEST(DomKeys, KeysAsTheBiosReportsThem) {
    // clang-format off
    // key           code           alt    ctrl   meta   kind                               ch  scan
    const DomCase cases[] = {
        {"Enter",      "Enter",       false, false, false, KeyAction::key,                  13,  28},
        {"Enter",      "NumpadEnter", false, false, false, KeyAction::key,                  13,  28},
        {"Escape",     "Escape",      false, false, false, KeyAction::key,                  27,   1},
        {"Backspace",  "Backspace",   false, false, false, KeyAction::key,                   8,  14},
        {"ArrowUp",    "ArrowUp",     false, false, false, KeyAction::key,                   0,  72},
        {"ArrowRight", "ArrowRight",  false, false, false, KeyAction::key,                   0,  77},
        // the keypad without Num Lock reports the cursor block
        {"ArrowDown",  "Numpad2",     false, false, false, KeyAction::key,                   0,  80},
        {"PageDown",   "PageDown",    false, false, false, KeyAction::key,                   0,  81},
        {"Delete",     "NumpadDecimal", false, false, false, KeyAction::key,                   0,  83},
        {"F1",         "F1",          false, false, false, KeyAction::key,                   0,  59},
        {"F10",        "F10",         false, false, false, KeyAction::key,                   0,  68},
        // F12 is a picture of the screen, Shift+F12 in the paper style, Ctrl+F12 its numbers
        {"F12",        "F12",         false, false, false, KeyAction::picture,               0,   0},
        {"F12",        "F12",         false, false, false, KeyAction::paper_picture,         0,   0, true},
        {"F12",        "F12",         false, true,  false, KeyAction::numbers,               0,   0},
        {"F12",        "F12",         false, true,  false, KeyAction::numbers,               0,   0, true},
        {"F12",        "F12",         true,  true,  false, KeyAction::none,                  0,   0},
        // printable characters of the layout, as typed
        {"d",          "KeyD",        false, false, false, KeyAction::key,                 'd',   0},
        {"D",          "KeyD",        false, false, false, KeyAction::key,                 'D',   0},
        {" ",          "Space",       false, false, false, KeyAction::key,                 ' ',   0},
        {"8",          "Numpad8",     false, false, false, KeyAction::key,                 '8',   0},
        // Alt+letter is the extended key, by the layout's letter or by the place
        {"g",          "KeyG",        true,  false, false, KeyAction::key,                   0,  34},
        {"z",          "KeyY",        true,  false, false, KeyAction::key,                   0,  44},
        {"\xC3\xA6",   "KeyA",        true,  false, false, KeyAction::key,                   0,  30},
        {"Enter",      "Enter",       true,  false, false, KeyAction::toggle_fullscreen,     0,   0},
        // AltGr (Ctrl+Alt) composes a character
        {"@",          "KeyQ",        true,  true,  false, KeyAction::key,                 '@',   0},
        // what the browser keeps: Ctrl+letter, lone modifiers, dead keys, other scripts
        {"w",          "KeyW",        false, true,  false, KeyAction::none,                  0,   0},
        {"Enter",      "Enter",       false, true,  false, KeyAction::none,                  0,   0},
        {"Shift",      "ShiftLeft",   false, false, false, KeyAction::none,                  0,   0},
        {"Alt",        "AltLeft",     true,  false, false, KeyAction::none,                  0,   0},
        // Tab and Shift+Tab move the page's focus; F11 is the browser's full screen
        {"Tab",        "Tab",         false, false, false, KeyAction::none,                  0,   0},
        {"F11",        "F11",         false, false, false, KeyAction::none,                  0,   0},
        // Meta (Cmd) with anything is the browser's and the system's
        {"k",          "KeyK",        false, false, true,  KeyAction::none,                  0,   0},
        {"r",          "KeyR",        false, false, true,  KeyAction::none,                  0,   0},
        {"Enter",      "Enter",       true,  false, true,  KeyAction::none,                  0,   0},
        {"ArrowUp",    "ArrowUp",     false, false, true,  KeyAction::none,                  0,   0},
        {"Dead",       "BracketLeft", false, false, false, KeyAction::none,                  0,   0},
        {"\xC4\x85",   "KeyA",        false, false, false, KeyAction::none,                  0,   0},
    };
    // clang-format on
    for (const DomCase& c : cases) {
        const KeyAction a = translate_dom_key(c.key, c.code, c.alt, c.ctrl, c.meta, c.shift);
        SCOPED_TRACE(std::string(c.key) + " " + c.code);
        EXPECT_EQ(a.kind, c.kind);
        EXPECT_EQ(a.ch, c.ch);
        EXPECT_EQ(a.scan, c.scan);
    }
}

}  // namespace

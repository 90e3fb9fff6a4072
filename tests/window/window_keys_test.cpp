// The window backend's keyboard: SDL key presses as the PC BIOS reports them.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/detail/window_keys.h"

namespace {

using platform::detail::KeyAction;
using platform::detail::text_input_keys;
using platform::detail::translate_key_down;

// One row of the table: a press as SDL reports it, then the action expected from
// translate_key_down.
struct KeyCase {
    const char* name;
    // The layout's key and its physical place are given apart because they can disagree. In the
    // German row sym is z while code is Y, and scan 44 follows sym. In the Russian row sym 0x43F
    // is no Latin letter, so scan 34 follows code.
    SDL_Keycode sym;
    SDL_Scancode code;
    // SDL's KMOD bits, which may be combined; left and right modifiers have separate bits.
    uint16_t mod;
    KeyAction::Kind kind;
    // The character and the scan code. An extended key has ch 0 and is known by scan alone, as Up
    // is 0 and 72. Both are 0 in the rows whose kind is not KeyAction::key.
    uint8_t ch, scan;
};

// A row of kind none is a press that must yield nothing here: either a bare modifier, or a key
// whose character arrives as text input. Were such a character reported here too, one press would
// count twice.
TEST(WindowKeys, KeysThatTextInputDoesNotDeliver) {
    // clang-format off
    // name         key              scancode                    modifiers  kind             ch  scan
    const KeyCase cases[] = {
        {"Enter",     SDLK_RETURN,    SDL_SCANCODE_RETURN,    KMOD_NONE,   KeyAction::key, 13, 28},
        {"KP Enter",  SDLK_KP_ENTER,  SDL_SCANCODE_KP_ENTER,  KMOD_NUM,    KeyAction::key, 13, 28},
        {"Esc",       SDLK_ESCAPE,    SDL_SCANCODE_ESCAPE,    KMOD_NONE,   KeyAction::key, 27,  1},
        {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE,   KeyAction::key,  8, 14},
        {"Tab",       SDLK_TAB,       SDL_SCANCODE_TAB,       KMOD_NONE,   KeyAction::key,  9, 15},
        {"Shift+Tab", SDLK_TAB,       SDL_SCANCODE_TAB,       KMOD_LSHIFT, KeyAction::key,  0, 15},
        {"Up",        SDLK_UP,        SDL_SCANCODE_UP,        KMOD_NONE,   KeyAction::key,  0, 72},
        {"Down",      SDLK_DOWN,      SDL_SCANCODE_DOWN,      KMOD_NONE,   KeyAction::key,  0, 80},
        {"Left",      SDLK_LEFT,      SDL_SCANCODE_LEFT,      KMOD_NONE,   KeyAction::key,  0, 75},
        {"Right",     SDLK_RIGHT,     SDL_SCANCODE_RIGHT,     KMOD_NONE,   KeyAction::key,  0, 77},
        {"PgUp",      SDLK_PAGEUP,    SDL_SCANCODE_PAGEUP,    KMOD_NONE,   KeyAction::key,  0, 73},
        {"PgDn",      SDLK_PAGEDOWN,  SDL_SCANCODE_PAGEDOWN,  KMOD_NONE,   KeyAction::key,  0, 81},
        {"Home",      SDLK_HOME,      SDL_SCANCODE_HOME,      KMOD_NONE,   KeyAction::key,  0, 71},
        {"End",       SDLK_END,       SDL_SCANCODE_END,       KMOD_NONE,   KeyAction::key,  0, 79},
        {"Ins",       SDLK_INSERT,    SDL_SCANCODE_INSERT,    KMOD_NONE,   KeyAction::key,  0, 82},
        {"Del",       SDLK_DELETE,    SDL_SCANCODE_DELETE,    KMOD_NONE,   KeyAction::key,  0, 83},
        {"F1",        SDLK_F1,        SDL_SCANCODE_F1,        KMOD_NONE,   KeyAction::key,  0, 59},
        {"F2",        SDLK_F2,        SDL_SCANCODE_F2,        KMOD_NONE,   KeyAction::key,  0, 60},
        {"F5",        SDLK_F5,        SDL_SCANCODE_F5,        KMOD_NONE,   KeyAction::key,  0, 63},
        {"F9",        SDLK_F9,        SDL_SCANCODE_F9,        KMOD_NONE,   KeyAction::key,  0, 67},
        {"F10",       SDLK_F10,       SDL_SCANCODE_F10,       KMOD_NONE,   KeyAction::key,  0, 68},
        // the keypad without Num Lock is the cursor block
        {"KP 8",      SDLK_KP_8,      SDL_SCANCODE_KP_8,      KMOD_NONE,   KeyAction::key,  0, 72},
        {"KP 3",      SDLK_KP_3,      SDL_SCANCODE_KP_3,      KMOD_NONE,   KeyAction::key,  0, 81},
        {"KP .",      SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NONE,   KeyAction::key,  0, 83},
        // with Num Lock its digits come as text
        {"KP 8 num",  SDLK_KP_8,      SDL_SCANCODE_KP_8,      KMOD_NUM,    KeyAction::none, 0,  0},
        // printable keys come as text
        {"a",         SDLK_a,         SDL_SCANCODE_A,         KMOD_NONE,   KeyAction::none, 0,  0},
        {"Shift+a",   SDLK_a,         SDL_SCANCODE_A,         KMOD_LSHIFT, KeyAction::none, 0,  0},
        {"Space",     SDLK_SPACE,     SDL_SCANCODE_SPACE,     KMOD_NONE,   KeyAction::none, 0,  0},
        {"Shift",     SDLK_LSHIFT,    SDL_SCANCODE_LSHIFT,    KMOD_LSHIFT, KeyAction::none, 0,  0},
        // AltGr composes characters of the layout; it is no Alt
        {"AltGr+q",   SDLK_q,         SDL_SCANCODE_Q,         KMOD_RALT | KMOD_MODE, KeyAction::none, 0, 0},
        {"Alt+Enter", SDLK_RETURN,    SDL_SCANCODE_RETURN,    KMOD_LALT,   KeyAction::toggle_fullscreen, 0, 0},
        // F12 is the window's own: a picture of the screen, Shift for paper,
        // Ctrl the numbers it shows
        {"F12",       SDLK_F12,       SDL_SCANCODE_F12,       KMOD_NONE,   KeyAction::picture, 0, 0},
        {"Shift+F12", SDLK_F12,       SDL_SCANCODE_F12,       KMOD_LSHIFT, KeyAction::paper_picture, 0, 0},
        {"Ctrl+F12",  SDLK_F12,       SDL_SCANCODE_F12,       KMOD_LCTRL,  KeyAction::numbers, 0, 0},
        {"Ctrl+Shift+F12", SDLK_F12,  SDL_SCANCODE_F12,       KMOD_LCTRL | KMOD_LSHIFT, KeyAction::numbers, 0, 0},
        {"Alt+G",     SDLK_g,         SDL_SCANCODE_G,         KMOD_LALT,   KeyAction::key,  0, 34},
        {"RAlt+G",    SDLK_g,         SDL_SCANCODE_G,         KMOD_RALT,   KeyAction::key,  0, 34},
        {"Alt+Shift+G", SDLK_g,       SDL_SCANCODE_G,         KMOD_LALT | KMOD_LSHIFT, KeyAction::key, 0, 34},
        // a layout's letter counts, not the place of the key (German Z)
        {"Alt+Z de",  SDLK_z,         SDL_SCANCODE_Y,         KMOD_LALT,   KeyAction::key,  0, 44},
        // a layout without Latin letters: the place of the key
        {"Alt+G ru",  0x43F,          SDL_SCANCODE_G,         KMOD_LALT,   KeyAction::key,  0, 34},
    };
    // clang-format on
    for (const KeyCase& c : cases) {
        // The three fields are compared for every kind, so an action that is not a key must also
        // leave ch and scan at 0.
        const KeyAction a = translate_key_down(c.sym, c.code, c.mod);
        EXPECT_EQ(a.kind, c.kind) << c.name;
        EXPECT_EQ(a.ch, c.ch) << c.name;
        EXPECT_EQ(a.scan, c.scan) << c.name;
    }
}

// The expected scan code is worked out from the letter's place in its row: g is at index 4 of the
// row starting at 30, so 34, which agrees with the Alt+G row of the table above.
TEST(WindowKeys, AltLetterIsZeroAndTheLettersPlaceOnThePcKeyboard) {
    // The three letter rows of the PC keyboard start at scan codes 16, 30 and 44.
    const std::pair<std::string_view, int> rows[] = {{"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}};
    int letters = 0;
    for (const auto& [row, first_scan] : rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            const char letter = row[i];
            // SDL numbers the letter scancodes in alphabetical order, not by keyboard row, so g is
            // SDL_SCANCODE_A + 6. The keycode of a letter is its lower-case ASCII value, hence the
            // plain cast in the call below.
            const auto code = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (letter - 'a'));
            const KeyAction a = translate_key_down(static_cast<SDL_Keycode>(letter), code, KMOD_LALT);
            EXPECT_EQ(a.kind, KeyAction::key) << letter;
            EXPECT_EQ(a.ch, 0) << letter;
            EXPECT_EQ(a.scan, first_scan + static_cast<int>(i)) << letter;
            EXPECT_TRUE(a.drop_text) << letter;
            ++letters;
        }
    }
    // Guards the row strings themselves: a letter left out of them would otherwise go untested
    // without notice.
    EXPECT_EQ(letters, 26);
}

// drop_text marks a press whose text input must be ignored, so that Alt with a key does not also
// type its character. AltGr sets KMOD_RALT as well, and only KMOD_MODE tells it from the right Alt
// that counts as Alt in the table above; its text must stay, since it composes characters.
TEST(WindowKeys, OnlyAltDropsTheTextThatFollows) {
    EXPECT_TRUE(translate_key_down(SDLK_1, SDL_SCANCODE_1, KMOD_LALT).drop_text);
    EXPECT_FALSE(translate_key_down(SDLK_1, SDL_SCANCODE_1, KMOD_NONE).drop_text);
    EXPECT_FALSE(translate_key_down(SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT).drop_text);
    EXPECT_FALSE(translate_key_down(SDLK_q, SDL_SCANCODE_Q, KMOD_RALT | KMOD_MODE).drop_text);
}

// Gathers the characters handed to the callback, in order. Comparing the whole string therefore
// also catches extra or swapped ones, and an empty result means that the callback was not called.
std::string text_keys(const char* utf8) {
    std::string out;
    text_input_keys(utf8, [&](uint8_t ch) { out += static_cast<char>(ch); });
    return out;
}

// Blank (0x20) and ~ (0x7E) are the two ends of the printable range, and both must pass.
TEST(WindowKeys, TextInputKeepsPrintableAscii) {
    EXPECT_EQ(text_keys("a"), "a");
    EXPECT_EQ(text_keys("T"), "T");
    EXPECT_EQ(text_keys(" "), " ");
    EXPECT_EQ(text_keys("~!@"), "~!@");
    // Both bytes of the UTF-8 sequence must be dropped; neither may come through as a character of
    // its own.
    EXPECT_EQ(text_keys("\xC4\x85"), "");  // a with ogonek
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // the 1 would become part of the escape. The case shows that skipping a two-byte character
    // does not swallow the one after it.
    EXPECT_EQ(text_keys("\xC3\xA9"
                        "1"),
              "1");  // e acute, then 1
    // DEL is a single ASCII byte but not printable, so a check for bytes below 0x80 alone would
    // wrongly let it through.
    EXPECT_EQ(text_keys("\x7F"), "");
}

}  // namespace

// Keyboard, the prompt tone, the key-hint bars on row 25 and the message window.
#include "numeric/numeric.h"
#include "platform/platform.h"
#include "textui/detail/text.h"
#include "textui/screen.h"
#include "textui/keys.h"

namespace textui {

uint8_t key_char;

namespace {

struct KeySpan {
    int16_t col, length;
};
struct KeyBar {
    int16_t number;
    const char* text;
    int16_t col;
    KeySpan spans[3];
};

// clang-format off
// number  text                                                         column  key-name spans
constexpr KeyBar key_bars[] = {
    { 2, "Esc - rezygnacja     Enter - wybor     F1 - informacja ",     14,    {{14, 3}, {35, 5}, {53, 2}}},
    { 5, "Enter - wybor",                                               34,    {{34, 5}}},
    { 8, "Esc - powrot     Enter - wybor     F1 - informacja",          15,    {{15, 3}, {32, 5}, {50, 2}}},
    {10, "Esc - powrot",                                                35,    {{35, 3}}},
    {13, "nacisnij dowolny klawisz",                                    28,    {{28, 24}}},
};
// clang-format on

// One key of a burst: extended keys leave 0 and their second code is dropped.
void read_one_key() {
    uint8_t key = platform::read_key();
    if (key == 0) {
        platform::read_key();
        key_char = 0;
    } else {
        key_char = upper_ascii(key);
    }
}

}  // namespace

uint8_t read_menu_key(bool& extended) {
    uint8_t key = platform::read_key();
    extended = key == 0;
    if (extended) key = platform::read_key();
    return key;
}

void alert(int16_t count) {
    if (count < 1) return;
    for (int k = count; k >= 1; --k) {
        platform::sound(k % 2 == 1 ? 782 : 586);
        platform::delay(70);
        platform::no_sound();
    }
    platform::delay(50);
}

void read_key() {
    platform::flush_keys();
    take_key();
}

void take_key() {
    alert(1);
    // The last key of a burst counts, so that auto-repeat does not run ahead.
    do {
        read_one_key();
    } while (platform::key_pressed());
}

bool check_escape() {
    if (!platform::key_pressed()) return false;
    take_key();
    if (key_char != key_esc) return false;
    numeric::calc_status = numeric::status_escape;
    return true;
}

void wait_escape() {
    do {
        read_key();
    } while (key_char != key_esc);
}

void show_keybar(int16_t number) {
    // The monochrome adapter reduces background 15 to 7.
    platform::text_background(monochrome ? 15 : 7);
    platform::text_color(0);
    detail::state.keybar_hot = monochrome ? 0x0F : 0x74;
    platform::goto_xy(1, 25);
    platform::clr_eol();
    for (const KeyBar& bar : key_bars) {
        if (bar.number != number) continue;
        put_text(bar.col, 25, bar.text);
        for (const KeySpan& span : bar.spans) put_attr(span.col, 25, span.length, detail::state.keybar_hot);
    }
    platform::goto_xy(6, 25);
    platform::text_background(detail::state.text_background);
    platform::text_color(detail::state.text_foreground);
}

void show_message(std::string_view text) {
    // The text is held to the inside of a full-width box, so that the box
    // keeps to the screen and to its rows.
    text = text.substr(0, platform::text_cols - 2);
    bool was_visible = detail::state.cursor_visible == 1;
    if (was_visible) set_cursor(false);
    push_screen();
    int16_t half = int16_t((text.size() + 1) / 2);
    open_frame(text, "", dialog_colors, int16_t(40 - half), int16_t(40 + half), 21, 23);
    show_keybar(10);
    wait_escape();
    pop_screen();
    if (was_visible) set_cursor(true);
}

}  // namespace textui

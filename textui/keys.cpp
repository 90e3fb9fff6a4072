// Keyboard, the prompt tone, the key-hint bars on row 25 and the message window.
#include "lang/lang.h"
#include "numeric/numeric.h"
#include "platform/platform.h"
#include "textui/detail/text.h"
#include "textui/screen.h"
#include "textui/keys.h"

namespace textui {

uint8_t key_char;

namespace {

struct KeyBar {
    int16_t number;
    std::string_view text;
    int16_t col;
};

// The key names of every bar are found in its text (key_name_spans); a
// translated bar keeps the centre of the Polish one.
// clang-format off
// number  text                                                                 column
constexpr KeyBar key_bars[] = {
    { 2, NC_("key bar", "Esc - rezygnacja     Enter - wybor     F1 - informacja "),    14},
    { 5, NC_("key bar", "Enter - wybor"),                                              34},
    { 8, NC_("key bar", "Esc - powrot     Enter - wybor     F1 - informacja"),         15},
    {10, NC_("key bar", "Esc - powrot"),                                               35},
    {13, NC_("key bar", "nacisnij dowolny klawisz"),                                   28},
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

std::vector<KeySpan> key_name_spans(std::string_view text) {
    std::vector<KeySpan> spans;
    std::size_t dash = text.find(" - ");
    if (dash == std::string_view::npos) {
        const std::size_t first = text.find_first_not_of(' ');
        const std::size_t last = text.find_last_not_of(' ');
        if (first != std::string_view::npos) spans.push_back({int16_t(first), int16_t(last - first + 1)});
        return spans;
    }
    for (; dash != std::string_view::npos; dash = text.find(" - ", dash + 3)) {
        const std::size_t gap = dash < 2 ? std::string_view::npos : text.rfind("  ", dash - 1);
        std::size_t first = gap == std::string_view::npos ? text.find_first_not_of(' ') : gap + 2;
        first = text.find_first_not_of(' ', first);
        if (first < dash) spans.push_back({int16_t(first), int16_t(dash - first)});
    }
    return spans;
}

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
        const std::string_view text = lang::trc("key bar", bar.text);
        const int16_t col = int16_t(bar.col + (int(bar.text.size()) - int(text.size())) / 2);
        put_text(col, 25, text);
        for (const KeySpan& span : key_name_spans(text))
            put_attr(int16_t(col + span.col), 25, span.length, detail::state.keybar_hot);
    }
    platform::goto_xy(6, 25);
    platform::text_background(detail::state.text_background);
    platform::text_color(detail::state.text_foreground);
}

namespace {

// The text held to the inside of a full-width box, so that the box keeps to
// the screen and to its rows. A path loses its beginning rather than its end:
// the file's name is what the reader needs.
std::string fit_message(std::string_view text) {
    constexpr std::size_t width = platform::text_cols - 2;
    if (text.size() <= width) return std::string(text);
    const std::size_t path = text.find('/');
    if (path == std::string_view::npos || path + 4 > width) return std::string(text.substr(0, width));
    return std::string(text.substr(0, path)) + "..." + std::string(text.substr(text.size() - (width - path - 3)));
}

}  // namespace

void show_message(std::string_view whole_text) {
    const std::string text = fit_message(whole_text);
    bool was_visible = detail::state.cursor_visible == 1;
    if (was_visible) set_cursor(false);
    push_screen();
    int16_t half = int16_t((text.size() + 1) / 2);
    open_frame(text, "", dialog_colors, int16_t(40 - half), int16_t(40 + half), 21, 23);
    show_keybar(keybar_back);
    wait_escape();
    pop_screen();
    if (was_visible) set_cursor(true);
}

}  // namespace textui

// Keyboard, the prompt tone, the key-hint bars on row 25 and the message window.
#include <algorithm>

#include "lang/lang.h"
#include "numeric/numeric.h"
#include "platform/platform.h"
#include "textui/detail/text.h"
#include "textui/screen.h"
#include "textui/keys.h"

namespace textui {

uint8_t key_char;
bool key_clicked;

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

// clang-format off
// The key names a click on a key-hint line acts as.
struct ClickName { std::string_view name; uint8_t ch, scan; };
// name     ch  scan
constexpr ClickName click_names[] = {
    {"Esc",    27,  0},
    {"Enter",  13,  0},
    {"Space",  32,  0},
    {"D",     'D',  0},
    {"F1",      0, 59},
    {"PgUp",    0, 73},
    {"PgDn",    0, 81},
};
// clang-format on

struct GraphicKeyLine {
    std::string keys;
    int16_t x0, top, bottom, char_w;
};
constinit GraphicKeyLine graphic_key_line{};

bool is_name_break(char c) { return c == ' ' || c == ',' || c == '/'; }

// The key named by the word of line that holds character index at.
bool key_of_word(std::string_view line, int at, uint8_t& ch, uint8_t& scan) {
    if (at < 0 || at >= int(line.size()) || is_name_break(line[std::size_t(at)])) return false;
    std::size_t first = std::size_t(at), last = std::size_t(at);
    while (first > 0 && !is_name_break(line[first - 1])) --first;
    while (last + 1 < line.size() && !is_name_break(line[last + 1])) ++last;
    const std::string_view word = line.substr(first, last - first + 1);
    for (const ClickName& k : click_names) {
        if (k.name == word) {
            ch = k.ch;
            scan = k.scan;
            return true;
        }
    }
    return false;
}

// One key of a burst: extended keys leave 0 and their second code is
// dropped; a click on a key name is that key.
void read_one_key() {
    uint8_t key = platform::read_key();
    key_clicked = false;
    if (key == 0) {
        uint8_t scan = platform::read_key();
        if (scan == platform::scan_click && click_key(platform::last_click(), key, scan)) {
            key_char = upper_ascii(key);
            return;
        }
        key_clicked = scan == platform::scan_click;
        key_char = 0;
    } else {
        key_char = upper_ascii(key);
    }
}

}  // namespace

void set_graphic_key_line(std::string_view keys, int16_t x0, int16_t top, int16_t bottom, int16_t char_w) {
    graphic_key_line = {std::string(keys), x0, top, bottom, char_w};
}

bool click_key(platform::Cell cell, uint8_t& ch, uint8_t& scan) {
    if (!platform::graphics_on()) {
        if (cell.row != platform::text_rows) return false;
        const uint8_t* row = platform::video_memory() + (platform::text_rows - 1) * platform::text_cols * 2;
        std::string line(platform::text_cols, ' ');
        for (int col = 0; col < platform::text_cols; ++col) line[std::size_t(col)] = char(row[col * 2]);
        return key_of_word(line, cell.col - 1, ch, scan);
    }
    // The cell's box of screen pixels against the line's characters.
    const GraphicKeyLine& k = graphic_key_line;
    const int width = platform::get_max_x() + 1, height = platform::get_max_y() + 1;
    const int x1 = (cell.col - 1) * width / platform::text_cols, x2 = cell.col * width / platform::text_cols - 1;
    const int y1 = (cell.row - 1) * height / platform::text_rows, y2 = cell.row * height / platform::text_rows - 1;
    if (k.char_w <= 0 || y2 < k.top || y1 > k.bottom) return false;
    for (int i = 0; i < int(k.keys.size()); ++i) {
        const int left = k.x0 + i * k.char_w, right = left + k.char_w - 1;
        if (right >= x1 && left <= x2 && key_of_word(k.keys, i, ch, scan)) return true;
    }
    return false;
}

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
    uint8_t ch = 0, scan = 0;
    if (extended && key == platform::scan_click && click_key(platform::last_click(), ch, scan)) {
        extended = ch == 0;
        key = extended ? scan : ch;
    }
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

std::vector<std::string> wrap_words(std::string_view text, std::size_t width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        std::size_t end = text.find(' ', i);
        if (end == std::string_view::npos) end = text.size();
        std::string_view word = text.substr(i, end - i);
        i = end;
        if (word.empty()) break;
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        // A word wider than a line is cut into lines of its own.
        while (line.empty() && word.size() > width) {
            lines.emplace_back(word.substr(0, width));
            word.remove_prefix(width);
        }
        if (!line.empty()) line += ' ';
        line += word;
    }
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}

void show_wrapped_message(std::string_view text) {
    constexpr std::size_t width = platform::text_cols - 2;
    if (text.size() <= width) {
        show_message(text);
        return;
    }
    std::vector<std::string> lines = wrap_words(text, width);
    // Two rows at most: the rest is cut, marked with '~'.
    if (lines.size() > 2) {
        lines[1] = lines[1].substr(0, width - 2) + " ~";
        lines.resize(2);
    }
    bool was_visible = detail::state.cursor_visible == 1;
    if (was_visible) set_cursor(false);
    push_screen();
    const int16_t half = int16_t((std::max(lines[0].size(), lines[1].size()) + 1) / 2);
    open_frame(lines[0], lines[1], dialog_colors, int16_t(40 - half), int16_t(40 + half), 20, 23);
    show_keybar(keybar_back);
    wait_escape();
    pop_screen();
    if (was_visible) set_cursor(true);
}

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

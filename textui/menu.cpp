// The list selection menu of the main menu, the problem list and the method list.
#include <algorithm>
#include <bitset>
#include <cctype>

#include "platform/platform.h"
#include "textui/detail/text.h"
#include "textui/screen.h"
#include "textui/menu.h"
#include "textui/help.h"

namespace textui {

// Draws a framed list, lets the user pick an item by arrows, hot key, Enter or click, and takes
// the window away again. Hot keys are assigned first, then the frame is sized and drawn and the
// bar painted; from there the key loop changes only attributes, as the texts stay put. Items count
// from 1, which leaves 0 free to mean Esc in the result. A caller has to run push_screen
// beforehand, because closing goes through show_saved_screen.
bool menu_restore = true;
int16_t menu_bar_item = 0;

namespace {

constexpr int16_t max_items = 22;

struct Menu {
    const std::string_view* items;
    int16_t count;
    int16_t col;  // first column of the items
    int16_t row;  // row above item 1
    uint8_t normal, hot, bar;
    // Indexed by item number from 1, hence the extra element; element 0 stays unused.
    uint8_t hot_letter[max_items + 1];
    int16_t hot_pos[max_items + 1];  // 1-based, 0 for none
};

// Colours the whole item first and its hot letter second, as the first write covers the letter's
// cell too.
void paint_normal(const Menu& m, int16_t k) {
    put_attr(m.col, int16_t(m.row + k), int16_t(m.items[k - 1].size()), m.normal);
    if (m.hot_pos[k] > 0) put_attr(int16_t(m.col + m.hot_pos[k] - 1), int16_t(m.row + k), 1, m.hot);
}

// The bar hides the hot letter's colour, so the old item needs paint_normal before the bar moves
// on.
void paint_bar(const Menu& m, int16_t k) {
    menu_bar_item = k;
    put_attr(m.col, int16_t(m.row + k), int16_t(m.items[k - 1].size()), m.bar);
    platform::goto_xy(m.col, m.row + k);
}

}  // namespace

void init_list_menu() {
    menu_restore = true;
    menu_bar_item = 0;
}

void list_menu(int16_t centre, int16_t top, std::string_view title1, std::string_view title2,
               const std::string_view* items, int16_t count, int16_t current, FrameColors colors, int16_t& result,
               std::span<const int16_t> name_lengths) {
    set_cursor(false);
    count = std::min(count, max_items);
    if (count < 1) return;
    if (current < 1 || current > count) current = 1;

    Menu m{};
    m.items = items;
    m.count = count;
    // An attribute is background * 16 + foreground: text 0 on background 7 gives 0x70.
    m.normal = uint8_t(frame_back(colors) * 16 + frame_text(colors));
    m.hot = uint8_t(frame_back(colors) * 16 + frame_hot(colors));
    m.bar = uint8_t(frame_bar_back(colors) * 16 + frame_bar_text(colors));

    // A digit or capital serves the first item that offers it; lower-case
    // letters in a text are never hot, but select as their capitals do.
    std::bitset<256> available, used;
    for (int ch = '0'; ch <= '9'; ++ch) available.set(ch);
    for (int ch = 'A'; ch <= 'Z'; ++ch) available.set(ch);
    // With "Alpha" and "Adams", the first item takes A. The second gets no hot key under the plain
    // rule, but D at position 2 when its name length is 5.
    for (int16_t k = 1; k <= count; ++k) {
        std::string_view text = items[k - 1];
        const std::size_t name = std::size_t(k) <= name_lengths.size() ? std::size_t(name_lengths[k - 1]) : 0;
        if (name > 0) text = text.substr(0, name);
        for (std::size_t i = 0; i < text.size(); ++i) {
            uint8_t ch = uint8_t(text[i]);
            // A name's letters count in either case; its digits do not.
            if (name > 0) {
                if (!std::isalpha(ch)) continue;
                ch = upper_ascii(ch);
            }
            if (!available.test(ch)) continue;
            m.hot_letter[k] = ch;
            m.hot_pos[k] = int16_t(i + 1);
            available.reset(ch);
            used.set(ch);
            // Lower-case codes lie 32 above the capitals, so D (68) and d (100) both pass the test
            // in the key loop.
            if (ch >= 'A' && ch <= 'Z') used.set(ch + 32);
            break;
        }
    }

    int longest = 0;
    for (int16_t k = 1; k <= count; ++k) longest = std::max(longest, int(items[k - 1].size()));
    int width = std::max({longest, int(title1.size()), int(title2.size()), 15});
    // For centre 40 and width 15, a is 16, left 32 and right 48, which leaves 15 columns inside
    // the borders.
    int a = width + 1;
    int left = centre - (a - a / 2), right = centre + a / 2;
    keep_within_screen(left, right);
    m.col = int16_t((left + right - longest) / 2 + 1);

    int t = 0;
    if (!title1.empty() && !title2.empty())
        t = 3;
    else if (!title1.empty() || !title2.empty())
        t = 2;
    // r is the row above item 1 and t the rows from the frame's top down to it. Ten items at top
    // 18 with one title give r = 20, cut to 14, so the bottom border lands on row 25.
    int r = top + t;
    if (r <= t)
        r = t + 1;
    else if (r > 24 - count)
        r = 24 - count;
    m.row = int16_t(r);

    platform::text_background(frame_back(colors));
    platform::text_color(frame_text(colors));
    open_frame(title1, title2, colors, int16_t(left), int16_t(right), int16_t(r - t), int16_t(r + count + 1));
    for (int16_t k = 1; k <= count; ++k) {
        put_text(m.col, int16_t(r + k), items[k - 1]);
        if (m.hot_pos[k] > 0) put_attr(int16_t(m.col + m.hot_pos[k] - 1), int16_t(r + k), 1, m.hot);
    }
    paint_bar(m, current);

    platform::flush_keys();
    for (;;) {
        bool extended = false;
        uint8_t key = read_menu_key(extended);
        int16_t next = current;
        if (extended && key == platform::scan_click) {
            // A click on a row moves the bar there; on the row under the bar it chooses.
            const platform::Cell cell = platform::last_click();
            if (cell.col < left || cell.col > right || cell.row <= r || cell.row > r + count) continue;
            next = int16_t(cell.row - r);
            if (next == current) {
                // Turned into a plain Enter, the click runs on to the Enter branch below.
                extended = false;
                key = key_enter;
            }
        } else if (extended) {
            if (key == scan_f1)
                show_help(uint8_t(current));
            else if (key == scan_up)
                next = current == 1 ? count : int16_t(current - 1);
            else if (key == scan_down)
                next = int16_t(current == count ? 1 : current + 1);
            // Other extended keys stop here, so their scan codes are not taken for hot letters.
            if (next == current) continue;
        }
        if (next != current) {
            paint_normal(m, current);
            current = next;
            paint_bar(m, current);
            continue;
        }
        if (key == key_esc) {
            result = 0;
            menu_bar_item = current;
            break;
        }
        if (used.test(key)) {
            uint8_t letter = upper_ascii(key);
            // The used set guarantees a match, so the search needs no failure case.
            int16_t found = 1;
            while (found < count && m.hot_letter[found] != letter) ++found;
            paint_normal(m, current);
            paint_bar(m, found);
            result = found;
            menu_bar_item = found;
            break;
        }
        if (key == key_enter) {
            result = current;
            menu_bar_item = current;
            break;
        }
    }
    if (menu_restore) show_saved_screen();
}

}  // namespace textui

// The help viewer: one topic of the help file in a framed window, page by page.
#include <algorithm>
#include <charconv>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/checked.h"
#include "platform/platform.h"
#include "textui/detail/text.h"
#include "textui/screen.h"
#include "textui/help.h"
#include "textui/keys.h"

namespace textui {

std::string help_path;

namespace {

constexpr int16_t topic_slots = 23;  // entries 0..22
constexpr std::size_t help_line_max = 60;
constexpr int page_lines = 20;

struct HelpState {
    int8_t topics[topic_slots];
};
constinit HelpState help{};

// Splits the file into lines; a CR before the LF is dropped.
std::vector<std::string> split_lines(const std::string& data) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < data.size()) {
        std::size_t end = data.find('\n', start);
        std::size_t next = end == std::string::npos ? data.size() : end + 1;
        if (end == std::string::npos) end = data.size();
        if (end > start && data[end - 1] == '\r') --end;
        lines.emplace_back(data, start, end - start);
        start = next;
    }
    return lines;
}

// The lines of one topic; false when the file does not hold them.
bool read_topic(int topic, std::vector<std::string>& out) {
    std::ifstream file(help_path, std::ios::binary);
    if (!file) return false;
    std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) return false;
    std::vector<std::string> lines = split_lines(data);

    // The counts are read as numbers across blanks and line ends, as a
    // sequence of reads from the first line onward.
    std::size_t line_no = 0, pos = 0;
    long sum = 0, count = 0;
    for (int i = 1; i <= topic; ++i) {
        for (;;) {
            if (line_no >= lines.size()) return false;
            const std::string& l = lines[line_no];
            while (pos < l.size() && (l[pos] == ' ' || l[pos] == '\t')) ++pos;
            if (pos < l.size()) break;
            ++line_no;
            pos = 0;
        }
        const std::string& l = lines[line_no];
        std::size_t end = pos;
        while (end < l.size() && l[end] != ' ' && l[end] != '\t') ++end;
        const char* first = l.data() + pos;
        if (*first == '+') ++first;
        auto [ptr, ec] = std::from_chars(first, l.data() + end, count);
        if (ec != std::errc() || ptr != l.data() + end || count < 0 || count > 32767) return false;
        if (i < topic) sum += count;
        pos = end;
    }
    std::size_t from = line_no + 1 + std::size_t(sum);
    if (from + std::size_t(count) > lines.size()) return false;
    out.clear();
    for (long i = 0; i < count; ++i) out.push_back(lines[from + std::size_t(i)].substr(0, help_line_max));
    return true;
}

void help_colours() {
    platform::text_color(0);
    platform::text_background(7);
}

void show_lines(const std::string* lines, int n) {
    int a = n / 2, b = n - a;
    open_frame("", "", detail::state.help_colors, 9, 72, int16_t(12 - b), int16_t(13 + a));
    for (int i = 1; i <= n; ++i) put_text(11, int16_t(12 - b + i), lines[i - 1]);
}

// The bottom line of the viewer; hot spans are offsets from the text's start.
void show_help_bar(std::string_view text, std::initializer_list<std::pair<int, int>> spans) {
    help_colours();
    platform::goto_xy(1, 25);
    platform::clr_eol();
    uint8_t col = 0;
    put_centred(text, 25, col);
    for (auto [offset, length] : spans) put_attr(int16_t(col + offset), 25, int16_t(length), detail::state.keybar_hot);
}

uint8_t read_viewer_key() {
    bool extended = false;
    return read_menu_key(extended);
}

void show_one_page(const std::vector<std::string>& lines) {
    push_screen();
    show_help_bar("Esc - powrot", {{0, 3}});
    show_lines(lines.data(), int(lines.size()));
    platform::flush_keys();
    while (read_viewer_key() != key_esc) {}
    pop_screen();
}

void show_pages(const std::vector<std::string>& lines) {
    int n = int(lines.size());
    int pages = n / page_lines + (n % page_lines != 0 ? 1 : 0);
    push_screen();
    int current = 1, shown = 0;
    for (;;) {
        if (current != shown) {
            push_screen();
            if (current == 1)
                show_help_bar("Esc - powrot   PgDn - strona nastepna", {{0, 3}, {15, 4}});
            else if (current == pages)
                show_help_bar("Esc - powrot   PgUp - strona poprzednia", {{0, 3}, {15, 4}});
            else
                show_help_bar("Esc - powrot   PgDn/PgUp - strona nastepna/strona poprzednia",
                              {{0, 3}, {15, 4}, {19, 5}});
            int first = (current - 1) * page_lines;
            show_lines(&lines[std::size_t(first)], std::min(page_lines, n - first));
            shown = current;
        }
        platform::flush_keys();
        uint8_t key = 0;
        do {
            key = read_viewer_key();
        } while (key != key_esc && key != scan_pgdn && key != scan_pgup);
        int before = current;
        if (key == scan_pgdn && current < pages) ++current;
        if (key == scan_pgup && current > 1) --current;
        if (key == key_esc || current != before) {
            pop_screen();
            shown = 0;
        }
        if (key == key_esc) break;
    }
    pop_screen();
}

}  // namespace

void init_help() { help = HelpState{}; }

void set_help_topics(int16_t count, int16_t first, int16_t step) {
    platform::checked<int16_t>(count, 0, topic_slots - 1);
    if (count == 0) {
        help.topics[0] = int8_t(platform::checked<int>(first, -128, 127));
        return;
    }
    for (int k = 1; k <= count; ++k) help.topics[k] = int8_t(platform::checked<int>(first + step * k, -128, 127));
}

void show_help(uint8_t item) {
    int topic = platform::checked_at(help.topics, item);
    if (topic <= 0) return;
    const uint8_t state = file_state(help_path);
    if (state == file_unreadable) {
        show_message("Blad pliku " + help_path);
        return;
    }
    if (state != 1) {
        show_message("Brak pliku " + help_path);
        return;
    }
    bool was_visible = detail::state.cursor_visible == 1;
    set_cursor(false);
    help_colours();

    std::vector<std::string> lines;
    if (!read_topic(topic, lines)) {
        // A damaged file is reported like a missing one rather than ending the run.
        show_message("Blad pliku " + help_path);
    } else if (lines.size() <= std::size_t(page_lines)) {
        show_one_page(lines);
    } else {
        show_pages(lines);
    }

    platform::text_color(detail::state.text_foreground);
    platform::text_background(detail::state.text_background);
    if (was_visible) set_cursor(true);
}

}  // namespace textui

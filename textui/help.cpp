// The help viewer: one topic of the help file in a framed window, page by page.
#include <algorithm>
#include <charconv>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "lang/lang.h"
#include "platform/checked.h"
#include "platform/platform.h"
#include "platform/small_file.h"
#include "textui/detail/text.h"
#include "textui/screen.h"
#include "textui/help.h"
#include "textui/keys.h"

namespace textui {

std::string help_path;
int16_t help_page = 0;

namespace {

constexpr int16_t topic_slots = 23;  // entries 0..22
constexpr std::size_t help_line_max = 60;
constexpr int page_lines = 20;

struct HelpState {
    int8_t topics[topic_slots];
    // Borrowed pointers: the caller keeps each vector alive while it is registered. Null means
    // that the topic number decides.
    const std::vector<std::string>* texts[topic_slots];
};
constinit HelpState help{};
// Viewers open, one over another: a topic opened from the index lies over the
// page the index was called from.
constinit int viewer_depth = 0;

// The file holds at most 40 topics of 80 lines: anything larger is not a help file.
constexpr std::size_t help_file_max_bytes = 1 << 20;

// The lines of one topic of the open help file, read only as far as it needs.
bool read_open_topic(platform::SmallFile& file, int topic, std::vector<std::string>& out) {
    return read_help_topic(
        topic, [&file](std::string& line) { return platform::read_small_file_line(file, line); }, out);
}

bool read_open_titles(platform::SmallFile& file, std::vector<std::string>& out) {
    return read_help_titles(
        help_topic_count, [&file](std::string& line) { return platform::read_small_file_line(file, line); }, out);
}

void help_colours() {
    platform::text_color(0);
    platform::text_background(7);
}

void show_lines(const std::string* lines, int n) {
    // Centres the block vertically, with the odd line going to the upper half. For n = 5, a is 2
    // and b is 3: the frame takes rows 9..15 and the text rows 10..14.
    int a = n / 2, b = n - a;
    open_frame("", "", detail::state.help_colors, 9, 72, int16_t(12 - b), int16_t(13 + a));
    for (int i = 1; i <= n; ++i) put_text(11, int16_t(12 - b + i), lines[i - 1]);
}

// The bottom line of the viewer, centred, with its key names in keybar_hot.
void show_help_bar(std::string_view polish) {
    help_colours();
    platform::goto_xy(1, 25);
    platform::clr_eol();
    uint8_t col = 0;
    const std::string_view text = lang::trc("help bar", polish);
    put_centred(text, 25, col);
    // The spans are taken from the translated text, since key names can stand elsewhere in another
    // language. They count from the start of that text, so col shifts them to screen columns.
    for (const KeySpan& span : key_name_spans(text))
        put_attr(int16_t(col + span.col), 25, span.length, detail::state.keybar_hot);
}

// A viewer key: the second code of an extended key, with whether it was one.
uint8_t read_viewer_key(bool& extended) { return read_menu_key(extended); }

// How a topic was reached: from a menu, where F1 opens the index of all
// topics over the page, or from that index, where F1 goes back to it.
struct Shown {
    int topic;  // 0 for a text that is not a topic of the file
    bool from_index;
};

void help_index(int topic);

// F1 on a page: true when the viewer is to close, as after Esc.
bool index_key(const Shown& shown) {
    if (shown.from_index) return true;
    help_index(shown.topic);
    return false;
}

void show_one_page(const std::vector<std::string>& lines, const Shown& shown) {
    push_screen();
    show_help_bar(NC_("help bar", "Esc - powrot"));
    show_lines(lines.data(), int(lines.size()));
    const bool outermost = viewer_depth++ == 0;
    if (outermost) help_page = 1;
    platform::flush_keys();
    for (;;) {
        bool extended = false;
        const uint8_t key = read_viewer_key(extended);
        if (key == key_esc || (extended && key == scan_f1 && index_key(shown))) break;
    }
    if (--viewer_depth == 0) help_page = 0;
    pop_screen();
}

void show_pages(const std::vector<std::string>& lines, const Shown& shown) {
    int n = int(lines.size());
    int pages = n / page_lines + (n % page_lines != 0 ? 1 : 0);
    push_screen();
    int current = 1, shown_page = 0;
    const bool outermost = viewer_depth++ == 0;
    for (;;) {
        if (current != shown_page) {
            push_screen();
            if (current == 1)
                show_help_bar(NC_("help bar", "Esc - powrot   PgDn - strona nastepna"));
            else if (current == pages)
                show_help_bar(NC_("help bar", "Esc - powrot   PgUp - strona poprzednia"));
            else
                show_help_bar(NC_("help bar", "Esc - powrot   PgDn/PgUp - strona nastepna/strona poprzednia"));
            int first = (current - 1) * page_lines;
            show_lines(&lines[std::size_t(first)], std::min(page_lines, n - first));
            shown_page = current;
            if (outermost) help_page = int16_t(current);
        }
        platform::flush_keys();
        uint8_t key = 0;
        for (;;) {
            bool extended = false;
            key = read_viewer_key(extended);
            if (extended && key == scan_f1) {
                if (!index_key(shown)) continue;
                key = key_esc;
            }
            if (key == key_esc || key == scan_pgdn || key == scan_pgup) break;
        }
        int before = current;
        if (key == scan_pgdn && current < pages) ++current;
        if (key == scan_pgup && current > 1) --current;
        if (key == key_esc || current != before) {
            pop_screen();
            shown_page = 0;
        }
        if (key == key_esc) break;
    }
    if (--viewer_depth == 0) help_page = 0;
    pop_screen();
}

void show_topic_lines(const std::vector<std::string>& lines, const Shown& shown) {
    if (lines.size() <= std::size_t(page_lines))
        show_one_page(lines, shown);
    else
        show_pages(lines, shown);
}

// False, after saying so in the message window, when the help file is not
// there or is not a file that can be read.
bool help_file_there() {
    const uint8_t state = file_state(help_path);
    if (state == file_unreadable) {
        show_message(std::string(lang::tr("Blad pliku ")) + help_path);
        return false;
    }
    if (state != 1) {
        show_message(std::string(lang::tr("Brak pliku ")) + help_path);
        return false;
    }
    return true;
}

// Reads from the help file; false, after saying so in the message window,
// when it does not hold what is asked for.
bool read_help_file(const std::function<bool(platform::SmallFile&)>& read) {
    platform::SmallFile file;
    const bool ok = platform::open_small_file(file, help_path, help_file_max_bytes) && read(file);
    platform::close_small_file(file);
    // A damaged file is reported like a missing one rather than ending the run.
    if (!ok) show_message(std::string(lang::tr("Blad pliku ")) + help_path);
    return ok;
}

// ---------------------------------------------------------------- the index of all topics

constexpr int index_rows = 20;
constexpr int index_title_max = 34;
static_assert(help_topic_count == 2 * index_rows, "the index shows the topics in two columns");

struct Index {
    int col[2];  // first column of each column of entries
    int row;     // row above the first entry
    int width;   // of an entry, the bar included
    uint8_t normal, bar;
};

int index_row(const Index& index, int k) { return index.row + 1 + (k - 1) % index_rows; }
int index_col(const Index& index, int k) { return index.col[(k - 1) / index_rows]; }

// The entry a clicked cell lies on, 0 for none.
int index_entry_at(const Index& index, platform::Cell cell) {
    if (cell.row <= index.row || cell.row > index.row + index_rows) return 0;
    for (int column = 0; column < 2; ++column)
        if (cell.col >= index.col[column] && cell.col < index.col[column] + index.width)
            return column * index_rows + cell.row - index.row;
    return 0;
}

void paint_entry(const Index& index, int k, uint8_t attr) {
    put_attr(int16_t(index_col(index, k)), int16_t(index_row(index, k)), int16_t(index.width), attr);
    platform::goto_xy(index_col(index, k), index_row(index, k));
}

// The index over the page it was called from: the topics in two columns,
// each by its first line up to a gap of two blanks; the bar starts on the
// topic of the page. Enter shows the topic under the bar, Esc goes back.
void help_index(int topic) {
    std::vector<std::string> titles;
    if (!help_file_there() ||
        !read_help_file([&](platform::SmallFile& file) { return read_open_titles(file, titles); }))
        return;

    Index index{};
    for (std::string& title : titles) {
        if (title.size() > std::size_t(index_title_max)) title.resize(std::size_t(index_title_max));
        index.width = std::max(index.width, int(title.size()) + 2);
    }
    const std::string_view heading = lang::tr("Spis tematow pomocy");
    const int inner = std::max({2 * index.width + 2, int(heading.size()), 15});
    int left = 40 - (inner + 1 - (inner + 1) / 2), right = 40 + (inner + 1) / 2;
    keep_within_screen(left, right);
    index.col[0] = (left + right - (2 * index.width + 2)) / 2 + 1;
    index.col[1] = index.col[0] + index.width + 2;
    index.row = 3;
    index.normal = uint8_t(frame_back(menu_colors) * 16 + frame_text(menu_colors));
    index.bar = uint8_t(frame_bar_back(menu_colors) * 16 + frame_bar_text(menu_colors));

    push_screen();
    show_help_bar(NC_("help bar", "Esc - powrot   Enter - wybor"));
    platform::text_background(frame_back(menu_colors));
    platform::text_color(frame_text(menu_colors));
    open_frame(heading, "", menu_colors, int16_t(left), int16_t(right), int16_t(index.row - 2),
               int16_t(index.row + index_rows + 1));
    for (int k = 1; k <= help_topic_count; ++k)
        put_text(int16_t(index_col(index, k)), int16_t(index_row(index, k)), " " + titles[std::size_t(k - 1)]);
    int current = topic >= 1 && topic <= help_topic_count ? topic : 1;
    paint_entry(index, current, index.bar);

    platform::flush_keys();
    for (;;) {
        bool extended = false;
        uint8_t key = read_viewer_key(extended);
        int next = current;
        if (extended && key == platform::scan_click) {
            // A click on an entry moves the bar there; on the entry under the bar it opens it.
            next = index_entry_at(index, platform::last_click());
            if (next == 0) continue;
            if (next == current) {
                extended = false;
                key = key_enter;
            }
        }
        if (extended && key == scan_up) next = current == 1 ? help_topic_count : current - 1;
        if (extended && key == scan_down) next = current == help_topic_count ? 1 : current + 1;
        if (extended && (key == scan_left || key == scan_right))
            next = current > index_rows ? current - index_rows : current + index_rows;
        if (next != current) {
            paint_entry(index, current, index.normal);
            current = next;
            paint_entry(index, current, index.bar);
        } else if (!extended && key == key_esc) {
            break;
        } else if (!extended && key == key_enter) {
            std::vector<std::string> lines;
            if (help_file_there() &&
                read_help_file([&](platform::SmallFile& file) { return read_open_topic(file, current, lines); })) {
                help_colours();
                show_topic_lines(lines, {current, true});
            }
            platform::flush_keys();
        }
    }
    pop_screen();
    help_colours();
}

}  // namespace

namespace {

// The line counts of the first n topics, read as numbers across blanks and
// line ends, as a sequence of reads from the first line onward; the rest of
// the line of the last one is skipped.
bool read_topic_counts(int n, const std::function<bool(std::string&)>& next_line, std::vector<long>& counts) {
    std::string line;
    std::size_t pos = 0;
    bool have_line = false;
    counts.clear();
    for (int i = 1; i <= n; ++i) {
        for (;;) {
            if (!have_line) {
                if (!next_line(line)) return false;
                have_line = true;
                pos = 0;
            }
            while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
            if (pos < line.size()) break;
            have_line = false;
        }
        std::size_t end = pos;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
        const char* first = line.data() + pos;
        if (*first == '+') ++first;
        long count = 0;
        auto [ptr, ec] = std::from_chars(first, line.data() + end, count);
        if (ec != std::errc() || ptr != line.data() + end || count < 0 || count > 32767) return false;
        counts.push_back(count);
        pos = end;
    }
    return true;
}

bool read_lines(long count, const std::function<bool(std::string&)>& next_line, std::vector<std::string>& out) {
    std::string line;
    for (long i = 0; i < count; ++i) {
        if (!next_line(line)) return false;
        out.push_back(line.substr(0, help_line_max));
    }
    return true;
}

}  // namespace

bool read_help_topic(int topic, const std::function<bool(std::string&)>& next_line, std::vector<std::string>& out) {
    std::vector<long> counts;
    if (topic < 1 || !read_topic_counts(topic, next_line, counts)) return false;
    // The topics before this one are skipped.
    std::string line;
    for (int k = 0; k + 1 < topic; ++k)
        for (long i = 0; i < counts[std::size_t(k)]; ++i)
            if (!next_line(line)) return false;
    out.clear();
    return read_lines(counts.back(), next_line, out);
}

bool read_help_titles(int topics, const std::function<bool(std::string&)>& next_line, std::vector<std::string>& out) {
    std::vector<long> counts;
    if (topics < 1 || !read_topic_counts(topics, next_line, counts)) return false;
    out.clear();
    for (long count : counts) {
        std::vector<std::string> lines;
        if (!read_lines(count, next_line, lines)) return false;
        std::string title;
        for (const std::string& line : lines) {
            const std::size_t first = line.find_first_not_of(' ');
            if (first == std::string::npos) continue;
            title = line.substr(first, line.find("  ", first) - first);
            break;
        }
        out.push_back(title);
    }
    return true;
}

void init_help() {
    help = HelpState{};
    help_page = 0;
    viewer_depth = 0;
}

void set_help_text(int16_t item, const std::vector<std::string>* lines) {
    platform::checked_at(help.texts, item) = lines;
}

void set_help_topics(int16_t count, int16_t first, int16_t step) {
    platform::checked<int16_t>(count, 0, topic_slots - 1);
    // A registered text takes precedence over a topic number, so old texts must go for the new
    // numbers to count.
    for (auto& text : help.texts) text = nullptr;
    if (count == 0) {
        help.topics[0] = int8_t(platform::checked<int>(first, -128, 127));
        return;
    }
    // Items start at 1, so first itself is not used: count 3, first 10 and step 2 give 12, 14 and
    // 16. Item 0 and items above count keep their numbers.
    for (int k = 1; k <= count; ++k) help.topics[k] = int8_t(platform::checked<int>(first + step * k, -128, 127));
}

namespace {

// A line wider than the window goes on over the next lines at its own
// indentation, broken at a blank where it has one, so that nothing is cut
// at the window's edge.
void wrap_line(std::string_view line, std::vector<std::string>& out) {
    constexpr std::size_t width = help_line_max;
    const std::size_t first = line.find_first_not_of(' ');
    const std::size_t indent = first == std::string_view::npos ? 0 : std::min(first, width / 2);
    std::string rest(line);
    while (rest.size() > width) {
        std::size_t cut = rest.rfind(' ', width);
        if (cut == std::string::npos || cut <= indent) cut = width;
        std::string piece = rest.substr(0, cut);
        piece.erase(piece.find_last_not_of(' ') + 1);
        out.push_back(std::move(piece));
        const std::size_t next = rest.find_first_not_of(' ', cut);
        if (next == std::string::npos) return;
        rest = std::string(indent, ' ') + rest.substr(next);
    }
    out.push_back(std::move(rest));
}

// A teacher's text may run over several pages; beyond these it is no lesson.
constexpr std::size_t max_text_lines = 200;

void show_lines_of(const std::vector<std::string>& text) {
    bool was_visible = detail::state.cursor_visible == 1;
    set_cursor(false);
    help_colours();
    std::vector<std::string> lines;
    lines.reserve(text.size());
    for (const std::string& line : text) wrap_line(line, lines);
    if (lines.size() > max_text_lines) lines.resize(max_text_lines);
    show_topic_lines(lines, {0, false});
    platform::text_color(detail::state.text_foreground);
    platform::text_background(detail::state.text_background);
    if (was_visible) set_cursor(true);
}

}  // namespace

void show_help(uint8_t item) {
    if (const std::vector<std::string>* text = platform::checked_at(help.texts, item)) {
        if (!text->empty()) show_lines_of(*text);
        return;
    }
    int topic = platform::checked_at(help.topics, item);
    if (topic <= 0 || !help_file_there()) return;
    bool was_visible = detail::state.cursor_visible == 1;
    set_cursor(false);
    help_colours();

    std::vector<std::string> lines;
    if (read_help_file([&](platform::SmallFile& file) { return read_open_topic(file, topic, lines); }))
        show_topic_lines(lines, {topic, false});

    platform::text_color(detail::state.text_foreground);
    platform::text_background(detail::state.text_background);
    if (was_visible) set_cursor(true);
}

}  // namespace textui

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
#include "textui/detail/text.h"
#include "textui/screen.h"
#include "textui/help.h"
#include "textui/keys.h"

namespace textui {

// Shows the help of a numbered item in a framed window and afterwards sets the text colours and
// the cursor again. show_help takes the item's text from memory if one is registered, otherwise it
// looks up a topic number and has read_help_topic fetch those lines from the file at help_path. Up
// to 20 lines go to show_one_page, more to show_pages, and both pair each push_screen with a
// pop_screen. The tables behind this are filled by set_help_topics and set_help_text, in that
// order, because the former clears the registered texts.
std::string help_path;

namespace {

constexpr int16_t topic_slots = 23;  // entries 0..22
// Text starts at column 11 inside a frame over columns 9..72, so 60 characters end at column 70,
// clear of the right border.
constexpr std::size_t help_line_max = 60;
// A full page puts the frame on rows 2..23, which leaves row 25 free for the key hints.
constexpr int page_lines = 20;
constexpr int max_topic_lines = 80;

struct HelpState {
    int8_t topics[topic_slots];
    // Borrowed pointers: the caller keeps each vector alive while it is registered. Null means
    // that the topic number decides.
    const std::vector<std::string>* texts[topic_slots];
};
constinit HelpState help{};

// The file holds at most 40 topics of 80 lines: anything larger is not a help file.
constexpr uint64_t help_file_max_bytes = 1 << 20;

// The lines of one topic of the open help file, read only as far as it needs.
bool read_open_topic(platform::LineFile& file, int topic, std::vector<std::string>& out) {
    // Reading starts where the file stands, and the counts come first in it, so the file must be
    // freshly opened.
    return read_help_topic(
        topic, [&file](std::string& line) { return platform::line_file_read(file, line); }, out);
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

uint8_t read_viewer_key() {
    bool extended = false;
    return read_menu_key(extended);
}

// An empty topic is allowed: the loop in show_lines then reads nothing and a bare frame appears.
void show_one_page(const std::vector<std::string>& lines) {
    push_screen();
    show_help_bar(NC_("help bar", "Esc - powrot"));
    show_lines(lines.data(), int(lines.size()));
    platform::flush_keys();
    while (read_viewer_key() != key_esc) {}
    pop_screen();
}

void show_pages(const std::vector<std::string>& lines) {
    int n = int(lines.size());
    // Rounds up: 45 lines make 3 pages, 40 make 2. Callers come here only with more than 20 lines,
    // so page 1 has a successor.
    int pages = n / page_lines + (n % page_lines != 0 ? 1 : 0);
    // This outer copy of the screen lasts for the whole visit, while the one in the loop lasts for
    // a single page.
    push_screen();
    int current = 1, shown = 0;
    for (;;) {
        if (current != shown) {
            push_screen();
            if (current == 1)
                show_help_bar(NC_("help bar", "Esc - powrot   PgDn - strona nastepna"));
            else if (current == pages)
                show_help_bar(NC_("help bar", "Esc - powrot   PgUp - strona poprzednia"));
            else
                show_help_bar(NC_("help bar", "Esc - powrot   PgDn/PgUp - strona nastepna/strona poprzednia"));
            int first = (current - 1) * page_lines;
            // The last page may be short: with 45 lines page 3 starts at index 40 and shows 5, in
            // a smaller frame.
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
        // The page is taken down only when it is left. PgDn on the last page or PgUp on the first
        // changes nothing, so the window stays without a redraw.
        if (key == key_esc || current != before) {
            pop_screen();
            shown = 0;
        }
        if (key == key_esc) break;
    }
    pop_screen();
}

}  // namespace

// The source begins with one line count per topic, followed by the lines of all topics back to
// back. With counts 3 and 5, topic 2 skips 3 lines and returns the next 5.
bool read_help_topic(int topic, const std::function<bool(std::string&)>& next_line, std::vector<std::string>& out) {
    // The counts are read as numbers across blanks and line ends, as a
    // sequence of reads from the first line onward.
    std::string line;
    std::size_t pos = 0;
    bool have_line = false;
    long sum = 0, count = 0;
    for (int i = 1; i <= topic; ++i) {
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
        // from_chars accepts a minus sign but no plus, so a plus is stepped over by hand.
        if (*first == '+') ++first;
        auto [ptr, ec] = std::from_chars(first, line.data() + end, count);
        // The number must fill the whole word: 12x is refused, as are a lone plus, a negative
        // count and one above 32767. Zero is valid.
        if (ec != std::errc() || ptr != line.data() + end || count < 0 || count > 32767) return false;
        if (i < topic) sum += count;
        pos = end;
    }
    // The rest of the count line is skipped, then the topics before this one.
    for (long i = 0; i < sum; ++i)
        if (!next_line(line)) return false;
    // Up to here a failure leaves out untouched; a source that ends within the topic leaves the
    // lines read so far.
    out.clear();
    for (long i = 0; i < count; ++i) {
        if (!next_line(line)) return false;
        out.push_back(line.substr(0, help_line_max));
    }
    return true;
}

void init_help() { help = HelpState{}; }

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

void show_lines_of(const std::vector<std::string>& text) {
    bool was_visible = detail::state.cursor_visible == 1;
    set_cursor(false);
    help_colours();
    std::vector<std::string> lines;
    lines.reserve(text.size());
    // Works on shortened copies, so the registered text stays as it was.
    for (const std::string& line : text) lines.push_back(line.substr(0, help_line_max));
    if (lines.size() > std::size_t(max_topic_lines)) lines.resize(max_topic_lines);
    if (lines.size() <= std::size_t(page_lines))
        show_one_page(lines);
    else
        show_pages(lines);
    platform::text_color(detail::state.text_foreground);
    platform::text_background(detail::state.text_background);
    if (was_visible) set_cursor(true);
}

}  // namespace

void show_help(uint8_t item) {
    if (const std::vector<std::string>* text = platform::checked_at(help.texts, item)) {
        // An empty registered text shows nothing and does not fall back to the file.
        if (!text->empty()) show_lines_of(*text);
        return;
    }
    int topic = platform::checked_at(help.topics, item);
    if (topic <= 0) return;
    const uint8_t state = file_state(help_path);
    if (state == file_unreadable) {
        show_message(std::string(lang::tr("Blad pliku ")) + help_path);
        return;
    }
    if (state != 1) {
        show_message(std::string(lang::tr("Brak pliku ")) + help_path);
        return;
    }
    bool was_visible = detail::state.cursor_visible == 1;
    set_cursor(false);
    help_colours();

    std::vector<std::string> lines;
    platform::LineFile file;
    const bool read =
        platform::line_file_open(file, help_path, help_file_max_bytes) && read_open_topic(file, topic, lines);
    // Reached whether opening or reading failed or succeeded, and before the viewer waits for
    // keys, as the lines are already in memory.
    platform::line_file_close(file);
    if (!read) {
        // A damaged file is reported like a missing one rather than ending the run.
        show_message(std::string(lang::tr("Blad pliku ")) + help_path);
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

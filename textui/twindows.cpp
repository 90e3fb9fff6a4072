// The TWindows package: start-up of the text screen, its error reporter, the
// documentation page reader, its own key wait and beep, and the PATH search.
#include <algorithm>
#include <string>

#include "lang/lang.h"
#include "platform/platform.h"
#include "textui/detail/text.h"
#include "textui/twindows.h"

namespace textui {

// Runs the text screen from start to fatal exit, reads documentation pages line by line, and
// serves single keys and tones. init_TWindows records the start mode in tw, and reset_text_screen
// goes back to it, also when twindows_check reports an error and halts. The page reader is one
// shared cursor in tw: get_firstline sets it and get_nextline moves it on, so opening another page
// abandons the first.
uint8_t last_key;
uint16_t page_end;

namespace detail {
// Constant-initialised, so it is ready before any start-up code of other packages runs.
constinit ModuleState state{};
}

namespace {

struct TWindowsState {
    bool started;
    uint8_t start_mode;
    const uint8_t* text_base;  // nullptr until a page was opened
    // Offset of the current line's length byte, counted from text_base.
    uint16_t line_offset;
    uint8_t last_length;
    // Lines still to come after the current one.
    uint8_t lines_left;
};
constinit TWindowsState tw{};

constexpr std::size_t doc_line_max = 72;

// clang-format off
// code  message (codes 2..13)
constexpr const char* twindows_messages[] = {
    /*  2 */ N_("Niewlasciwe wywolanie  open_window"),
    /*  3 */ N_("Proba uzycia okna bez otwierania"),
    /*  4 */ N_("Niewlasciwe wywolanie  set_border"),
    /*  5 */ N_("Niewlasciwy numer kolumny tekstu"),
    /*  6 */ N_("Niewlasciwy numer wiersza tekstu"),
    /*  7 */ N_("Niezgodnosc parametrow  load_window"),
    /*  8 */ N_("Wymagane zamkniecie okien tymczaowych"),
    /*  9 */ N_("Przepelnienie lub fragmentacja pamieci"),
    /* 10 */ N_("Niewlasciwy numer stronicy dokumentacji"),
    /* 11 */ N_("Niewlasciwe wywolanie procedury  test_key"),
    /* 12 */ N_("Niewlasciwy wykaz klawiszy wyboru"),
    /* 13 */ N_("get_nextline  bez wywolania  get_firstline"),
};
// clang-format on

uint16_t word_at(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// Copies the line whose length byte is at line_offset and counts it off; a delivered line also
// clears page_end.
void read_line_at(std::string& line) {
    const uint8_t* p = tw.text_base + tw.line_offset;
    std::size_t length = std::min<std::size_t>(p[0], doc_line_max);
    line.assign(reinterpret_cast<const char*>(p + 1), length);
    tw.lines_left = uint8_t(tw.lines_left - 1);
    tw.last_length = uint8_t(length);
    page_end = 0;
}

}  // namespace

// The table starts at code 2, so code 10 is element 8. Codes outside 2..13 give an empty text.
std::string_view twindows_message(uint8_t code) {
    if (code < 2 || code > 13) return {};
    return twindows_messages[code - 2];
}

void init_TWindows() {
    int mode = platform::start_video_mode();
    uint8_t attr = 0x07;  // also for modes that take no colour set
    if (mode == 0 || mode == 1) {
        // 40 columns cannot show the program's screens.
        platform::set_text_mode(3);
        detail::state.beep_on = true;
        // beep is silent while beep_on is false, hence the assignment before it.
        beep(3);
        platform::halt(0);
    }
    if (mode == 3) attr = 0x17;
    // Forgets any open page: get_nextline then fails with code 13 until get_firstline is called.
    tw = TWindowsState{};
    tw.started = true;
    tw.start_mode = uint8_t(mode);
    detail::state.beep_on = true;
    last_key = 0;
    detail::state.last_scan = 0;
    detail::state.last_code = 0;
    page_end = 0;
    platform::set_text_mode(mode);
    platform::set_text_attr(attr);
    platform::clr_scr();
}

void twindows_check(bool ok, uint8_t code) {
    if (ok) return;
    // The message must appear on a plain text screen, so the mode is restored before anything is
    // written.
    reset_text_screen();
    std::string text(lang::tr("Komunikat pakietu TWindows:-  "));
    text += lang::tr(twindows_message(code));
    platform::write_line(text);
    platform::write_line();
    beep(3);
    wait_key();
    platform::halt(1);
}

void reset_text_screen() {
    // A package that reports before TWindows started still gets the machine's own mode.
    int mode = tw.started ? tw.start_mode : platform::start_video_mode();
    platform::set_text_mode(mode);
    platform::set_text_attr(0x07);
    // Mode 7 is the monochrome text mode, which needs its own cursor shape.
    platform::set_cursor_type(mode == 7 ? cursor_shape_mono : cursor_shape_colour);
}

// The table opens with the page count, then holds 4-byte entries from offset 4, so page 1 is at
// table + 4. With 30 pages the text starts at 4 * 31 = 124.
void get_firstline(const uint8_t* table, uint16_t page, std::string& line) {
    uint16_t pages = word_at(table);
    twindows_check(page >= 1 && page <= pages, 10);
    tw.text_base = table + 4 * (pages + 1);
    const uint8_t* entry = table + 4 * page;
    tw.line_offset = word_at(entry);
    // Bytes 0 and 1 of an entry are the offset of the first line, byte 3 is the line count.
    tw.lines_left = entry[3];
    read_line_at(line);
}

void get_nextline(std::string& line) {
    twindows_check(tw.text_base != nullptr, 13);
    // At the end the cursor stays put, so further calls keep giving an empty line and page_end 1.
    if (tw.lines_left == 0) {
        line.clear();
        page_end = 1;
        return;
    }
    // Steps over the text and its length byte: a line of 10 characters at offset 100 is followed
    // by one at 111.
    tw.line_offset = uint16_t(tw.line_offset + tw.last_length + 1);
    read_line_at(line);
}

// Reads until no key is waiting, so of several keys typed ahead only the last one counts.
void wait_key() {
    do {
        uint8_t key = platform::read_key();
        detail::state.last_scan = 0;
        // A first byte of 0 announces an extended key, whose second byte must be fetched at once.
        if (key == 0) detail::state.last_scan = platform::read_key();
        last_key = upper_ascii(key);
        detail::state.last_code = uint16_t(detail::state.last_scan * 256 + last_key);
    } while (platform::key_pressed());
    if (detail::state.last_code == 0x2200) detail::state.beep_on = !detail::state.beep_on;  // Alt+G
}

void beep(uint8_t count) {
    if (!detail::state.beep_on || count == 0) return;
    // Counting down makes the last tone the high one: count 3 sounds 782, 586, 782.
    for (int k = count; k >= 1; --k) {
        platform::sound(k % 2 == 1 ? 782 : 586);
        platform::delay(50);
        platform::no_sound();
    }
    platform::delay(30);
}

// Leaves dir empty when the name is not found.
void path_dir(std::string_view name, std::string& dir) {
    dir.clear();
    // File names are case-sensitive here, so the name is searched as given.
    std::string path = platform::get_env("PATH").substr(0, 79);
    std::string found = platform::fsearch(name.substr(0, 79), path);
    if (found.empty()) return;
    platform::PathParts parts = platform::fsplit(platform::fexpand(found));
    if (parts.name.empty() && parts.ext.empty()) return;
    if (parts.dir.empty()) return;
    // Drops the last character of the directory part, then keeps at most 67.
    dir = parts.dir.substr(0, parts.dir.size() - 1).substr(0, 67);
}

}  // namespace textui

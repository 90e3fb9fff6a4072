// Entering and leaving graphics, the graphic key-hint bars, the printer
// status and the printer alarm box.
#include <cmath>
#include <string>
#include <string_view>

#include "graphics/detail/state.h"
#include "graphics/vports.h"
#include "graphics/plot.h"
#include "graphics/dump.h"
#include "graphics/startup.h"
#include "lang/lang.h"
#include "platform/picture.h"
#include "platform/platform.h"
#include "textui/screen.h"
#include "textui/keys.h"

namespace graphics {

// True from the end of the first steps of start_graphics until stop_graphics or
// close_graphics_screen clears it; the latter tests it, so a second close does nothing.
bool graphics_active;
int16_t scr_max_x, scr_max_y;
// Measured from the letter M on the first start_graphics. The full sizes are built from the
// rounded halves, so char_w is even: a width of 7 gives a half of 4 and char_w 8. line_h is three
// half heights.
int16_t half_char_w, half_char_h, char_w, line_h;
Real frac_high, frac_low;

namespace {

// One key bar, looked up by number in show_graphic_keybar. The texts are only marked for
// translation here and translated when drawn, so the context string must stay the same in both
// places.
struct GraphicBar {
    int16_t number;
    const char* keys;
    const char* descr;
};

// clang-format off
// no.  key names over their descriptions: two layers of one length, each
//      key name over blanks (the translations keep this)
constexpr GraphicBar graphic_bars[] = {
    { 1, NC_("graphic key bar", "Esc         "),
         NC_("graphic key bar", "    - powrot")},
    { 7, NC_("graphic key bar", " "),
         NC_("graphic key bar", "Esc - koniec drukowania")},
    { 8, NC_("graphic key bar", "Esc                             Space               "),
         NC_("graphic key bar", "    - przerwanie przykladu            - kolejny etap")},
    { 9, NC_("graphic key bar", "Esc                            (obliczenia pomocnicze w toku)"),
         NC_("graphic key bar", "    - przerwanie przykladu                                   ")},
    {11, NC_("graphic key bar", "Esc                D            Enter, Space                "),
         NC_("graphic key bar", "    - powrot         - druk                  - zm. l. krokow")},
    {12, NC_("graphic key bar", "F1            Esc             D           Enter, Space                "),
         NC_("graphic key bar", "   - pomoc        - powrot      - druk                 - zm. l. krokow")},
    {13, NC_("graphic key bar", "Esc             D           Space                                "),
         NC_("graphic key bar", "    - powrot      - druk          - nastepne rownanie rozniczkowe")},
};

struct DriverFile {
    int16_t driver;
    const char* file;
};
// detected driver        file
constexpr DriverFile driver_files[] = {
    {platform::cga,       "CGA.BGI"},
    {platform::mcga,      "CGA.BGI"},
    {platform::ega,       "EGAVGA.BGI"},
    {platform::ega64,     "EGAVGA.BGI"},
    {platform::egamono,   "EGAVGA.BGI"},
    {platform::vga,       "EGAVGA.BGI"},
    {platform::herc_mono, "HERC.BGI"},
    {platform::att400,    "ATT.BGI"},
    {platform::pc3270,    "PC3270.BGI"},
};

// One of the two sets below is copied into state by start_graphics, according to
// textui::monochrome.
struct ScreenColours {
    int16_t bar_fill, bar_keys, bar_descr, alarm_fill, alarm_text;
};
// display       bar fill  key names  descriptions  alarm fill  alarm text and frame
constexpr ScreenColours colour_screen     = {7,        4,         0,            4,          15};
constexpr ScreenColours monochrome_screen = {15,       0,         0,            0,          15};
// clang-format on

constexpr std::string_view printer_alarm_text = N_(" AWARIA DRUKARKI ? ");

// A saved piece of screen on the platform heap. A null data means nothing is saved, and
// restore_keybar_area relies on that to know whether there is anything to put back.
struct Block {
    void* data;
    uint16_t size;
};

// Where the key names of a bar stand, for clicks on them.
struct KeyLine {
    // A view, not a copy: the translated text must outlive the bar, since clicks are matched
    // against it.
    std::string_view keys;
    int16_t x0, top, bottom, char_w;
};

// What the bar and the alarm box share between calls. strip, saved_line and the saved text
// settings belong together: they are put back as one by restore_keybar_area, and only when strip
// holds a picture.
struct State {
    ScreenColours colours;
    int16_t alarm_text_size;
    std::string_view bar_keys, bar_descr;
    KeyLine line, saved_line;  // the bar on screen, and the one under the strip
    int16_t bar_text_h, bar_char_w;
    Block strip, box;
    platform::TextSettings saved_text;
    int16_t saved_color, saved_bk_color;
};
constinit State state{};

// Gives an empty name for a driver that is not in the table; start_graphics then skips the path
// search and uses the fallback folder.
std::string_view driver_file_for(int16_t driver) {
    for (const DriverFile& d : driver_files)
        if (d.driver == driver) return d.file;
    return {};
}

// Halves go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int16_t round_half_even(Real v) { return int16_t(std::nearbyint(v)); }

// Handed to textui as its graphics closer by init_graphic_keybars. Unlike stop_graphics it may be
// called with graphics already closed, and it does not bring the saved text screen back.
void close_graphics_screen() {
    if (!graphics_active) return;
    if (detail::state.vports_ready) close_VPorts();
    graphics_active = false;
}

// Undoes a show_graphic_keybar that was called with save, and does nothing otherwise. The strip
// goes back at a height worked out from bar_text_h, so that must still be the value it was saved
// with.
void restore_keybar_area() {
    if (state.strip.data == nullptr) return;
    platform::put_image(0, int16_t(scr_max_y - 3 * state.bar_text_h), state.strip.data, platform::copy_put);
    platform::heap_free(state.strip.data);
    state.strip = {};
    // The key names that clicks refer to must change back together with the picture.
    state.line = state.saved_line;
    textui::set_graphic_key_line(state.line.keys, state.line.x0, state.line.top, state.line.bottom, state.line.char_w);
    platform::set_text_style(state.saved_text.font, state.saved_text.direction, state.saved_text.char_size);
    platform::set_text_justify(state.saved_text.horiz, state.saved_text.vert);
    platform::set_color(state.saved_color);
    platform::set_bk_color(state.saved_bk_color);
}

// Puts back in the reverse order of saving: the box was taken after the key bar was drawn, so it
// returns first and the strip last.
void close_printer_alarm(int16_t left, int16_t top) {
    platform::put_image(left, top, state.box.data, platform::copy_put);
    platform::heap_free(state.box.data);
    state.box = {};
    restore_keybar_area();
}

// With a positive bar the printing bar is on screen during the dump and is then replaced by the
// caller's. The result is tested only after that, so the alarm saves and restores the caller's
// bar.
void dump_screen_with_bar(int16_t bar) {
    if (printer_status() != 1) return;
    if (bar > 0) show_graphic_keybar(graphic_bar_printing, false);
    dump_screen(0);
    if (bar > 0) show_graphic_keybar(bar, false);
    // Nothing, or part of a page, reached the paper: the teacher must know.
    if (detail::state.dump_result != 0) printer_alarm(printer_alarm_text);
}

}  // namespace

void init_driver_dir_fallback() { init_driver_dir_fallback(platform::program_path()); }

void init_driver_dir_fallback(std::string_view program_path) {
    // The program sits a fixed-length folder below the driver files' folder.
    const std::string dir = platform::fsplit(program_path).dir;
    // Cuts the last 12 characters: a folder of 30 keeps 18, and one of 12 or fewer keeps none,
    // leaving just the slash.
    const size_t keep = dir.size() > 12 ? dir.size() - 12 : 0;
    detail::state.driver_dir_fallback = dir.substr(0, keep);
    detail::state.driver_dir_fallback += '/';
    if (detail::state.driver_dir_fallback.size() > 67) detail::state.driver_dir_fallback.resize(67);
}

// Sets the starting state; metrics_pending makes the next start_graphics measure the screen and
// choose the colours.
void init_graphic_keybars() {
    keybar_height = 0;
    keybar_reserved = false;
    graphics_active = false;
    detail::state.screen_vp = nullptr;
    detail::state.metrics_pending = true;
    state = State{};
    textui::set_graphics_closer(close_graphics_screen);
}

// Detection here serves only to name the driver file; init_VPorts is asked to detect again. The
// file's folder is taken from PATH when it is found there, else from the fallback set by
// init_driver_dir_fallback.
void start_graphics() {
    int16_t driver = platform::detect, mode = 0;
    platform::detect_graph(driver, mode);
    const std::string_view file = driver_file_for(driver);
    std::string found;
    if (!file.empty()) found = platform::fsearch(file, platform::get_env("PATH"));
    const std::string dir =
        found.empty() ? detail::state.driver_dir_fallback : platform::fsplit(platform::fexpand(found)).dir;
    init_VPorts(platform::detect, 0, dir);
    set_graphics_background(0);
    open_screen_viewport(detail::state.screen_vp, 0, "", "");
    graphics_active = true;

    // Later starts keep the metrics and colours of the first one.
    if (!detail::state.metrics_pending) return;
    scr_max_x = platform::get_max_x();
    scr_max_y = platform::get_max_y();
    platform::set_text_style(platform::default_font, platform::horiz_dir, 1);
    half_char_w = round_half_even(Real(platform::text_width("M")) / 2);
    half_char_h = round_half_even(Real(platform::text_height("M")) / 2);
    char_w = int16_t(2 * half_char_w);
    detail::state.char_h = int16_t(2 * half_char_h);
    line_h = int16_t(3 * half_char_h);
    frac_high = 0.99L;
    frac_low = 0.01L;
    state.colours = textui::monochrome ? monochrome_screen : colour_screen;
    state.alarm_text_size = textui::monochrome || detail::state.graph_mode == 1 ? 1 : 2;
    state.strip = {};
    state.box = {};
    detail::state.metrics_pending = false;
}

void stop_graphics() {
    close_VPorts();
    graphics_active = false;
    platform::set_screen_name({});
    textui::show_saved_screen();
}

// Reads the whole set first, so that only entry 0 changes.
void set_graphics_background(int16_t c) {
    VPortColors colors{};
    get_vport_colors(colors);
    colors.c[0] = c;
    set_vport_colors(colors);
}

// Draws bar n across the bottom of the screen; a number not in the table gives a bar without text.
// With save, the picture beneath and the text settings return at the next restore_keybar_area.
// Without it, the font, justification and colour set here stay in force, as does the full-screen
// viewport in both cases.
void show_graphic_keybar(int16_t n, bool save) {
    using namespace platform;
    set_viewport(0, 0, scr_max_x, scr_max_y, true);
    // Must come before bar_text_h is measured anew and before the settings are read, so that those
    // saved are the caller's and not an earlier bar's.
    restore_keybar_area();
    state.saved_text = get_text_settings();
    state.saved_color = get_color();
    state.saved_bk_color = get_bk_color();

    set_text_style(default_font, horiz_dir, 1);
    set_text_justify(right_text, bottom_text);
    state.bar_text_h = text_height("0j");
    state.bar_char_w = text_width("M");
    state.bar_keys = state.bar_descr = {};
    for (const GraphicBar& b : graphic_bars) {
        if (b.number == n) {
            state.bar_keys = lang::trc("graphic key bar", b.keys);
            state.bar_descr = lang::trc("graphic key bar", b.descr);
        }
    }
    const int16_t w = text_width(state.bar_descr);
    keybar_height = int16_t(3 * state.bar_text_h);

    const int16_t top = int16_t(scr_max_y - 3 * state.bar_text_h);
    const int16_t bottom = int16_t(scr_max_y - state.bar_text_h);
    // The rows from the bar down are the bar's, for a picture that leaves it out.
    set_key_bar_rows(scr_max_y - top + 1);
    // The picture has to be taken before the bar is filled in.
    if (save) {
        state.saved_line = state.line;
        state.strip.size = image_size(0, top, scr_max_x, bottom);
        state.strip.data = heap_alloc(state.strip.size);
        get_image(0, top, scr_max_x, bottom, state.strip.data);
    }
    // The text is right-justified, so this centres the descriptions: with scr_max_x 639 and w 400,
    // tx is 519 and the text starts near 119. Both layers end at tx, which keeps each key name
    // over its blanks.
    const int16_t tx = int16_t((scr_max_x + w) / 2);
    // With scr_max_y 479 and a text height of 8, the bar covers 455 to 471 and the text stands on
    // 467, midway.
    const int16_t ty = int16_t(scr_max_y - round_half_even(1.5L * state.bar_text_h));
    set_fill_style(solid_fill, state.colours.bar_fill);
    bar(0, top, scr_max_x, bottom);
    set_color(state.colours.bar_keys);
    out_text_xy(tx, ty, state.bar_keys);
    // Right-justified text starts its own width to the left of tx.
    state.line = {state.bar_keys, int16_t(tx - text_width(state.bar_keys)), top, bottom, state.bar_char_w};
    textui::set_graphic_key_line(state.line.keys, state.line.x0, top, bottom, state.bar_char_w);
    set_color(state.colours.bar_descr);
    out_text_xy(tx, ty, state.bar_descr);
}

// The first matching bit wins, so faults hide the selected bit: 0x30 gives 2, not 1. The callers
// here print only on 1; 0 counts as not ready.
int16_t printer_status() {
    const uint8_t s = platform::printer_status_byte();
    if (s & 0x08) return 4;  // I/O error
    if (s & 0x01) return 3;  // time-out
    if (s & 0x20) return 2;  // out of paper
    if (s & 0x10) return 1;  // selected
    return 0;
}

void print_screen(int16_t bar) {
    if (printer_status() == 1)
        dump_screen_with_bar(bar);
    else
        printer_alarm(lang::tr(printer_alarm_text));
    // The calling screen's key loop must see no command key.
    textui::key_char = '.';
}

// Shows the text in a box above the key bar, waits for Esc and puts the screen back. Coordinates
// are those of the whole screen, and the text's right and bottom justification comes from
// show_graphic_keybar, so that call must come first.
void printer_alarm(std::string_view text) {
    using namespace platform;
    // The drawing position is not among the settings restore_keybar_area puts back, so it is kept
    // here.
    const int16_t at_x = get_x(), at_y = get_y();
    show_graphic_keybar(graphic_bar_back, true);
    set_color(state.colours.alarm_text);
    set_text_style(default_font, horiz_dir, state.alarm_text_size);
    const int16_t tw = text_width(text);
    const int16_t th = text_height("0j");
    const int16_t bcw = state.bar_char_w;
    const int16_t cx = int16_t(scr_max_x - 4 * bcw);
    const int16_t cy = round_half_even(0.75L * scr_max_y);

    // The text's lower right corner is at cx, cy. With bcw 8, th 16, tw 304 and a 640 by 480
    // screen, cx is 607 and cy 359, so the box runs from 279, 311 to 631, 391.
    const int16_t left = int16_t(cx - 3 * bcw - tw), top = int16_t(cy - 3 * th);
    const int16_t right = int16_t(cx + 3 * bcw), bottom = int16_t(cy + 2 * th);
    state.box.size = image_size(left, top, right, bottom);
    state.box.data = heap_alloc(state.box.size);
    get_image(left, top, right, bottom, state.box.data);
    set_fill_style(solid_fill, state.colours.alarm_fill);
    bar(left, top, right, bottom);

    set_line_style(solid_ln, 0, thick_width);
    // The frame lies one bcw and one th inside the box, and leaves one th clear above and below
    // the text.
    rectangle(int16_t(cx - 2 * bcw - tw), int16_t(cy - 2 * th), int16_t(cx + 2 * bcw), int16_t(cy + th));
    set_line_style(solid_ln, 0, norm_width);
    out_text_xy(cx, cy, text);

    textui::wait_escape();
    close_printer_alarm(left, top);
    move_to(at_x, at_y);
    // Replaces the Esc that closed the box, so the caller's key loop does not act on it too.
    textui::key_char = '.';
}

}  // namespace graphics

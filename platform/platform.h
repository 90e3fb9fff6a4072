// The emulated PC the program runs on: text screen, graphics library, keyboard,
// speaker, printer port, heap, files and process. Everything above this layer
// talks to these free functions only; a Backend (backend.h) moves the state to
// and from the outside world.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/halt.h"

namespace platform {

// ---------------------------------------------------------------- start, end

struct Options {
    bool headless = false;                // --headless or VELDANO_VIDEO=headless
    bool quiet = false;                   // --quiet or VELDANO_SOUND=off: the speaker never sounds
    bool help = false;                    // --help: print the usage and end
    bool version = false;                 // --version: print the version and end
    bool screen_keys = false;             // --screen-keys: print the key script of the last screen at the end
    std::string keys;                     // --keys SCRIPT (headless)
    std::string snapshot_dir;             // --snapshot-dir DIR (headless)
    std::string printer;                  // --printer PATH, else VELDANO_PRINTER
    bool printer_named = false;           // --printer given, even as "" (no printer)
    std::string lang;                     // --lang en|pl, checked by the program
    std::vector<std::string> catalogues;  // --catalogue FILE, each one given
    std::vector<std::string> args;        // plain arguments; args[0] is the first argument
    std::string program_path;             // full path of the running program
};

// Splits argv into our options and the plain arguments. Returns false with a
// one-line message for an unknown option (naming the nearest known one), a
// value given to a flag, or an option that is missing its value.
bool parse_command_line(int argc, char** argv, Options& out, std::string& error);

// Starts the machine and its backend; the start video mode comes from
// VELDANO_VIDEO_MODE (3 by default), the heap limit from VELDANO_HEAP_LIMIT.
// Returns false with a one-line message when the backend cannot start.
bool start(const Options& options, std::string& error);
// Closes the backend and resets every piece of machine state, so that a test
// can start again. False when a snapshot or window dump of the run could not
// be written (it was reported on stderr then).
bool stop();

// Exit code of a run that waits for a key nobody can press: a headless key
// script is used up, or no backend is there to type one.
constexpr int exit_no_more_keys = 3;
// Exit code of a run whose snapshots or window dump could not be written.
constexpr int exit_output_lost = 6;

// Throws Halt{code}: unwinds to main, which runs the exit handler and exits
// with this code.
[[noreturn]] void halt(int code);

// Called once with the exit code when the program ends for any reason.
using ExitHandler = void (*)(int code);
ExitHandler set_exit_handler(ExitHandler handler);
ExitHandler exit_handler();

// Called when the user closes the window: an orderly end requested from outside.
// A handler that returns (a screen dump finishing its page first) must end
// the program soon after.
using QuitHandler = void (*)();
QuitHandler set_quit_handler(QuitHandler handler);  // returns the previous one
void request_quit();                                // backends call this; runs the handler, or halt(0) without one

// SIGTERM, SIGINT and SIGHUP end the program at once, as without a handler,
// except while they are held (a page being printed): then the signal is only
// noted, for the holder to end its work in order (the page with its abort
// line) and the program after it; a printer write that waits goes on
// waiting. After its orderly end the program ends by that signal
// (end_by_stop_signal), so that its parent sees the usual status.
void hold_stop_signals(bool hold);
int stop_signal();          // the signal that asked the program to end while held, or 0
void end_by_stop_signal();  // ends the process by that signal; returns when there is none

// The processor's faults in the calling thread (division by zero, overflow
// and invalid operations of the floating-point unit, the stack running out,
// a bad address) are handed to the handler as run-time error codes (200,
// 205, 207, 202, 204; 206 and 208 for the rest). It is called on a stack of
// its own, in place of the faulting instruction, with the floating-point
// unit clean and its traps off, and ends the program there: it never returns
// into the interrupted code nor jumps out of it, so no frame of it is left
// without its destructors run. Should it return, the fault's default action
// ends the program. The web build has no traps: platform/checked.h's checks
// end the program by a Halt instead.
using TrapHandler = void (*)(int code) noexcept;
void install_traps(TrapHandler handler);
void remove_traps();
// The floating-point unit as at start, every trap off.
void reset_floating_point();

// ---------------------------------------------------------------- text screen

constexpr int text_cols = 80;
constexpr int text_rows = 25;
constexpr int video_bytes = text_cols * text_rows * 2;

// Video memory: cell (col, row), 1-based, is at byte (row-1)*160 + (col-1)*2,
// character (code page 437) first, attribute second.
uint8_t* video_memory();

int start_video_mode();        // the BIOS video mode found at program start
int bios_video_mode();         // the video mode in force
void set_text_mode(int mode);  // whole-screen window, attribute 0x07, cleared, cursor home

struct TextWindow {
    int left, top, right, bottom;  // 1-based screen columns and rows, inclusive
};
void text_window(int left, int top, int right, int bottom);  // ignored when out of range
TextWindow current_text_window();
void goto_xy(int col, int row);  // relative to the window; ignored outside it
int where_x();                   // cursor column relative to the window
int where_y();
void clr_scr();  // the window in the current attribute, cursor home
void clr_eol();
void text_color(int color);       // foreground 0..15 (+128 blink)
void text_background(int color);  // background: only the low three bits count
uint8_t text_attr();
void set_text_attr(uint8_t attr);
void write_char(uint8_t ch);  // at the cursor; wraps and scrolls inside the window; CR, LF, BS, BEL understood
void write_text(std::string_view text);
void write_line(std::string_view text = {});  // text then CR LF
// Cursor shape as the BIOS takes it: start scan line in the high byte, end in
// the low byte; bit 13 of the high byte (0x2000) hides the cursor.
void set_cursor_type(uint16_t shape);
uint16_t cursor_type();

// ---------------------------------------------------------------- keyboard

// A key waiting? Also the poll that scripted keys held back with wait:N count.
bool key_pressed();
// Reads one byte of a key, waiting for it; an extended key arrives as 0 then
// its PC scan code.
uint8_t read_key();
// Called at the start of every read_key, before it waits; a diagnostic can
// raise its fault there. Reset by start; returns the hook it replaces.
using KeyReadHook = void (*)();
KeyReadHook set_key_read_hook(KeyReadHook hook);
void flush_keys();                            // empties the type-ahead
void push_key(uint8_t ch, uint8_t scan = 0);  // backends: ch = 0 queues an extended key

// A click (a mouse button, a tap) on the text cell (col, row), 1-based; on a
// graphics screen a cell is an 80th of its width and a 25th of its height.
// It queues as an extended key with a second code of its own, so that it
// arrives at the program's key waits as keys do, and a wait that knows no
// clicks takes it as a key it ignores.
constexpr uint8_t scan_click = 0xFE;
struct Cell {
    int col, row;
};
void push_click(int col, int row);  // backends; ignored outside the 80x25 cells
Cell last_click();                  // the cell of the click whose second code was read last

// ---------------------------------------------------------------- speaker, clock

void sound(int freq_hz);
void no_sound();
void delay(int delay_ms);
uint64_t now_ms();

// ---------------------------------------------------------------- printer (LPT1)

// BIOS printer status byte: bit 4 selected, bit 3 I/O error, bit 0 time-out,
// bit 5 out of paper.
uint8_t printer_status_byte();
int printer_write(uint8_t byte);  // written and flushed at once; 0, or the I/O error
// The dump is finished: the page handler gets its page. 0, or the I/O error
// when the handler could not deliver it (an "lp:" printer without a handler
// never can).
int printer_end_page();

// A finished dump: every byte the printer took for it since the last page
// ended, in memory.
struct PrintedPage {
    std::span<const uint8_t> bytes;
    // An "lp:" printer only keeps the page: the handler hands it to the print
    // queue named here ("" for the system's default one).
    bool queued;
    std::string_view queue;
};
// Called by printer_end_page once for every dump on every kind of printer,
// never for a dump of which a write failed, nor for one that printed nothing.
// False, with the reason in error: the page did not reach where it goes,
// and the dump fails.
using PageHandler = bool (*)(const PrintedPage& page, std::string& error);
// Set once at program start by the layer that knows the page format; kept
// across restarts. Returns the handler it replaces.
PageHandler set_page_handler(PageHandler handler);
// Runs the system's print queue (CUPS's lp, -d QUEUE when one is named) with
// the document on its standard input; false with the reason when it is not
// there, fails, or does not take the document within the printer's time-out.
bool send_to_print_queue(std::string_view queue, const std::vector<uint8_t>& document, std::string& error);

// ---------------------------------------------------------------- heap

// The blocks the program saves screens and images in. A request that cannot
// be met calls the heap-error hook: 1 makes the request return nullptr, any
// other answer (or no hook) ends the program with run-time error 203.
using HeapErrorHook = int (*)(uint32_t size);
HeapErrorHook set_heap_error_hook(HeapErrorHook hook);
void* heap_alloc(uint32_t size);
void heap_free(void* block);
uint32_t mem_avail();  // free heap in bytes
uint32_t max_avail();  // largest block that can still be had
uint32_t heap_blocks_in_use();

// ---------------------------------------------------------------- files, process

std::string program_path();        // full path of the running program; "" when unknown
std::string param_str(int index);  // 1 = the first plain argument; "" when absent
int param_count();
std::string get_env(std::string_view name);  // "" when unset
// Looks for name in the current directory, then in each ':'-separated directory
// of dir_list; returns the path found ("" when none).
std::string fsearch(std::string_view name, std::string_view dir_list);
std::string fexpand(std::string_view name);  // full path
struct PathParts {
    std::string dir;  // with its trailing '/', "" when none
    std::string name;
    std::string ext;  // with its '.', "" when none
};
PathParts fsplit(std::string_view path);
bool file_open_read(std::string_view path);     // opens without blocking and closes again
bool file_entry_exists(std::string_view path);  // any entry of the name, a dangling link too
// What one stat of a path tells of the file there, enough to see that it
// was written again (an editor that saves under a new name and renames it
// into place gives a new inode).
struct FileStamp {
    bool exists;
    uint64_t device, inode, size;
    int64_t modified_ns, changed_ns;
    bool operator==(const FileStamp&) const = default;
};
FileStamp file_stamp(const std::string& path);
bool file_create(std::string_view path);  // creates a new entry only, then closes
bool file_erase(std::string_view path);
bool in_program_dir(std::string_view path);  // the folder of path is the program's own
// The program runs from an installation (a bin folder with ../share/veldano),
// where it never writes, rather than from its build folder.
bool program_installed();
bool file_name_free(std::string_view path);  // no entry of the name, in a folder that is there
// Makes the folder dir with its parents, as mkdir -p does; false with the
// reason (which part is a file, a dangling link, or what the system said)
// when it is not a folder afterwards.
bool make_folder(const std::string& dir, std::string& error);
// Writes the file whole under a temporary name beside it and renames it into
// place, so that a reader never finds half a file; on failure nothing is left
// behind and error says why.
bool write_file_replacing(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);
// Writes a new file whole under the first free name of name_of(1), name_of(2),
// ...: the name is claimed in one step, so that writers at the same moment
// never take one name, and nothing already there is replaced. path_out names
// the file written; on failure nothing is left behind and error says why.
bool write_file_new(const std::function<std::string(int n)>& name_of, const std::vector<uint8_t>& bytes,
                    std::string& path_out, std::string& error);

// A data file of the program (the help file): in the folder VELDANO_DATA_DIR
// names, else beside the program, else in ../share/veldano/ from the
// program's folder; the first that has an entry of the name. Only looks,
// never creates; without an entry anywhere, the path beside the program.
std::string find_data_file(std::string_view name);

// ---------------------------------------------------------------- graphics library

// Drivers, modes and results in the numbering of the classic PC graphics library.
constexpr int16_t detect = 0;
constexpr int16_t cga = 1, mcga = 2, ega = 3, ega64 = 4, egamono = 5, herc_mono = 7, att400 = 8, vga = 9, pc3270 = 10;
constexpr int16_t vga_lo = 0, vga_med = 1, vga_hi = 2;  // 640x200, 640x350, 640x480
constexpr int16_t gr_ok = 0, gr_no_init_graph = -1, gr_not_detected = -2, gr_file_not_found = -3,
                  gr_invalid_driver = -4, gr_no_load_mem = -5, gr_error = -11, gr_invalid_mode = -10;

enum LineStyle : int16_t { solid_ln = 0, dotted_ln = 1, center_ln = 2, dashed_ln = 3, user_bit_ln = 4 };
constexpr int16_t norm_width = 1, thick_width = 3;
enum FillPattern : int16_t {
    empty_fill = 0,
    solid_fill,
    line_fill,
    lt_slash_fill,
    slash_fill,
    bk_slash_fill,
    lt_bk_slash_fill,
    hatch_fill,
    xhatch_fill,
    interleave_fill,
    wide_dot_fill,
    close_dot_fill,
    user_fill
};
constexpr int16_t left_text = 0, center_text = 1, right_text = 2;
constexpr int16_t bottom_text = 0, top_text = 2;  // center_text = 1 vertically too
constexpr int16_t horiz_dir = 0, vert_dir = 1;
constexpr int16_t default_font = 0;
enum PutOp : int16_t { copy_put = 0, xor_put = 1, or_put = 2, and_put = 3, not_put = 4 };

struct ViewPortSettings {
    int16_t x1, y1, x2, y2;
    bool clip;
};
struct TextSettings {
    int16_t font, direction, char_size, horiz, vert;
};
struct LineSettings {
    int16_t style;
    uint16_t pattern;
    int16_t thickness;
};
struct FillSettings {
    int16_t pattern, color;
};

void detect_graph(int16_t& driver, int16_t& mode);  // reports VGA, 640x480
// driver 0 detects; the driver directory is only looked at, never required.
void init_graph(int16_t& driver, int16_t& mode, std::string_view driver_dir);
int16_t graph_result();  // result of the last operation, reset to gr_ok by reading
std::string graph_error_msg(int16_t code);
void set_graph_mode(int16_t mode);
void close_graph();  // back to the text screen in force before
bool graphics_on();
// The graphic key bar stands on the screen's bottom rows rows; 0 when none
// does. Entering a graphics mode starts with none.
void set_key_bar_rows(int rows);
int16_t get_max_x();
int16_t get_max_y();
int16_t get_graph_mode();

void set_viewport(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool clip);
ViewPortSettings get_viewport_settings();
void clear_viewport();  // viewport in the background colour, position (0, 0)
void clear_device();    // whole screen, position (0, 0)
void graph_defaults();  // viewport, colours, styles, position back to their start values

void set_color(int16_t color);
int16_t get_color();
void set_bk_color(int16_t color);
int16_t get_bk_color();

void set_text_style(int16_t font, int16_t direction, int16_t char_size);
TextSettings get_text_settings();
void set_text_justify(int16_t horiz, int16_t vert);
int16_t text_width(std::string_view text);   // 8 pixels per character at size 1
int16_t text_height(std::string_view text);  // 8 pixels at size 1
void out_text(std::string_view text);        // at the current position (moves it when left-justified)
void out_text_xy(int16_t x, int16_t y, std::string_view text);

void set_line_style(int16_t style, uint16_t pattern, int16_t thickness);
LineSettings get_line_settings();
void set_fill_style(int16_t pattern, int16_t color);
void set_fill_pattern(const uint8_t pattern[8], int16_t color);
FillSettings get_fill_settings();

void bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2);        // filled, no outline
void rectangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2);  // outline in the line style
void line(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void move_to(int16_t x, int16_t y);
void move_rel(int16_t dx, int16_t dy);
void line_to(int16_t x, int16_t y);
void line_rel(int16_t dx, int16_t dy);
void circle(int16_t x, int16_t y, int16_t radius);  // aspect-corrected like a 4:3 monitor
void put_pixel(int16_t x, int16_t y, int16_t color);
int16_t get_pixel(int16_t x, int16_t y);
int16_t get_x();
int16_t get_y();

// 6 bytes plus, per row, the row's bytes in each of 4 planes; 0 when that
// exceeds 65,535.
uint16_t image_size(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void get_image(int16_t x1, int16_t y1, int16_t x2, int16_t y2, void* bitmap);
void put_image(int16_t x, int16_t y, const void* bitmap, int16_t op);

// ---------------------------------------------------------------- what is on the display

constexpr int max_fb_width = 640;
constexpr int max_fb_height = 480;

struct DrawnText {
    int16_t x, y;         // reference point, absolute screen pixels
    int16_t horiz, vert;  // justification
    int16_t color, size;
    std::string text;
};

struct Display {
    bool graphics;               // false: the text screen
    int width, height;           // graphics: screen size in pixels
    const uint8_t* pixels;       // graphics: width*height colour numbers, row by row
    const uint8_t* cells;        // text: video memory
    int cursor_col, cursor_row;  // absolute, 1-based
    uint16_t cursor_shape;
    // The bottom rows of the picture render_display makes that carry the key
    // bar (the text screen's row 25), which a picture for paper leaves out.
    int key_bar_rows;
};
Display display();
const std::vector<DrawnText>& drawn_texts();  // since graphics mode was entered
// Of those along the row, the ones the screen still shows, oldest first: each
// lit pixel of its glyphs still in its colour, not all of its cells (a bar of
// its colour); a text drawn again in its place once.
std::vector<DrawnText> shown_texts();

// The standard 16-colour EGA/VGA palette, as RGB.
extern const uint8_t palette_rgb[16][3];

// Glyphs: the text font (8 wide, text_font_height rows, one byte a row, bit 7
// leftmost) and the 8x8 graphics font, both indexed by code page 437 code.
constexpr int text_font_height = 16;
const uint8_t* text_glyph(uint8_t code);
const uint8_t* graphics_glyph(uint8_t code);
// Code page 437 to Unicode, for snapshots and tools.
char32_t cp437_to_unicode(uint8_t code);
std::string cp437_to_utf8(std::string_view text);

}  // namespace platform

// VPorts: the stack of viewports over the graphics library, their save-under
// pictures, the world window and the package's error report.
#include <cstring>
#include <new>
#include <string>

#include "graphics/detail/state.h"
#include "graphics/vports.h"
#include "lang/lang.h"
#include "platform/platform.h"
#include "textui/twindows.h"

namespace graphics {

namespace detail {
// The open viewports form one list in opening order, from first_viewport to last_viewport, and the
// last one is the one that drawing and the world window work on. vports_ready tells whether the
// package may be used: init_VPorts sets it as its last step and close_VPorts clears it.
// temporary_mode decides which picture is kept when a viewport opens: the ground under the new
// one, or the older viewports it covers.
constinit ModuleState state{};
}

namespace {

// clang-format off
// code  text
constexpr const char* vports_messages[] = {
    /*  0 */ N_("Wymagane zainicjowanie (init_VPorts)"),
    /*  1 */ N_("Niewlasciwe parametry  open_viewport"),
    /*  2 */ N_("Proba uzycia okna bez otwierania"),
    /*  3 */ N_("Niewlasciwe parametry  skalowania lub osi"),
    /*  4 */ "",
    /*  5 */ N_("Niezgodnosc parametrow  load_viewport"),
    /*  6 */ N_("Powtorne inicjowanie bez zamykania"),
    /*  7 */ N_("Pamiec okna przekracza 128 KB"),
    /*  8 */ N_("Wymagane zamkniecie okien tymczasowych"),
    /*  9 */ N_("Przepelnienie lub fragmentacja pamieci"),
    /* 10 */ N_("Niewlasciwy tryb graficzny drukarki"),
    /* 11 */ N_("Niewlasciwy numer stronicy dokumentacji"),
};

// index  role                   start value
constexpr VPortColors start_colors = {{
    /* 0  background          */ 1,
    /* 1  drawing             */ 15,
    /* 2  frame and rules     */ 15,
    /* 3  title text          */ 15,
    /* 4  footer text         */ 12,
    /* 5  spare               */ 14,
}};
// clang-format on

// Stands for the installed graphics library when no driver directory is given.
constexpr const char* graph_module_file = "GRAPH.LIB";

// The colours apply to later openings. Entries 2 to 4 paint the frame, title and footer of each
// new viewport; entries 0 and 1 reach the screen through library_defaults, so a viewport opened
// over another inherits that one's drawing colours instead.
struct State {
    VPortColors colors;
};
constinit State state{};

// Installs the package's heap hook for the allocations of one operation and
// puts the previous hook back when the operation ends, also by an error.
class HeapHookScope {
public:
    // Scopes nest: open_viewport holds one while save_viewport_image makes another, and the inner
    // one puts back the hook it found.
    HeapHookScope() : previous_(platform::set_heap_error_hook(vports_heap_error)) {}
    ~HeapHookScope() { platform::set_heap_error_hook(previous_); }
    HeapHookScope(const HeapHookScope&) = delete;
    HeapHookScope& operator=(const HeapHookScope&) = delete;

private:
    platform::HeapErrorHook previous_;
};

void library_defaults() {
    platform::graph_defaults();
    platform::set_bk_color(state.colors.c[0]);
    platform::set_color(state.colors.c[1]);
    // Cleared after the colours are set, so the screen takes the package background.
    platform::clear_device();
}

// Leaves out the pen position, because a new viewport starts with its own while an older one must
// keep where it stopped; save_drawing_state adds it for the latter.
void capture_drawing_state(Viewport& v) {
    v.bk_color = platform::get_bk_color();
    v.color = platform::get_color();
    const platform::TextSettings t = platform::get_text_settings();
    v.font = t.font;
    v.direction = t.direction;
    v.char_size = t.char_size;
    v.horiz = t.horiz;
    v.vert = t.vert;
    const platform::LineSettings l = platform::get_line_settings();
    v.line_style = l.style;
    v.line_pattern = l.pattern;
    v.thickness = l.thickness;
    const platform::FillSettings f = platform::get_fill_settings();
    v.fill_pattern = f.pattern;
    v.fill_color = f.color;
}

// Must run before a new viewport is linked, since it writes into the one that is still last. With
// an empty stack there is nothing to keep, so the screen is reset and the new viewport starts from
// the package colours.
void save_drawing_state() {
    if (detail::state.last_viewport == nullptr) {
        library_defaults();
        return;
    }
    Viewport& v = *detail::state.last_viewport;
    v.cur_x = platform::get_x();
    v.cur_y = platform::get_y();
    capture_drawing_state(v);
}

// Null pointers are skipped and both are cleared afterwards, so calling it for a viewport without
// a picture, or twice, does no harm.
void free_images(Viewport& v) {
    if (v.image2 != nullptr) platform::heap_free(v.image2);
    if (v.image1 != nullptr) platform::heap_free(v.image1);
    v.image1 = nullptr;
    v.image2 = nullptr;
}

// Outer rectangles meet unless one lies wholly beside the other; a shared
// edge row or column counts as meeting.
bool meet(const Viewport& a, const Viewport& b) {
    return !(a.oy2 < b.oy1 || a.oy1 > b.oy2 || a.ox2 < b.ox1 || a.ox1 > b.ox2);
}

// Copies the viewport's outer rectangle from the screen as it stands, so it has to run before
// anything is painted over that area. The picture is split into an upper and a lower half, each in
// its own block.
void save_viewport_image(Viewport& p) {
    HeapHookScope hook;
    p.image1 = platform::heap_alloc(p.size1);
    vports_check(p.image1 != nullptr, 9);
    p.image2 = platform::heap_alloc(p.size2);
    vports_check(p.image2 != nullptr, 9);
    // get_image counts from the current viewport's corner, so the outer rectangle is set first;
    // frame, title and footer are then part of the picture.
    platform::set_viewport(p.ox1, p.oy1, p.ox2, p.oy2, true);
    platform::get_image(0, 0, p.w1, p.half, p.image1);
    platform::get_image(0, int16_t(p.half + 1), p.w1, p.h1, p.image2);
    p.saved = true;
}

// Finds the open viewports whose picture the new one would spoil. Old marks are cleared first, as
// they belong to an earlier opening.
void mark_overlapped(const Viewport& n) {
    detail::state.overlap_found = false;
    for (Viewport* p = detail::state.first_viewport; p != nullptr; p = p->next) p->marked = false;
    for (Viewport* p = detail::state.first_viewport; p != nullptr; p = p->next) {
        if (meet(*p, n)) {
            p->marked = true;
            detail::state.overlap_found = true;
        }
    }
    if (!detail::state.overlap_found) return;
    // Marks spread forward: a later viewport lying over a marked one is covered too.
    for (Viewport* p = detail::state.first_viewport; p != nullptr; p = p->next) {
        // One pass is enough: marks only go to later list members, and the outer loop still has
        // those ahead of it. If the new viewport meets A, and B lies over A, B is marked as well
        // even when the new one does not touch it.
        if (!p->marked) continue;
        for (Viewport* q = p->next; q != nullptr; q = q->next) {
            if (meet(*p, *q)) q->marked = true;
        }
    }
}

// Runs before the new viewport paints anything, so the saved pictures show the old screen.
// Temporary mode is sticky: once tiling is disallowed, later viewports are temporary too, until
// activate_last_viewport finds the stack empty.
void link_viewport(Viewport& n) {
    detail::state.temporary_mode = detail::state.temporary_mode || !detail::state.tiling_allowed;
    if (detail::state.temporary_mode) {
        // Here the new viewport's own image blocks hold the ground beneath it. The first viewport
        // has nothing beneath it and saves nothing.
        if (detail::state.last_viewport != nullptr) save_viewport_image(n);
    } else {
        mark_overlapped(n);
        if (detail::state.overlap_found) {
            for (Viewport* p = detail::state.first_viewport; p != nullptr; p = p->next) {
                // A viewport saved earlier keeps that picture; saving again would lose its two
                // blocks and could copy whatever now lies over it.
                if (!p->saved && p->marked) save_viewport_image(*p);
            }
        }
    }
    n.prev = detail::state.last_viewport;
    n.next = nullptr;
    if (detail::state.last_viewport != nullptr)
        detail::state.last_viewport->next = &n;
    else
        detail::state.first_viewport = &n;
    detail::state.last_viewport = &n;
    n.temporary = detail::state.temporary_mode;
}

int16_t viewport_count() {
    int16_t count = 0;
    for (Viewport* p = detail::state.first_viewport; p != nullptr; p = p->next) ++count;
    return count;
}

void write_heap_diagnostics() {
    // clang-format off
    // label                              value
    const struct { const char* label; uint32_t value; } lines[] = {
        {N_("Liczba otwartych okien : "), uint32_t(detail::state.heap_diagnostics.viewport_count)},
        {N_("Suma pamieci okien ....: "), detail::state.heap_diagnostics.viewport_memory},
        {N_("Brak bloku o pojemnosci: "), detail::state.heap_diagnostics.failed_size},
        {"System.MemAvail .......: ", detail::state.heap_diagnostics.mem_avail},
        {"System.MaxAvail .......: ", detail::state.heap_diagnostics.max_avail},
    };
    // clang-format on
    platform::write_line();
    for (const auto& l : lines) platform::write_line(std::string(lang::tr(l.label)) + std::to_string(l.value));
}

}  // namespace

// Sets the start colours, which init_VPorts does not touch, so colours chosen with
// set_vport_colors survive closing and reopening the package.
void init_vports_package() {
    detail::state.vports_ready = false;
    detail::state.graph_driver = detail::state.graph_mode = 0;
    detail::state.max_x = detail::state.max_y = detail::state.screen_width = detail::state.screen_height = 0;
    detail::state.first_viewport = detail::state.last_viewport = nullptr;
    detail::state.viewport_active = detail::state.temporary_mode = detail::state.tiling_allowed =
        detail::state.overlap_found = false;
    detail::state.printer_margin = 0;
    detail::state.printer_margin_text.clear();
    detail::state.dump_result = 0;
    detail::state.heap_diagnostics = {};
    detail::state.driver_path.clear();
    state.colors = start_colors;
}

void init_VPorts(int16_t driver, int16_t mode, std::string_view path) {
    vports_check(!detail::state.vports_ready, 6);
    detail::state.graph_driver = driver;
    detail::state.graph_mode = mode;
    std::string dir(path.substr(0, 79));
    if (dir.empty()) textui::path_dir(graph_module_file, dir);
    detail::state.driver_path = dir;
    platform::init_graph(detail::state.graph_driver, detail::state.graph_mode, dir);
    // Read once, because the value serves both as the test and as the error code: a negative one
    // makes vports_check print the Graph library's own message. vports_ready is still false here,
    // so no closing is attempted.
    const int16_t r = platform::graph_result();
    vports_check(r == platform::gr_ok, r);
    // The 640x480 mode would need more than the two image blocks a full-screen viewport has.
    if (driver == platform::detect && detail::state.graph_driver == platform::vga) {
        platform::set_graph_mode(platform::vga_med);
        detail::state.graph_mode = platform::vga_med;
    }
    // Measured after the possible mode change above, since open_viewport checks its rectangles
    // against these limits.
    detail::state.max_x = platform::get_max_x();
    detail::state.max_y = platform::get_max_y();
    detail::state.screen_width = int16_t(detail::state.max_x + 1);
    detail::state.screen_height = int16_t(detail::state.max_y + 1);
    detail::state.temporary_mode = false;
    detail::state.tiling_allowed = true;
    detail::state.first_viewport = detail::state.last_viewport = nullptr;
    detail::state.viewport_active = false;
    set_printer_margin(12);
    detail::state.vports_ready = true;
}

// The text is kept two characters wide: 5 gives " 5", 12 gives "12", and 40 is cut to 32.
void set_printer_margin(uint8_t n) {
    if (n > 32) n = 32;
    detail::state.printer_margin = n;
    detail::state.printer_margin_text = std::to_string(n);
    if (detail::state.printer_margin_text.size() < 2) detail::state.printer_margin_text.insert(0, 1, ' ');
}

// The viewport handed out in v belongs to the package: it sits in the list and close_all_viewports
// frees it, after which the caller's pointer must not be used. The order is fixed: keep the old
// viewport's state, link and save pictures, paint the frame and texts, then activate the remaining
// inner area.
void open_viewport(Viewport*& v, int16_t x, int16_t y, int16_t width, int16_t height, int8_t border,
                   std::string_view title, std::string_view footer) {
    vports_check(detail::state.vports_ready, 0);
    // The right and lower edges may touch the screen's last pixel. With max_x 639, x 600 and width
    // 40 pass because 640 <= 640, while width 41 is refused.
    const bool ok = x >= 0 && x < detail::state.max_x && y >= 0 && y < detail::state.max_y && width >= 20 &&
                    height >= 20 && int(x) + width <= detail::state.max_x + 1 &&
                    int(y) + height <= detail::state.max_y + 1 && border >= 0 && border <= 7;
    vports_check(ok, 1);
    save_drawing_state();

    HeapHookScope hook;
    void* block = platform::heap_alloc(sizeof(Viewport));
    vports_check(block != nullptr, 9);
    Viewport& n = *new (block) Viewport{};
    v = &n;

    n.w1 = int16_t(width - 1);
    n.h1 = int16_t(height - 1);
    // Last row of the upper half. Height 350 gives h1 349 and half 174, so the blocks hold rows 0
    // to 174 and 175 to 349.
    n.half = int16_t(n.h1 / 2);
    n.x1 = x;
    n.x2 = int16_t(x + n.w1);
    n.y1 = y;
    n.y2 = int16_t(y + n.h1);
    n.ox1 = n.x1;
    n.ox2 = n.x2;
    n.oy1 = n.y1;
    n.oy2 = n.y2;
    // Checked at every open, saving or not: the halves must fit one image block each.
    n.size1 = platform::image_size(0, 0, n.w1, n.half);
    vports_check(n.size1 > 0, 7);
    n.size2 = platform::image_size(0, int16_t(n.half + 1), n.w1, n.h1);
    vports_check(n.size2 > 0, 7);

    link_viewport(n);
    // Taken before the frame and title change colour, line and text settings, so the activation at
    // the end gives the caller the settings that held before the opening.
    capture_drawing_state(n);

    platform::set_viewport(n.ox1, n.oy1, n.ox2, n.oy2, true);
    platform::clear_viewport();
    // In temporary mode link_viewport has just set this for the ground beneath. It is cleared so
    // that activate_last_viewport below does not free that picture; the temporary flag still lets
    // close_all_viewports find it.
    n.saved = false;

    if (border > 0) {
        platform::set_color(state.colors.c[2]);
        platform::set_line_style(platform::solid_ln, 0, platform::norm_width);
        for (int i = 0; i < border; ++i)
            platform::rectangle(int16_t(i), int16_t(i), int16_t(n.w1 - i), int16_t(n.h1 - i));
        // x1 to y2 shrink to the inside of the frame while ox1 to oy2 keep the full rectangle for
        // overlap tests and pictures.
        n.x1 = int16_t(n.x1 + border);
        n.y1 = int16_t(n.y1 + border);
        n.x2 = int16_t(n.x2 - border);
        n.y2 = int16_t(n.y2 - border);
        platform::set_viewport(n.x1, n.y1, n.x2, n.y2, true);
    }

    if (!title.empty() || !footer.empty()) {
        platform::set_text_style(platform::default_font, platform::horiz_dir, 1);
        platform::set_text_justify(platform::center_text, platform::center_text);
        const int16_t cx = int16_t((n.x2 - n.x1) / 2 + 1);
        if (!title.empty()) {
            platform::set_color(state.colors.c[3]);
            platform::out_text_xy(cx, 6, title.substr(0, 72));
            platform::set_line_style(platform::solid_ln, 0, platform::norm_width);
            platform::set_color(state.colors.c[2]);
            platform::line(0, 12, int16_t(n.x2 - n.x1), 12);
            // The title strip takes rows 0 to 12, its rule being row 12, so the inner area starts
            // 13 rows lower. The viewport is set again because the footer's rows count from the
            // new top.
            n.y1 = int16_t(n.y1 + 13);
            platform::set_viewport(n.x1, n.y1, n.x2, n.y2, true);
        }
        if (!footer.empty()) {
            platform::set_color(state.colors.c[4]);
            platform::set_text_justify(platform::right_text, platform::center_text);
            platform::out_text_xy(int16_t((n.x2 - n.x1) - 6), int16_t((n.y2 - n.y1) - 4), footer.substr(0, 72));
            platform::set_color(state.colors.c[2]);
            const int16_t rule = int16_t((n.y2 - n.y1) - 12);
            platform::line(0, rule, int16_t(n.x2 - n.x1), rule);
            // With y2 - y1 at 99 the text is centred on row 95 and the rule is row 87, which
            // leaves row 86 as the last inner one. The activation below sets the reduced viewport.
            n.y2 = int16_t(n.y2 - 13);
        }
    }

    n.cur_x = 0;
    n.cur_y = int16_t(n.y2 - n.y1);
    // Has to come before set_world_window, which requires an active viewport and computes its
    // scales from the final inner area.
    activate_last_viewport();
    set_world_window(0, 0, 100, 100);
}

// Clearing tiling_allowed first makes link_viewport treat this viewport and those opened over it
// as temporary.
void open_screen_viewport(Viewport*& v, int8_t border, std::string_view title, std::string_view footer) {
    detail::state.tiling_allowed = false;
    open_viewport(v, 0, 0, detail::state.screen_width, detail::state.screen_height, border, title, footer);
}

// Puts the library into the state stored in the last viewport. With an empty stack it instead
// returns to tiling mode and clears the screen.
void activate_last_viewport() {
    if (detail::state.last_viewport == nullptr) {
        detail::state.first_viewport = nullptr;
        detail::state.viewport_active = false;
        detail::state.temporary_mode = false;
        detail::state.tiling_allowed = true;
        library_defaults();
        return;
    }
    Viewport& v = *detail::state.last_viewport;
    platform::set_viewport(v.x1, v.y1, v.x2, v.y2, true);
    platform::set_bk_color(v.bk_color);
    platform::set_color(v.color);
    platform::set_text_style(v.font, v.direction, v.char_size);
    platform::set_text_justify(v.horiz, v.vert);
    platform::set_line_style(v.line_style, v.line_pattern, v.thickness);
    // A user pattern cannot be set again from its number: the library keeps the one it has.
    if (v.fill_pattern != platform::user_fill) platform::set_fill_style(v.fill_pattern, v.fill_color);
    // Comes after set_viewport because the position counts from that viewport's corner.
    platform::move_to(v.cur_x, v.cur_y);
    if (v.saved) {
        free_images(v);
        v.saved = false;
    }
    detail::state.viewport_active = true;
}

// Walks from the newest back, reading prev before the block is freed. Saved pictures are dropped
// without being painted back, since the activation on the empty stack clears the whole screen.
void close_all_viewports() {
    vports_check(detail::state.vports_ready, 0);
    Viewport* p = detail::state.last_viewport;
    while (p != nullptr) {
        Viewport* before = p->prev;
        if (p->saved || (p->temporary && p != detail::state.first_viewport)) free_images(*p);
        p->~Viewport();
        platform::heap_free(p);
        p = before;
    }
    detail::state.last_viewport = nullptr;
    activate_last_viewport();
}

void close_VPorts() {
    vports_check(detail::state.vports_ready, 0);
    close_all_viewports();
    platform::close_graph();
    // Cleared last, because close_all_viewports would otherwise stop with message 0.
    detail::state.vports_ready = false;
}

void get_vport_colors(VPortColors& c) { c = state.colors; }
void set_vport_colors(const VPortColors& c) { state.colors = c; }

// Writes at the current pen position in the default font, then restores the caller's text
// settings. At most 255 characters are drawn.
void viewport_text(int16_t h, int16_t v, std::string_view s) {
    vports_check(detail::state.viewport_active, 2);
    const platform::TextSettings kept = platform::get_text_settings();
    platform::set_text_style(platform::default_font, platform::horiz_dir, 1);
    platform::set_text_justify(h, v);
    platform::out_text(s.substr(0, 255));
    platform::set_text_style(kept.font, kept.direction, kept.char_size);
    platform::set_text_justify(kept.horiz, kept.vert);
}

// Maps a world rectangle onto the inner area of the last viewport and puts the pen in its lower
// left corner. Each minimum must be below its maximum, which also keeps the divisions from meeting
// zero.
void set_world_window(Real wx_min_, Real wy_min_, Real wx_max_, Real wy_max_) {
    vports_check(detail::state.viewport_active, 2);
    vports_check(wx_min_ < wx_max_ && wy_min_ < wy_max_, 3);
    Viewport& v = *detail::state.last_viewport;
    v.wx_min = wx_min_;
    v.wy_min = wy_min_;
    v.wx_max = wx_max_;
    v.wy_max = wy_max_;
    // An inner width of 200 pixels with world x from -50 to 50 gives scale 2 and offset 100, so
    // -50 maps to 0 and 50 to 200.
    v.x_scale = Real(v.x2 - v.x1 + 1) / (wx_max_ - wx_min_);
    v.x_offset = -wx_min_ * v.x_scale;
    // Negative: screen rows grow downwards.
    v.y_scale = -Real(v.y2 - v.y1 + 1) / (wy_max_ - wy_min_);
    v.y_offset = -wy_min_ * v.y_scale;
    // Lengths use the scale of the axis with the smaller world range, y when both are equal; the
    // minus makes the y scale positive.
    v.length_scale = (wx_max_ - wx_min_) < (wy_max_ - wy_min_) ? v.x_scale : -v.y_scale;
    v.world_x = wx_min_;
    v.world_y = wy_min_;
    v.world_z = 0;
    v.world_set = true;
    v.cur_x = 0;
    v.cur_y = int16_t(v.y2 - v.y1);
    platform::move_to(v.cur_x, v.cur_y);
}

// Records the figures at the moment an allocation fails, while the stack still exists. A viewport
// still being opened is not counted before it is linked.
int vports_heap_error(uint32_t size) {
    detail::state.heap_diagnostics.mem_avail = platform::mem_avail();
    detail::state.heap_diagnostics.max_avail = platform::max_avail();
    detail::state.heap_diagnostics.failed_size = size;
    detail::state.heap_diagnostics.viewport_count = viewport_count();
    uint32_t memory = 0;
    for (Viewport* p = detail::state.first_viewport; p != nullptr; p = p->next) {
        memory += sizeof(Viewport);
        if (p->saved || p->temporary) memory += uint32_t(p->size1) + p->size2;
    }
    detail::state.heap_diagnostics.viewport_memory = memory;
    return 1;  // the request yields no block; the caller reports message 9
}

// On failure this closes the package, shows the message, waits for a key and ends the program, so
// callers go on without handling the failed case. Negative codes are Graph results, the others
// index vports_messages, and a code past the table prints an empty text.
void vports_check(bool ok, int16_t code) {
    if (ok) return;
    if (detail::state.vports_ready) close_VPorts();
    textui::reset_text_screen();
    if (code < 0) {
        platform::write_line(std::string(lang::tr("Komunikat pakietu Graph:- ")));
        platform::write_line();
        platform::write_line(platform::graph_error_msg(code));
    } else {
        const char* text = code < int16_t(std::size(vports_messages)) ? vports_messages[code] : "";
        platform::write_line(std::string(lang::tr("Komunikat pakietu VPorts:- ")) + " " + std::string(lang::tr(text)));
    }
    // The viewports are already closed here, so the report relies on the figures vports_heap_error
    // stored.
    if (code == 9) write_heap_diagnostics();
    textui::beep(3);
    textui::wait_key();
    platform::halt(1);
}

}  // namespace graphics

// The screen dump: the graphics screen, pixel by pixel, to the printer as
// ESC/P bit-image lines or PCL raster rows.
#include <algorithm>
#include <string>
#include <string_view>

#include "graphics/detail/state.h"
#include "graphics/vports.h"
#include "graphics/dump.h"
#include "lang/lang.h"
#include "platform/platform.h"
#include "textui/twindows.h"

namespace graphics {

namespace {

// clang-format off
// bit of the n-th pixel of a dot byte: the first pixel is the highest bit
constexpr uint8_t dot_bits[8] = {128, 64, 32, 16, 8, 4, 2, 1};

// mode and 7   resolution text of the PCL modes (dots per inch)
constexpr const char* pcl_resolutions[5] = {
    /* 0 */ "",
    /* 1 */ "75",
    /* 2 */ "100",
    /* 3 */ "150",
    /* 4 */ "300",
};
// clang-format on

constexpr uint8_t esc = 0x1B;
constexpr std::string_view abort_line = N_("*** Wyprowadzanie obrazu przerwano ***");

struct Dump {
    uint8_t mode;
    bool aborted;
    bool quit;  // the window was closed or a stop signal came: the page ends as at Esc, then the program
    platform::QuitHandler program_quit;
};
constinit Dump dump{};

// While the dump runs, closing the window only marks the page as ended.
void quit_after_the_page() {
    dump.quit = true;
    dump.aborted = true;
}

// Puts the program's quit handler back however the dump ends. A stop signal
// meanwhile (SIGTERM, SIGINT, SIGHUP) is a close of the window too.
struct QuitDeferral {
    QuitDeferral() {
        dump.program_quit = platform::set_quit_handler(quit_after_the_page);
        platform::hold_stop_signals(true);
    }
    ~QuitDeferral() {
        platform::hold_stop_signals(false);
        platform::set_quit_handler(dump.program_quit);
    }
    QuitDeferral(const QuitDeferral&) = delete;
    QuitDeferral& operator=(const QuitDeferral&) = delete;
};

bool known_mode(uint8_t mode) { return mode <= 6 || (mode >= 129 && mode <= 132) || mode == 255; }

// Every byte is written and flushed on its own, so the result follows the paper.
bool send(uint8_t b) {
    detail::state.dump_result = int16_t(platform::printer_write(b));
    return detail::state.dump_result == 0;
}

bool send(std::string_view text) {
    for (char c : text)
        if (!send(uint8_t(c))) return false;
    return true;
}

bool lit(int x, int y) { return platform::get_pixel(int16_t(x), int16_t(y)) != 0; }

// A key typed while the dump runs: Esc ends it, any other key is dropped. A
// stop signal ends the page as closing the window does.
void poll_escape() {
    if (platform::stop_signal() != 0) quit_after_the_page();
    if (!platform::key_pressed()) return;
    textui::wait_key();
    if (textui::last_key == 27) dump.aborted = true;
}

// ---------------------------------------------------------------- ESC/P bit image

bool line_start(int n) {
    if (dump.mode == 3) n *= 2;
    const int spaces = detail::state.printer_margin == 0 ? 1 : detail::state.printer_margin;
    for (int i = 0; i < spaces; ++i)
        if (!send(' ')) return false;
    // Without a BIOS print-screen service mode 255 prints as mode 0 does.
    const uint8_t density = dump.mode == 255 ? 0 : dump.mode;
    return send(esc) && send('*') && send(density) && send(uint8_t(n % 256)) && send(uint8_t(n / 256));
}

bool image_byte(uint8_t b) {
    if (!send(b)) return false;
    return dump.mode != 3 || send(b);
}

bool line_end() {
    for (int i = 0; i < 16; ++i)
        if (!send(0)) return false;
    if (!send('\r') || !send('\n')) return false;
    poll_escape();
    return true;
}

void image_by_rows(int area_max_x, int area_max_y) {
    for (int y0 = 0; y0 <= area_max_y; y0 += 8) {
        if (!line_start(area_max_x + 1)) return;
        const int rows = std::min(7, area_max_y - y0);
        for (int x = 0; x <= area_max_x; ++x) {
            uint8_t b = 0;
            for (int k = 0; k <= rows; ++k)
                if (lit(x, y0 + k)) b |= dot_bits[k];
            if (!image_byte(b)) return;
        }
        if (!line_end() || dump.aborted) return;
    }
}

// A quarter turn: the right edge of the screen prints first, the top row at
// the left of the paper, so the long side of the screen runs down the page.
void image_by_columns(int area_max_x, int area_max_y) {
    for (int x0 = area_max_x; x0 >= 0; x0 -= 8) {
        if (!line_start(area_max_y + 1)) return;
        const int cols = std::min(7, x0);
        for (int y = 0; y <= area_max_y; ++y) {
            uint8_t b = 0;
            for (int k = 0; k <= cols; ++k)
                if (lit(x0 - k, y)) b |= dot_bits[k];
            if (!image_byte(b)) return;
        }
        if (!line_end() || dump.aborted) return;
    }
}

// ---------------------------------------------------------------- PCL raster

bool raster_start() {
    const std::string resolution = pcl_resolutions[dump.mode & 7];
    return send(esc) && send("*t" + resolution + "R") && send(esc) &&
           send("&a" + detail::state.printer_margin_text + "C") && send(esc) && send("*r1A");
}

// Write failures do not stop the raster: the printer gets every row.
void raster_row(const uint8_t* bytes, int row_bytes) {
    send(esc);
    send("*b" + std::to_string(row_bytes) + "W");
    for (int i = 0; i < row_bytes; ++i) send(bytes[i]);
    poll_escape();
}

void raster_by_rows(int area_max_x, int area_max_y, int row_bytes) {
    uint8_t row[(platform::max_fb_width + 8) / 8 + 1];
    for (int y = 0; y <= area_max_y; ++y) {
        for (int i = 0; i < row_bytes; ++i) {
            uint8_t b = 0;
            for (int k = 0; k < 8 && 8 * i + k <= area_max_x; ++k)
                if (lit(8 * i + k, y)) b |= dot_bits[k];
            row[i] = b;
        }
        raster_row(row, row_bytes);
        if (dump.aborted) return;
    }
}

void raster_by_columns(int area_max_x, int area_max_y, int row_bytes) {
    uint8_t row[(platform::max_fb_height + 8) / 8 + 1];
    for (int x = area_max_x; x >= 0; --x) {
        for (int i = 0; i < row_bytes; ++i) {
            uint8_t b = 0;
            for (int k = 0; k < 8 && 8 * i + k <= area_max_y; ++k)
                if (lit(x, 8 * i + k)) b |= dot_bits[k];
            row[i] = b;
        }
        raster_row(row, row_bytes);
        if (dump.aborted) return;
    }
}

void dump_pixels(int16_t area_max_x, int16_t area_max_y) {
    const uint8_t mode = dump.mode;
    // The framebuffer bounds the row buffers of the raster modes.
    const int mx = std::clamp(int(area_max_x), -1, platform::max_fb_width - 1);
    const int my = std::clamp(int(area_max_y), -1, platform::max_fb_height - 1);

    if (mode <= 6 || mode == 255) {
        if (!(send(esc) && send('3') && send(24))) return;
        if (mode == 0 || mode == 255)
            image_by_columns(mx, my);
        else
            image_by_rows(mx, my);
    } else {
        const int row_bytes = mode == 129 ? (my + 8) / 8 : (mx + 8) / 8;
        if (!raster_start()) return;
        if (mode == 129)
            raster_by_columns(mx, my, row_bytes);
        else
            raster_by_rows(mx, my, row_bytes);
        send(esc);
        send("*rB");
    }
    if (dump.aborted) {
        send(lang::tr(abort_line));
        send('\r');
        send('\n');
    }
}

}  // namespace

void dump_screen(uint8_t mode) {
    vports_check(detail::state.vports_ready, 0);
    platform::set_viewport(0, 0, detail::state.max_x, detail::state.max_y, true);
    dump_area(detail::state.max_x, detail::state.max_y, mode);
    activate_last_viewport();
}

void dump_area(int16_t area_max_x, int16_t area_max_y, uint8_t mode) {
    vports_check(known_mode(mode), 10);
    dump.mode = mode;
    dump.aborted = false;
    dump.quit = false;
    {
        const QuitDeferral deferral;
        dump_pixels(area_max_x, area_max_y);
        // A print queue takes the page only now, whole.
        const int queued = platform::printer_end_page();
        if (detail::state.dump_result == 0) detail::state.dump_result = int16_t(queued);
    }
    // A signal after the last line's poll still ends the program, the page whole.
    if (dump.quit || platform::stop_signal() != 0) platform::request_quit();
}

}  // namespace graphics

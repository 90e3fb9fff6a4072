// The SDL2 window backend: shows the emulated display in a desktop window,
// takes its keys, and plays the speaker through the sound card.
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <time.h>

#include <algorithm>
#include <cfenv>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/detail/graphics_device.h"
#include "platform/detail/pieces.h"
#include "platform/detail/poll_pace.h"
#include "platform/detail/sdl_api.h"
#include "platform/detail/window_frame.h"
#include "platform/detail/window_keys.h"
#include "platform/picture.h"
#include "platform/png.h"
#include "platform/shared_library.h"

namespace platform {
namespace {

using detail::KeyAction;

constexpr uint64_t live_refresh_ms = 30;   // a running computation looks live at this rate
constexpr uint64_t drawing_share = 10;     // ... but spends at most a tenth of its time on the picture
constexpr uint64_t blink_half_ms = 125;    // the text cursor is on, then off, this long
constexpr int idle_wait_ms = 500;          // nothing to blink: wake up this seldom
constexpr uint64_t title_shown_ms = 2000;  // a picture's name or a page's printer stays in the title this long
constexpr int audio_rate_hz = 48000;
constexpr int16_t speaker_amplitude = 4000;
constexpr const char* no_display = "no display available (X11 or Wayland)";

// SDL's functions, taken from the library when the first window opens; kept
// for the rest of the run (SDL's threads and handlers live in it).
struct SdlLibrary : detail::SdlApi {
    const char* soname;  // nullptr: SDL's own
    bool loaded;
};
constinit SdlLibrary sdl{};

// Whether a window manager runs on the X display: one that keeps the
// freedesktop conventions names its check window on the root window. Without
// one (a bare X session of a lab or a kiosk) nobody carries out a request
// for full screen. When Xlib cannot be asked, one is assumed.
bool x11_window_manager() {
    using XDisplay = void;
    using XId = unsigned long;
    std::string error;
    void* xlib = open_library("libX11.so.6", error);
    if (!xlib) return true;
    XDisplay* (*open_display)(const char*) = nullptr;
    int (*close_display)(XDisplay*) = nullptr;
    XId (*default_root_window)(XDisplay*) = nullptr;
    XId (*intern_atom)(XDisplay*, const char*, int) = nullptr;
    int (*get_window_property)(XDisplay*, XId, XId, long, long, int, XId, XId*, int*, unsigned long*, unsigned long*,
                               unsigned char**) = nullptr;
    int (*free_data)(void*) = nullptr;
    const char* soname = "libX11.so.6";
    const bool taken = take_function(xlib, soname, "XOpenDisplay", open_display, error) &&
                       take_function(xlib, soname, "XCloseDisplay", close_display, error) &&
                       take_function(xlib, soname, "XDefaultRootWindow", default_root_window, error) &&
                       take_function(xlib, soname, "XInternAtom", intern_atom, error) &&
                       take_function(xlib, soname, "XGetWindowProperty", get_window_property, error) &&
                       take_function(xlib, soname, "XFree", free_data, error);
    bool found = true;
    if (XDisplay* display = taken ? open_display(nullptr) : nullptr) {
        const XId check = intern_atom(display, "_NET_SUPPORTING_WM_CHECK", 1);
        XId type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        found = check != 0 &&
                get_window_property(display, default_root_window(display), check, 0, 1, 0, 0, &type, &format, &items,
                                    &after, &data) == 0 &&
                items == 1;
        if (data) free_data(data);
        close_display(display);
    }
    close_library(xlib);
    return found;
}

bool load_sdl(std::string& error) {
    if (sdl.loaded) return true;
    const char* soname = sdl.soname ? sdl.soname : detail::sdl_soname;
    sdl.loaded = open_functions(soname, error, [&](void* handle) {
        bool all = true;
#define VELDANO_TAKE_SDL(name) all = all && take_function(handle, soname, #name, sdl.name, error);
        VELDANO_SDL_FUNCTIONS(VELDANO_TAKE_SDL)
#undef VELDANO_TAKE_SDL
        return all;
    });
    return sdl.loaded;
}

// The square wave generator; the audio thread reads the frequency without a
// lock, so nothing here can be left locked when a quit unwinds the program.
struct Speaker {
    std::atomic<int> freq_hz{0};
    uint32_t phase = 0;  // audio thread only
    int rate_hz = audio_rate_hz;

    static void SDLCALL fill(void* user, Uint8* stream, int len) {
        auto* self = static_cast<Speaker*>(user);
        auto* out = reinterpret_cast<int16_t*>(stream);
        const int count = len / static_cast<int>(sizeof(int16_t));
        const int freq = self->freq_hz.load(std::memory_order_relaxed);
        if (freq <= 0 || freq >= self->rate_hz / 2) {
            std::memset(stream, 0, static_cast<size_t>(len));
            self->phase = 0;
            return;
        }
        const auto step =
            static_cast<uint32_t>((uint64_t{static_cast<uint32_t>(freq)} << 32) / static_cast<uint64_t>(self->rate_hz));
        for (int i = 0; i < count; ++i) {
            out[i] = self->phase < 0x80000000u ? speaker_amplitude : static_cast<int16_t>(-speaker_amplitude);
            self->phase += step;
        }
    }
};

// The program runs with floating-point traps on; SDL and the graphics driver
// are not written for that, so their calls run with the traps masked.
using MaskedFpTraps = detail::MaskedFloatTraps;

class WindowBackend final : public Backend {
public:
    explicit WindowBackend(const Options& options) : quiet_(options.quiet) {
        if (const char* path = std::getenv("VELDANO_WINDOW_DUMP")) dump_path_ = path;
    }
    ~WindowBackend() override { close_all(); }

    bool start(std::string& error) override {
        const MaskedFpTraps masked;
        // Nothing to connect to: say so in one line, before the libraries
        // that SDL probes print their own complaints.
        if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
            error = no_display;
            return false;
        }
        if (!load_sdl(error)) {
            error = "no window: " + error;
            return false;
        }
        // Ctrl+C in the terminal should still end a program that hangs.
        sdl.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        sdl.SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        // Only X11 to try: a failed Wayland probe would print a line of its own.
        if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("WAYLAND_DISPLAY"))
            sdl.SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        if (sdl.SDL_Init(SDL_INIT_VIDEO) != 0) {
            const char* name = std::getenv("DISPLAY");
            error = name ? std::string(no_display) + ": cannot open DISPLAY " + name : std::string(no_display);
            return false;
        }
        sdl_started_ = true;
        if (!shows_a_display()) {
            error = no_display;
            close_all();
            return false;
        }

        int width = 960, height = 720;
        SDL_Rect usable;
        if (sdl.SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
            height = std::min(height, usable.h * 9 / 10);
            width = std::min(height * 4 / 3, usable.w);
            height = width * 3 / 4;
        }
        window_ = sdl.SDL_CreateWindow("VELDANO", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) return fail(error);
        sdl.SDL_SetWindowMinimumSize(window_, 320, 240);
        const char* driver = sdl.SDL_GetCurrentVideoDriver();
        own_fullscreen_ = driver && std::strcmp(driver, "x11") == 0 && !x11_window_manager();
        create_renderer();
        if (!renderer_) return fail(error);
        sdl.SDL_StartTextInput();
        // The program takes clicks only: the mouse's moves must not wake a key wait.
        for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL, SDL_KEYUP})
            sdl.SDL_EventState(type, SDL_IGNORE);
        if (!quiet_) open_audio();
        return true;
    }

    void stop() override {
        const MaskedFpTraps masked;
        if (!dump_path_.empty() && sdl_started_ && !dump_failed_) write_dump();
        close_all();
    }

    void present() override {
        const MaskedFpTraps masked;
        const uint64_t now = sdl.SDL_GetTicks64();
        if (now - last_refresh_ms_ >= live_interval_ms_) refresh(now);
    }

    void pump_keys(bool wait) override {
        if (!wait) {
            // Before the traps are masked: most polls end here, having
            // counted down or read the clock.
            if (!detail::poll_reads_clock(pace_) || !detail::poll_visits(pace_, monotonic_ns())) return;
            const MaskedFpTraps masked;
            if (sdl_started_) visit();
            return;
        }
        const MaskedFpTraps masked;
        if (!sdl_started_) return;
        refresh(sdl.SDL_GetTicks64());
        if (!dump_path_.empty() && !write_dump()) halt(exit_output_lost);
        const uint64_t pushed_before = pushed_;
        while (pushed_ == pushed_before) {
            const uint64_t now = sdl.SDL_GetTicks64();
            SDL_Event event;
            if (sdl.SDL_WaitEventTimeout(&event, sleep_ms(now))) {
                handle(event);
                drain_events();
            }
            refresh(sdl.SDL_GetTicks64());
            deliver_quit();
        }
        detail::poll_restart(pace_, monotonic_ns());
    }

    // The picture is shown before the tone that ends a computation starts.
    void tone(int freq_hz) override {
        const MaskedFpTraps masked;
        if (freq_hz > 0 && sdl_started_) refresh(sdl.SDL_GetTicks64());
        speaker_.freq_hz.store(std::max(freq_hz, 0), std::memory_order_relaxed);
        if (audio_ != 0) sdl.SDL_PauseAudioDevice(audio_, freq_hz > 0 ? 0 : 1);
    }

    void wait_ms(int delay_ms) override {
        const MaskedFpTraps masked;
        if (!sdl_started_) return;
        // A silent run's tones are waits alone: the picture comes first here.
        uint64_t now = sdl.SDL_GetTicks64();
        refresh(now);
        const uint64_t end = now + static_cast<uint64_t>(std::max(delay_ms, 0));
        while (now < end) {
            SDL_Event event;
            const auto left = static_cast<int>(std::min<uint64_t>(end - now, static_cast<uint64_t>(sleep_ms(now))));
            if (sdl.SDL_WaitEventTimeout(&event, left)) {
                handle(event);
                drain_events();
            }
            now = sdl.SDL_GetTicks64();
            refresh(now);
            deliver_quit();
        }
        detail::poll_restart(pace_, monotonic_ns());
    }

    uint64_t now_ms() override { return sdl.SDL_GetTicks64(); }

private:
    // Without a display SDL falls back to drivers that draw nowhere; a
    // window nobody sees would wait for keys forever. Asked for by name,
    // they are the user's choice.
    static bool shows_a_display() {
        const char* driver = sdl.SDL_GetCurrentVideoDriver();
        if (!driver) return false;
        const bool nowhere = std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        return !nowhere || (asked && std::strcmp(asked, driver) == 0);
    }

    bool fail(std::string& error) {
        error = std::string(no_display) + ": " + sdl.SDL_GetError();
        close_all();
        return false;
    }

    // ALSA reports every driver it cannot find on stderr, eight lines on a
    // machine without a sound card. The library SDL loads is the one loaded
    // here, so its reports can be silenced before SDL tries it.
    static void ignore_alsa_report(const char*, int, const char*, int, const char*, ...) {}
    static void quiet_alsa() {
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
        if (!alsa) return;
        auto set_handler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
        if (set_handler) set_handler(&ignore_alsa_report);
    }

    void open_audio() {
        quiet_alsa();
        if (sdl.SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;  // no sound card: silent, same timing
        SDL_AudioSpec want{};
        want.freq = audio_rate_hz;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 512;  // about 10 ms: a 50 ms beep must not come late
        want.callback = &Speaker::fill;
        want.userdata = &speaker_;
        SDL_AudioSpec have{};
        audio_ = sdl.SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (audio_ != 0) speaker_.rate_hz = have.freq;
    }

    // OpenGL drawn by the processor (llvmpipe on a virtual display) costs far
    // more than SDL's own software renderer: take that one there. Without a
    // graphics card's device it is the processor's for certain, and the
    // OpenGL driver is not even loaded (some 60 ms and 70 MB).
    void create_renderer() {
        const bool chosen = std::getenv("SDL_RENDER_DRIVER") != nullptr;
        if (!chosen && !detail::graphics_device_in("/dev")) {
            sdl.SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            renderer_ = sdl.SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
            return;
        }
        renderer_ = sdl.SDL_CreateRenderer(window_, -1, 0);
        if (renderer_ && !chosen && gl_is_software()) {
            sdl.SDL_DestroyRenderer(renderer_);
            sdl.SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            renderer_ = nullptr;
        }
        if (!renderer_) renderer_ = sdl.SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }

    bool gl_is_software() const {
        SDL_RendererInfo info;
        if (sdl.SDL_GetRendererInfo(renderer_, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
        using GetString = const unsigned char* (*)(unsigned int);
        constexpr unsigned int gl_renderer = 0x1F01;
        auto get_string = reinterpret_cast<GetString>(sdl.SDL_GL_GetProcAddress("glGetString"));
        const unsigned char* name = get_string ? get_string(gl_renderer) : nullptr;
        if (!name) return false;
        const std::string text(reinterpret_cast<const char*>(name));
        for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
            if (text.find(soft) != std::string::npos) return true;
        return false;
    }

    void close_all() {
        if (audio_ != 0) sdl.SDL_CloseAudioDevice(audio_);
        audio_ = 0;
        if (texture_) sdl.SDL_DestroyTexture(texture_);
        texture_ = nullptr;
        if (renderer_) sdl.SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        if (window_) sdl.SDL_DestroyWindow(window_);
        window_ = nullptr;
        if (sdl_started_) sdl.SDL_Quit();
        sdl_started_ = false;
    }

    // How long a wait may sleep: until the cursor blinks next, if it is on screen.
    int sleep_ms(uint64_t now) const {
        if (!blinking_) return idle_wait_ms;
        return static_cast<int>(blink_half_ms - now % blink_half_ms) + 1;
    }

    // Integer arithmetic only: safe with the traps on.
    static uint64_t monotonic_ns() {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return uint64_t(ts.tv_sec) * 1'000'000'000u + uint64_t(ts.tv_nsec);
    }

    // A computation's visit (PollPace says when): the events, and the picture
    // at most every live_interval_ms_, and only when it changed.
    void visit() {
        drain_events();
        const uint64_t now = sdl.SDL_GetTicks64();
        if (now - last_refresh_ms_ >= live_interval_ms_) refresh(now);
        deliver_quit();
    }

    void drain_events() {
        SDL_Event event;
        while (sdl.SDL_PollEvent(&event)) handle(event);
    }

    void handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                    quit_ = true;
                else
                    repaint_ = true;  // exposed, resized, moved to another screen
                break;
            case SDL_KEYDOWN: {
                const SDL_Keysym& k = event.key.keysym;
                const KeyAction action = detail::translate_key_down(k.sym, k.scancode, k.mod);
                drop_text_ = action.drop_text;
                if (action.kind == KeyAction::key) push(action.ch, action.scan);
                if (action.kind == KeyAction::toggle_fullscreen && !event.key.repeat) toggle_fullscreen();
                if ((action.kind == KeyAction::picture || action.kind == KeyAction::paper_picture) && !event.key.repeat)
                    save_picture_now(action.kind == KeyAction::paper_picture ? PictureStyle::paper
                                                                             : PictureStyle::screen);
                if (action.kind == KeyAction::numbers && !event.key.repeat) save_numbers_now();
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT) click(event.button.x, event.button.y);
                break;
            case SDL_TEXTINPUT:
                if (drop_text_) {
                    drop_text_ = false;
                    break;
                }
                detail::text_input_keys(event.text.text, [this](uint8_t ch) { push(ch, 0); });
                break;
            case SDL_RENDER_DEVICE_RESET:
                if (texture_) sdl.SDL_DestroyTexture(texture_);
                texture_ = nullptr;  // lost with the device: made and filled again
                break;
            case SDL_RENDER_TARGETS_RESET:
                repaint_ = true;
                break;
            default:
                break;
        }
    }

    void push(uint8_t ch, uint8_t scan) {
        push_key(ch, scan);
        ++pushed_;
    }

    // The mouse speaks in window points, the picture lies in output pixels
    // (more of them on a high-DPI screen).
    void click(int x, int y) {
        int out_w = 0, out_h = 0, win_w = 0, win_h = 0;
        sdl.SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
        sdl.SDL_GetWindowSize(window_, &win_w, &win_h);
        if (win_w <= 0 || win_h <= 0) return;
        int col = 0, row = 0;
        if (!detail::cell_at(detail::picture_rect(out_w, out_h), int(int64_t{x} * out_w / win_w),
                             int(int64_t{y} * out_h / win_h), col, row))
            return;
        push_click(col, row);
        ++pushed_;
    }

    // Called with no event half handled: the quit handler may come back into
    // this backend, or unwind through it.
    void deliver_quit() {
        if (!quit_) return;
        quit_ = false;
        request_quit();
    }

    // The screen as it is now, into the pictures folder; the title tells the
    // file's name, or why there is none, for a while.
    void save_picture_now(PictureStyle style) {
        std::string path, error;
        const bool saved = save_picture(display(), style, desktop_pictures_dir(), path, error);
        const std::string name = path.substr(path.find_last_of('/') + 1);
        notice(saved ? name : "picture not saved: " + error);
    }

    // The screen's numbers as CSV beside the pictures; the title says where.
    void save_numbers_now() {
        const std::string csv = screen_numbers();
        if (csv.empty()) {
            notice("this screen shows no numbers");
            return;
        }
        std::string path, error;
        const bool saved = save_numbers(csv, desktop_pictures_dir(), path, error);
        notice(saved ? path.substr(path.find_last_of('/') + 1) : "numbers not saved: " + error);
    }

    void notice(const std::string& text) override {
        if (!window_) return;
        sdl.SDL_SetWindowTitle(window_, ("VELDANO - " + text).c_str());
        title_until_ms_ = sdl.SDL_GetTicks64() + title_shown_ms;
    }

    void restore_title(uint64_t now) {
        if (title_until_ms_ == 0 || now < title_until_ms_) return;
        title_until_ms_ = 0;
        sdl.SDL_SetWindowTitle(window_, "VELDANO");
    }

    void toggle_fullscreen() {
        repaint_ = true;
        if (!own_fullscreen_) {
            const bool full = sdl.SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
            sdl.SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            return;
        }
        // Without a window manager the window itself covers its screen, and
        // goes back to where it was, at the size it had.
        if (full_screen_) {
            sdl.SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
            sdl.SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
            full_screen_ = false;
            return;
        }
        SDL_Rect screen;
        if (sdl.SDL_GetDisplayBounds(std::max(sdl.SDL_GetWindowDisplayIndex(window_), 0), &screen) != 0) return;
        sdl.SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        sdl.SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        sdl.SDL_SetWindowPosition(window_, screen.x, screen.y);
        sdl.SDL_SetWindowSize(window_, screen.w, screen.h);
        sdl.SDL_RaiseWindow(window_);
        full_screen_ = true;
    }

    // Shows display() when it differs from what the window shows, the cursor
    // blinked or the window needs painting again.
    void refresh(uint64_t now) {
        if (!renderer_) return;
        restore_title(now);
        last_refresh_ms_ = now;
        const Display d = display();
        if (d.graphics && (!d.pixels || d.width <= 0 || d.height <= 0)) return;
        blinking_ = !d.graphics && detail::cursor_rows(d.cursor_shape).visible;
        const bool cursor_on = blinking_ && (now / blink_half_ms) % 2 == 0;
        const size_t source_size = d.graphics ? static_cast<size_t>(d.width) * static_cast<size_t>(d.height)
                                              : static_cast<size_t>(video_bytes);
        const uint8_t* source = d.graphics ? d.pixels : d.cells;
        const bool same = texture_ && d.graphics == shown_.graphics && d.width == shown_.width &&
                          d.height == shown_.height && d.cursor_col == shown_.cursor_col &&
                          d.cursor_row == shown_.cursor_row && d.cursor_shape == shown_.cursor_shape &&
                          shown_source_.size() == source_size &&
                          std::memcmp(shown_source_.data(), source, source_size) == 0;
        if (!same) {
            shown_ = d;
            shown_source_.assign(source, source + source_size);
            shown_cursor_on_ = cursor_on;
            if (!upload_frame(d, cursor_on)) return;
        } else if (cursor_on != shown_cursor_on_) {
            shown_cursor_on_ = cursor_on;
            upload_cursor_cell(d, cursor_on);
        } else if (!repaint_) {
            return;
        }
        repaint_ = false;
        paint();
        // A slow screen (a large window drawn by the processor) is refreshed
        // less often, so that the computation keeps its pace.
        const uint64_t cost_ms = sdl.SDL_GetTicks64() - now;
        live_interval_ms_ = std::max(live_refresh_ms, cost_ms * drawing_share);
    }

    bool upload_frame(const Display& d, bool cursor_on) {
        int w = 0, h = 0;
        detail::draw_display_frame(d, cursor_on, indices_, w, h);
        if (!texture_ || w != texture_w_ || h != texture_h_) {
            if (texture_) sdl.SDL_DestroyTexture(texture_);
            texture_ = sdl.SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
            texture_w_ = w;
            texture_h_ = h;
            if (!texture_) return false;
        }
        argb_.resize(indices_.size());
        for (size_t i = 0; i < indices_.size(); ++i) argb_[i] = argb_colour(indices_[i]);
        sdl.SDL_UpdateTexture(texture_, nullptr, argb_.data(), w * static_cast<int>(sizeof(uint32_t)));
        return true;
    }

    // A blink changes one cell: only that cell goes to the texture again.
    void upload_cursor_cell(const Display& d, bool cursor_on) {
        const int col = d.cursor_col, row = d.cursor_row;
        if (col < 1 || col > text_cols || row < 1 || row > text_rows) return;
        detail::draw_text_cell(d.cells, &text_glyph, col, row, indices_.data());
        if (cursor_on) detail::draw_text_cursor(d.cells, col, row, d.cursor_shape, indices_.data());
        const SDL_Rect cell{(col - 1) * detail::cell_width_px, (row - 1) * detail::cell_height_px,
                            detail::cell_width_px, detail::cell_height_px};
        for (int y = cell.y; y < cell.y + cell.h; ++y)
            for (int x = cell.x; x < cell.x + cell.w; ++x) {
                const size_t i = static_cast<size_t>(y) * detail::text_width_px + static_cast<size_t>(x);
                argb_[i] = argb_colour(indices_[i]);
            }
        const size_t first = static_cast<size_t>(cell.y) * detail::text_width_px + static_cast<size_t>(cell.x);
        sdl.SDL_UpdateTexture(texture_, &cell, &argb_[first],
                              detail::text_width_px * static_cast<int>(sizeof(uint32_t)));
    }

    static uint32_t argb_colour(uint8_t colour) {
        const uint8_t* rgb = palette_rgb[colour & 0x0F];
        return 0xFF000000u | uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | uint32_t{rgb[2]};
    }

    // Drawn at the renderer's output size, which is the drawable size on a
    // high-DPI screen.
    void paint() {
        int out_w = 0, out_h = 0;
        sdl.SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
        const detail::Rect r = detail::picture_rect(out_w, out_h);
        const SDL_Rect dst{r.x, r.y, r.w, r.h};
        sdl.SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        sdl.SDL_RenderClear(renderer_);
        sdl.SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
        sdl.SDL_RenderPresent(renderer_);
    }

    // The emulated frame without the cursor, at every key wait and at the
    // end, for comparing a window run with a headless one. Renamed into
    // place, so that a reader never sees half a file.
    bool write_dump() {
        const Display d = display();
        std::vector<uint8_t> frame;
        int w = 0, h = 0;
        detail::draw_display_frame(d, false, frame, w, h);
        std::string error;
        if (write_png(dump_path_, w, h, frame.data(), error)) return true;
        detail::report_lost_output("window dump " + dump_path_, error);
        dump_failed_ = true;
        return false;
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int texture_w_ = 0, texture_h_ = 0;
    SDL_AudioDeviceID audio_ = 0;
    Speaker speaker_;
    bool sdl_started_ = false;

    Display shown_{};
    bool shown_cursor_on_ = false;
    std::vector<uint8_t> shown_source_;
    std::vector<uint8_t> indices_;
    std::vector<uint32_t> argb_;
    bool blinking_ = false;
    bool repaint_ = false;
    uint64_t last_refresh_ms_ = 0;
    uint64_t live_interval_ms_ = live_refresh_ms;
    detail::PollPace pace_;

    uint64_t pushed_ = 0;
    bool drop_text_ = false;
    bool quit_ = false;
    bool own_fullscreen_ = false;  // no window manager: full screen is the window's own size
    bool full_screen_ = false;     // ... and the window covers its screen now
    SDL_Rect windowed_{};          // where it was before
    uint64_t title_until_ms_ = 0;  // the title names a picture or a printer until then
    std::string dump_path_;
    bool dump_failed_ = false;
    bool quiet_ = false;
};

}  // namespace

std::unique_ptr<Backend> make_window_backend(const Options& options) {
    return std::make_unique<WindowBackend>(options);
}

void detail::use_sdl_library(const char* soname) {
    sdl = SdlLibrary{};
    sdl.soname = soname;
}

}  // namespace platform

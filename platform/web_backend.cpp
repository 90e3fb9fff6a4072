// The web backend: shows the emulated display on the page's canvas, takes
// the page's keys and sounds the speaker through WebAudio. A key wait
// suspends the program (asyncify) and hands the page back to the browser; a
// running computation yields to it every few tens of milliseconds, so that
// Esc is seen and the picture stays live. The page side is web/page.js.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/detail/dom_keys.h"
#include "platform/detail/poll_pace.h"
#include "platform/detail/key_script.h"
#include "platform/detail/window_frame.h"
#include "platform/picture.h"
#include "platform/png.h"
#include "platform/web.h"

// clang-format off
// The cursor is the blinking text cursor's cell, 1-based.
EM_JS(void, page_show, (const uint8_t* rgba, int width, int height, int cursor_col, int cursor_row, int blinking), {
    Module.veldanoPage.show(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height,
                            { col: cursor_col, row: cursor_row, visible: !!blinking });
});
EM_JS(void, page_waiting, (int waiting), { Module.veldanoPage.waiting(!!waiting); });
EM_JS(void, page_tone, (int freq_hz), { Module.veldanoPage.tone(freq_hz); });
EM_JS(void, page_tone_heard, (int freq_hz, double duration_ms), {
    Module.veldanoPage.toneHeard(freq_hz, duration_ms);
});
EM_JS(void, page_fullscreen, (), { Module.veldanoPage.fullscreen(); });
EM_JS(void, page_dumped, (const uint8_t* prn, int prn_size, const uint8_t* png, int png_size), {
    Module.veldanoPage.dumped(HEAPU8.slice(prn, prn + prn_size), png_size ? HEAPU8.slice(png, png + png_size) : null);
});
EM_JS(void, page_wake, (), { if (Module.veldanoWake) Module.veldanoWake(); });
// One line on the page's notice line: what the program could not do as the
// page asked (kind "keys": a link's keys; "picture": F12; "numbers": Ctrl+F12).
EM_JS(void, page_note, (const char* kind, const char* text), {
    Module.veldanoPage.note(UTF8ToString(kind), UTF8ToString(text));
});
// A picture of the screen (F12), for the browser to download.
EM_JS(void, page_picture, (const char* name, const uint8_t* png, int size), {
    Module.veldanoPage.picture(UTF8ToString(name), HEAPU8.slice(png, png + size));
});
// The screen's numbers (Ctrl+F12) as CSV, for the browser to download.
EM_JS(void, page_numbers, (const char* name, const char* csv, int size), {
    Module.veldanoPage.numbers(UTF8ToString(name), HEAPU8.slice(csv, csv + size));
});
// What the screen says, as text for a screen reader: the 25 rows of the
// text screen, or a graphics screen's texts, one a line.
EM_JS(void, page_screen_text, (const char* text, int graphics, int cursor_row), {
    Module.veldanoPage.screenText(UTF8ToString(text), !!graphics, cursor_row);
});
// Sleeps until the time is up or a key wakes it.
EM_ASYNC_JS(void, page_sleep, (int timeout_ms), {
    await new Promise(resolve => {
        const done = () => { clearTimeout(timer); Module.veldanoWake = null; resolve(); };
        const timer = setTimeout(done, timeout_ms);
        Module.veldanoWake = done;
    });
});
// One turn of the browser's event loop without the 4 ms that nested timers cost.
EM_ASYNC_JS(void, page_yield, (), {
    await new Promise(resolve => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve();
        channel.port2.postMessage(0);
    });
});
// clang-format on

namespace platform {
namespace {

using detail::KeyAction;

constexpr double live_refresh_ms = 30;  // a running computation yields and looks live at this rate
constexpr uint64_t live_refresh_ns = uint64_t(live_refresh_ms * 1e6);
constexpr double blink_half_ms = 125;  // the text cursor is on, then off, this long
constexpr int idle_wait_ms = 500;      // nothing to blink: wake up this seldom
// Tone lengths are counted as the headless backend counts them: the delays
// the program asked for, and a millisecond a poll.
constexpr uint64_t poll_ms = 1;

struct PcKey {
    uint8_t ch, scan;
    int col, row;  // a click's cell (scan_click)
};

constinit ScreenKeys screen_keys = nullptr;

// The keys of a link (?keys=): what a person could press. Snapshots,
// pictures and the window's close button are a headless run's.
bool read_link_keys(const std::string& script, std::vector<detail::ScriptStep>& steps, std::string& error) {
    if (!detail::parse_key_script(script, steps, error)) {
        steps.clear();
        return false;
    }
    for (const detail::ScriptStep& step : steps) {
        if (step.snap || step.picture != 0 || step.close) {
            error = std::string("key script: ") +
                    (step.snap    ? "snap"
                     : step.close ? "close"
                                  : "picture") +
                    " belongs to a headless run";
            steps.clear();
            return false;
        }
    }
    return true;
}

class WebBackend;
constinit WebBackend* running = nullptr;  // the page's clicks go to it

class WebBackend final : public Backend {
public:
    explicit WebBackend(const Options& options) : keys_(options.keys) {
        pace_.visit_ns = live_refresh_ns;
        // A pixel's RGBA bytes read as one word: WebAssembly is little-endian.
        for (size_t i = 0; i < palette_rgba_.size(); ++i)
            palette_rgba_[i] = uint32_t(palette_rgb[i][0]) | uint32_t(palette_rgb[i][1]) << 8 |
                               uint32_t(palette_rgb[i][2]) << 16 | uint32_t(255) << 24;
    }

    bool start(std::string&) override {
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebBackend::on_key);
        running = this;
        // A bad link starts the program at the title, and the page says why.
        std::string error;
        if (!keys_.empty() && !read_link_keys(keys_, script_, error)) page_note("keys", error.c_str());
        return true;
    }

    void stop() override {
        running = nullptr;
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
        tone(0);
        refresh(emscripten_get_now());
    }

    void present() override {
        const double now = emscripten_get_now();
        if (now - last_refresh_ms_ >= live_refresh_ms) refresh(now);
    }

    void pump_keys(bool wait) override {
        if (!wait) {
            script_clock_ms_ += poll_ms;
            // Keys come in only while the program yields, here or in a delay.
            if (detail::poll_reads_clock(pace_) && detail::poll_visits(pace_, now_ns())) {
                // What the computation drew so far; refresh sends only a changed picture.
                refresh(emscripten_get_now());
                page_yield();
                detail::poll_visit_ended(pace_, now_ns());
            }
            if (playing() && script_[next_step_].hold_polls > 0 && ++held_polls_ >= script_[next_step_].hold_polls)
                play_step();
            deliver();
            return;
        }
        refresh(emscripten_get_now());
        if (playing()) {
            // One step of the link at each key wait; the page stays live.
            play_step();
            page_yield();
            detail::poll_restart(pace_, now_ns());
            return;
        }
        if (deliver()) return;
        tell_screen_text();
        page_waiting(1);
        while (!deliver()) {
            page_sleep(sleep_ms(emscripten_get_now()));
            refresh(emscripten_get_now());
        }
        page_waiting(0);
        detail::poll_restart(pace_, now_ns());
    }

    // The picture is shown before the tone that ends a computation starts.
    void tone(int freq_hz) override {
        // A link's keys play without the tones of their key waits.
        if (playing()) freq_hz = 0;
        freq_hz = std::max(freq_hz, 0);
        if (freq_hz > 0) refresh(emscripten_get_now());
        if (tone_hz_ > 0) page_tone_heard(tone_hz_, double(script_clock_ms_ - tone_start_ms_));
        tone_hz_ = freq_hz;
        tone_start_ms_ = script_clock_ms_;
        page_tone(freq_hz);
    }

    void wait_ms(int delay_ms) override {
        if (delay_ms <= 0) return;
        script_clock_ms_ += uint64_t(delay_ms);
        // ... and without their time.
        if (playing()) return;
        // A silent run's tones are delays alone: the picture comes first here.
        double now = emscripten_get_now();
        refresh(now);
        const double end = now + delay_ms;
        while (now < end) {
            page_sleep(int(std::min(end - now, double(sleep_ms(now)))) + 1);
            now = emscripten_get_now();
            refresh(now);
        }
        detail::poll_restart(pace_, now_ns());
    }

    uint64_t now_ms() override { return uint64_t(emscripten_get_now()); }

    void click(int col, int row) {
        typed_.push_back({0, scan_click, col, row});
        page_wake();
    }

    // The screen as it is now, as the window's F12 saves it and under its
    // name; the page downloads it.
    void take_picture(PictureStyle style) {
        const std::vector<uint8_t> picture = picture_of(display(), style);
        std::vector<uint8_t> png;
        std::string error;
        if (!png_bytes(picture_width, picture_height, picture.data(), png, error)) {
            page_note("picture", error.c_str());
            return;
        }
        page_picture(download_name(picture_what(style), ".png").c_str(), png.data(), int(png.size()));
    }

    // The screen's numbers as the window's Ctrl+F12 saves them; the page
    // downloads them.
    static void take_numbers() {
        const std::string csv = screen_numbers();
        if (csv.empty()) {
            page_note("numbers", "this screen shows no numbers");
            return;
        }
        page_numbers(download_name(screen_name(), ".csv").c_str(), csv.data(), int(csv.size()));
    }

private:
    // The name the window would save it under, without the folder.
    static std::string download_name(std::string_view what, std::string_view extension) {
        const std::string path = picture_path("", std::time(nullptr), 1, what, extension);
        return path.substr(path.rfind('/') + 1);
    }

    static EM_BOOL on_key(int, const EmscriptenKeyboardEvent* event, void* user) {
        auto* self = static_cast<WebBackend*>(user);
        const KeyAction action = detail::translate_dom_key(event->key, event->code, event->altKey, event->ctrlKey,
                                                           event->metaKey, event->shiftKey);
        switch (action.kind) {
            case KeyAction::key:
                self->typed_.push_back({action.ch, action.scan, 0, 0});
                page_wake();
                return true;
            case KeyAction::toggle_fullscreen:
                // Inside the key event: browsers grant full screen to a user's gesture only.
                if (!event->repeat) page_fullscreen();
                return true;
            case KeyAction::picture:
            case KeyAction::paper_picture:
                if (!event->repeat)
                    self->take_picture(action.kind == KeyAction::paper_picture ? PictureStyle::paper
                                                                               : PictureStyle::screen);
                return true;
            case KeyAction::numbers:
                if (!event->repeat) take_numbers();
                return true;
            case KeyAction::none:
                break;
        }
        return false;  // the browser keeps it
    }

    bool playing() const { return next_step_ < script_.size(); }

    // A key, or a click at its cell (scan_click), into the key queue.
    template <class Key>
    void send(const Key& k) {
        if (k.ch == 0 && k.scan == scan_click)
            push_click(k.col, k.row);
        else
            push_key(k.ch, k.scan);
    }

    void play_step() {
        for (const detail::ScriptKey& k : script_[next_step_].keys) send(k);
        ++next_step_;
        held_polls_ = 0;
    }

    // Moves the keys typed since the last call into the key queue. While a
    // link plays, what the person types would land somewhere in its midst:
    // it is dropped.
    bool deliver() {
        if (playing()) typed_.clear();
        if (typed_.empty()) return false;
        for (const PcKey& k : typed_) send(k);
        typed_.clear();
        return true;
    }

    // Sent when it changed: a key wait that shows the same screen again says nothing new.
    void tell_screen_text() {
        const Display d = display();
        std::string text;
        if (d.graphics) {
            for (const DrawnText& t : shown_texts()) {
                text += cp437_to_utf8(t.text);
                text += '\n';
            }
        } else {
            for (int row = 0; row < text_rows; ++row) {
                std::string line;
                for (int col = 0; col < text_cols; ++col) line += char(d.cells[(row * text_cols + col) * 2]);
                text += cp437_to_utf8(line);
                text += '\n';
            }
        }
        const int cursor_row = d.graphics ? 0 : d.cursor_row;
        if (text == told_text_ && cursor_row == told_cursor_row_) return;
        told_text_ = text;
        told_cursor_row_ = cursor_row;
        page_screen_text(text.c_str(), d.graphics ? 1 : 0, cursor_row);
    }

    static uint64_t now_ns() { return uint64_t(emscripten_get_now() * 1e6); }

    int sleep_ms(double now) const {
        if (!blinking_) return idle_wait_ms;
        return int(blink_half_ms - std::fmod(now, blink_half_ms)) + 1;
    }

    // Shows display() when it differs from what the canvas shows, or the cursor blinked.
    void refresh(double now) {
        last_refresh_ms_ = now;
        const Display d = display();
        if (d.graphics && (!d.pixels || d.width <= 0 || d.height <= 0)) return;
        blinking_ = !d.graphics && detail::cursor_rows(d.cursor_shape).visible;
        const bool cursor_on = blinking_ && int64_t(now / blink_half_ms) % 2 == 0;
        // A graphics screen is its frame already; a text screen is drawn.
        int w = d.width, h = d.height;
        const uint8_t* frame = d.pixels;
        if (!d.graphics) {
            detail::draw_display_frame(d, cursor_on, indices_, w, h);
            frame = indices_.data();
        }
        const size_t size = size_t(w) * size_t(h);
        if (w == shown_w_ && h == shown_h_ && same_bytes(frame, shown_indices_.data(), size)) return;
        shown_w_ = w;
        shown_h_ = h;
        shown_indices_.assign(frame, frame + size);
        rgba_.resize(size);
        for (size_t i = 0; i < size; ++i) rgba_[i] = palette_rgba_[frame[i] & 0x0F];
        page_show(reinterpret_cast<const uint8_t*>(rgba_.data()), w, h, d.cursor_col, d.cursor_row, blinking_ ? 1 : 0);
    }

    // Eight bytes at a time: a whole frame is compared at every visit and wait.
    static bool same_bytes(const uint8_t* a, const uint8_t* b, size_t n) {
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t x = 0, y = 0;
            std::memcpy(&x, a + i, 8);
            std::memcpy(&y, b + i, 8);
            if (x != y) return false;
        }
        for (; i < n; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }

    std::string keys_;  // a link's key script, played from the start
    std::vector<detail::ScriptStep> script_;
    size_t next_step_ = 0;
    int held_polls_ = 0;  // polls since a held step came up
    std::string told_text_;
    int told_cursor_row_ = -1;
    std::vector<PcKey> typed_;
    std::vector<uint8_t> indices_, shown_indices_;
    std::vector<uint32_t> rgba_;  // the canvas's bytes, a pixel a word
    std::array<uint32_t, 16> palette_rgba_{};
    int shown_w_ = 0, shown_h_ = 0;
    bool blinking_ = false;
    double last_refresh_ms_ = -1e9;
    detail::PollPace pace_;
    int tone_hz_ = 0;
    uint64_t script_clock_ms_ = 0;
    uint64_t tone_start_ms_ = 0;
};

}  // namespace

std::unique_ptr<Backend> make_window_backend(const Options& options) { return std::make_unique<WebBackend>(options); }

void offer_printout(std::span<const uint8_t> printed, std::span<const uint8_t> png) {
    page_dumped(printed.data(), int(printed.size()), png.data(), int(png.size()));
}

void set_screen_keys(ScreenKeys keys) { screen_keys = keys; }

}  // namespace platform

// The page's clicks and taps on the picture, at a text cell (1-based).
extern "C" EMSCRIPTEN_KEEPALIVE void veldano_click(int col, int row) {
    if (platform::running) platform::running->click(col, row);
}

// The key script that leads from the title to the screen shown now, for the
// page's link to it; "" before the program has started.
extern "C" EMSCRIPTEN_KEEPALIVE const char* veldano_screen_keys() {
    static std::string keys;
    keys = platform::screen_keys ? platform::screen_keys() : std::string();
    return keys.c_str();
}

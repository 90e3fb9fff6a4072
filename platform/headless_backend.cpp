// The headless backend: a virtual clock, a speaker that logs its tones, keys
// from a script delivered at the program's own waits and polls, and
// snapshots of the display as PNG and text files.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/detail/key_script.h"
#include "platform/detail/pieces.h"
#include "platform/detail/render.h"
#include "platform/headless.h"
#include "platform/picture.h"
#include "platform/png.h"

namespace platform {
namespace {

// A poll of a running computation takes this much virtual time.
constexpr uint64_t poll_ms = 1;

using Key = detail::ScriptKey;
using Step = detail::ScriptStep;

struct HeadlessState {
    std::string snapshot_dir;
    std::vector<Step> script;
    size_t next;
    int polls;                                 // polls since the held step came up
    int snaps_armed;                           // snapshots due at the next blocking read
    std::vector<PictureStyle> pictures_armed;  // ... and pictures
    int numbers_armed;                         // ... and the screen's numbers
    uint64_t clock_ms;
    int tone_hz;
    uint64_t tone_start_ms;
    std::vector<Tone> tones;
    size_t tones_reported;
    int snapshots;
    std::string last_snapshot;
    int presents;
    uint64_t bound_ms;     // 0: no bound on virtual time without a key
    uint64_t last_key_ms;  // virtual time of the last key delivered
    FILE* wait_log;        // VELDANO_WAIT_LOG: the wall time of each key wait, for benchmarks
    std::chrono::steady_clock::time_point started;
};
constinit HeadlessState state{};
// Outlives the reset at the end of a run, so that a test can read it after.
constinit uint32_t blocks_at_stop = 0;

void hex2(std::string& out, uint8_t v) {
    static constexpr char digits[] = "0123456789ABCDEF";
    out += digits[v >> 4];
    out += digits[v & 15];
}

// False when the files could not be written; that was reported.
bool take_snapshot() {
    const Display d = display();
    const std::vector<Tone> tones(state.tones.begin() + long(state.tones_reported), state.tones.end());
    state.tones_reported = state.tones.size();
    state.last_snapshot = snapshot_text(d, d.graphics ? drawn_texts() : std::vector<DrawnText>{}, tones);
    const int number = ++state.snapshots;
    if (state.snapshot_dir.empty()) return true;
    char name[16];
    std::snprintf(name, sizeof name, "/%03d", number);
    const std::string base = state.snapshot_dir + name;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    detail::render_display(d, pixels, width, height);
    std::string error;
    if (!make_folder(state.snapshot_dir, error) || !write_png(base + ".png", width, height, pixels.data(), error)) {
        detail::report_lost_output("snapshot " + base + ".png", error);
        return false;
    }
    const std::vector<uint8_t> text(state.last_snapshot.begin(), state.last_snapshot.end());
    if (!write_file_replacing(base + ".txt", text, error)) {
        // A picture without its text is half a snapshot.
        std::remove((base + ".png").c_str());
        detail::report_lost_output("snapshot " + base + ".txt", error);
        return false;
    }
    return true;
}

// A snapshot's name: three digits or more, .png or .txt.
bool snapshot_name(const std::string& name) {
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos || dot < 3 || (name.substr(dot) != ".png" && name.substr(dot) != ".txt")) return false;
    return std::all_of(name.begin(), name.begin() + long(dot), [](char c) { return c >= '0' && c <= '9'; });
}

// The snapshots of an earlier run into the folder go, so that the highest
// number is always this run's last screen; every other file stays.
bool clear_old_snapshots(const std::string& dir, std::string& error) {
    // No folder yet, or one the first snapshot will report: nothing to clear.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        struct stat st;
        if (!snapshot_name(name) || ::lstat(it->path().c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        if (::unlink(it->path().c_str()) != 0 && errno != ENOENT) {
            const std::string reason = std::strerror(errno);
            error = "snapshot folder " + dir;
            error += ": the earlier snapshot " + name;
            error += " cannot be removed (" + reason + ")";
            return false;
        }
    }
    return true;
}

void arm_snaps() {
    while (state.next < state.script.size() && (state.script[state.next].snap || state.script[state.next].picture)) {
        const int picture = state.script[state.next].picture;
        if (state.script[state.next].snap)
            ++state.snaps_armed;
        else if (picture == 3)
            ++state.numbers_armed;
        else
            state.pictures_armed.push_back(picture == 2 ? PictureStyle::paper : PictureStyle::screen);
        ++state.next;
    }
}

// Into VELDANO_PICTURES when set, else beside the snapshots, else here. A
// picture that cannot be written is lost output, as a snapshot is.
bool take_pictures() {
    std::string dir = get_env("VELDANO_PICTURES");
    if (dir.empty()) dir = state.snapshot_dir;
    std::vector<PictureStyle> due;
    due.swap(state.pictures_armed);
    for (const PictureStyle style : due) {
        std::string path, error;
        if (!save_picture(display(), style, dir, path, error)) {
            detail::report_lost_output("picture", error);
            return false;
        }
    }
    for (; state.numbers_armed > 0; --state.numbers_armed) {
        const std::string csv = screen_numbers();
        // A screen without numbers loses nothing: the script says so and goes on.
        if (csv.empty()) {
            std::fprintf(stderr, "veldano: numbers: this screen shows none\n");
            continue;
        }
        std::string path, error;
        if (!save_numbers(csv, dir, path, error)) {
            detail::report_lost_output("numbers", error);
            return false;
        }
    }
    return true;
}

void deliver() {
    const Step& step = state.script[state.next];
    for (const Key& key : step.keys) {
        if (key.ch == 0 && key.scan == scan_click)
            push_click(key.col, key.row);
        else
            push_key(key.ch, key.scan);
    }
    const bool close = step.close;
    ++state.next;
    state.polls = 0;
    state.last_key_ms = state.clock_ms;
    if (close) request_quit();
}

// A program that polls or beeps on and on without ever taking a key is hung:
// end it with its own code so that a scripted run can tell.
void check_bound() {
    if (state.bound_ms == 0 || state.clock_ms - state.last_key_ms <= state.bound_ms) return;
    std::fprintf(stderr, "veldano: virtual time bound reached: %llu ms without a key\n",
                 static_cast<unsigned long long>(state.clock_ms - state.last_key_ms));
    halt(exit_virtual_time_bound);
}

bool parse_bound(const char* text, uint64_t& bound_ms, std::string& error) {
    if (!text || !*text) return true;
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(text, &end, 10);
    if (*end != '\0' || errno != 0 || text[0] == '-') {
        error = std::string("VELDANO_MAX_VIRTUAL_MS: not a number of milliseconds: '") + text + "'";
        return false;
    }
    bound_ms = v;
    return true;
}

class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(const Options& options) : keys_(options.keys), dir_(options.snapshot_dir) {}

    bool start(std::string& error) override {
        detail::headless_reset();
        if (!detail::parse_key_script(keys_, state.script, error)) return false;
        if (!parse_bound(std::getenv("VELDANO_MAX_VIRTUAL_MS"), state.bound_ms, error)) return false;
        if (const char* log = std::getenv("VELDANO_WAIT_LOG"); log && *log) {
            state.wait_log = std::fopen(log, "w");
            if (!state.wait_log) {
                error = std::string("VELDANO_WAIT_LOG: cannot write ") + log;
                return false;
            }
        }
        state.started = std::chrono::steady_clock::now();
        state.snapshot_dir = dir_;
        return state.snapshot_dir.empty() || clear_old_snapshots(state.snapshot_dir, error);
    }

    void stop() override {
        tone(0);
        if (state.wait_log) std::fclose(state.wait_log);
        state.wait_log = nullptr;
        blocks_at_stop = heap_blocks_in_use();
    }

    void present() override { ++state.presents; }

    void pump_keys(bool wait) override {
        arm_snaps();
        if (!wait) {
            state.clock_ms += poll_ms;
            if (state.next < state.script.size() && state.script[state.next].hold_polls > 0 &&
                ++state.polls >= state.script[state.next].hold_polls)
                deliver();
            check_bound();
            return;
        }
        if (state.wait_log) log_wait();
        for (; state.snaps_armed > 0; --state.snaps_armed)
            if (!take_snapshot()) halt(exit_output_lost);
        if (!take_pictures()) halt(exit_output_lost);
        if (state.next < state.script.size()) {
            deliver();
            return;
        }
        // Nobody is left to press a key: a script too short for its run says so.
        if (!state.snapshot_dir.empty() && !take_snapshot()) halt(exit_output_lost);
        std::fprintf(stderr, "veldano: the key script ran out while the program waited for a key\n");
        halt(exit_no_more_keys);
    }

    void tone(int freq_hz) override {
        if (state.tone_hz > 0) state.tones.push_back({state.tone_hz, state.clock_ms - state.tone_start_ms});
        state.tone_hz = freq_hz;
        state.tone_start_ms = state.clock_ms;
    }

    void wait_ms(int delay_ms) override {
        if (delay_ms > 0) state.clock_ms += uint64_t(delay_ms);
        check_bound();
    }

    uint64_t now_ms() override { return state.clock_ms; }

private:
    // Milliseconds of wall time since the start, a line a wait, written at
    // once: a benchmark reads how long each redraw took from one run.
    static void log_wait() {
        const std::chrono::duration<double, std::milli> since = std::chrono::steady_clock::now() - state.started;
        std::fprintf(state.wait_log, "%.3f\n", since.count());
        std::fflush(state.wait_log);
    }

    std::string keys_, dir_;
};

}  // namespace

std::unique_ptr<Backend> make_headless_backend(const Options& options) {
    return std::make_unique<HeadlessBackend>(options);
}

bool parse_key_script(std::string_view script, std::string& error) {
    std::vector<Step> steps;
    return detail::parse_key_script(script, steps, error);
}

const std::vector<Tone>& headless_tones() { return state.tones; }

int headless_snapshot_count() { return state.snapshots; }

const std::string& headless_last_snapshot() { return state.last_snapshot; }

int headless_presents() { return state.presents; }

uint32_t headless_heap_blocks_at_stop() { return blocks_at_stop; }

bool headless_snapshot() { return take_snapshot(); }

std::string snapshot_text(const Display& d, const std::vector<DrawnText>& texts, const std::vector<Tone>& tones) {
    std::string out;
    if (d.graphics) {
        out += "mode graphics " + std::to_string(d.width) + "x" + std::to_string(d.height) + "\n";
        for (const DrawnText& t : texts) {
            out += "text " + std::to_string(t.x) + " " + std::to_string(t.y) + " " + std::to_string(t.horiz) + " " +
                   std::to_string(t.vert) + " " + std::to_string(t.color) + " " + std::to_string(t.size) + " \"" +
                   cp437_to_utf8(t.text) + "\"\n";
        }
    } else {
        out += "mode text\n";
        for (int row = 0; row < text_rows; ++row) {
            for (int col = 0; col < text_cols; ++col)
                detail::append_utf8(out, cp437_to_unicode(d.cells[row * 160 + col * 2]));
            out += '\n';
        }
        for (int row = 0; row < text_rows; ++row) {
            for (int col = 0; col < text_cols; ++col) hex2(out, d.cells[row * 160 + col * 2 + 1]);
            out += '\n';
        }
        out += "cursor " + std::to_string(d.cursor_col) + " " + std::to_string(d.cursor_row) +
               ((d.cursor_shape & 0x2000) ? " hidden\n" : " visible\n");
    }
    out += "tones";
    for (const Tone& t : tones) out += " " + std::to_string(t.freq_hz) + ":" + std::to_string(t.duration_ms);
    out += '\n';
    return out;
}

namespace detail {

void headless_reset() {
    if (state.wait_log) std::fclose(state.wait_log);
    state = HeadlessState{};
}

}  // namespace detail
}  // namespace platform

// The type-ahead buffer, the speaker and the clock. Keys come from the
// backend only when the program waits for or polls the keyboard.
#include "platform/backend.h"
#include "platform/detail/machine.h"
#include "platform/detail/pieces.h"
#include "platform/platform.h"

namespace platform {
namespace {

// Bytes as read_key hands them out: an extended key takes two.
constexpr int queue_bytes = 256;

struct KeyboardState {
    uint8_t bytes[queue_bytes];
    int head;
    int count;
    // The cells of the clicks queued, in the order of their codes.
    Cell clicks[queue_bytes / 2];
    int click_head;
    int click_count;
    bool second_code;  // the next byte read is an extended key's second code
    Cell last_click;
    KeyReadHook read_hook;
};
constinit KeyboardState state{};

void put(uint8_t b) {
    state.bytes[(state.head + state.count) % queue_bytes] = b;
    ++state.count;
}

}  // namespace

bool key_pressed() {
    if (state.count == 0) {
        if (Backend* backend = current_backend()) backend->pump_keys(false);
    }
    return state.count > 0;
}

KeyReadHook set_key_read_hook(KeyReadHook hook) {
    const KeyReadHook previous = state.read_hook;
    state.read_hook = hook;
    return previous;
}

uint8_t read_key() {
    if (state.read_hook) state.read_hook();
    while (state.count == 0) {
        Backend* backend = current_backend();
        if (!backend) halt(exit_no_more_keys);
        detail::present_now();
        backend->pump_keys(true);
    }
    const uint8_t b = state.bytes[state.head];
    state.head = (state.head + 1) % queue_bytes;
    --state.count;
    if (state.second_code && b == scan_click && state.click_count > 0) {
        state.last_click = state.clicks[state.click_head];
        state.click_head = (state.click_head + 1) % (queue_bytes / 2);
        --state.click_count;
    }
    state.second_code = !state.second_code && b == 0;
    return b;
}

void flush_keys() {
    state.head = 0;
    state.count = 0;
    state.click_head = 0;
    state.click_count = 0;
    state.second_code = false;
}

void push_key(uint8_t ch, uint8_t scan) {
    // A full buffer drops the key, as the BIOS does. A click comes with its cell only.
    if (state.count + (ch == 0 ? 2 : 1) > queue_bytes || (ch == 0 && scan == scan_click)) return;
    put(ch);
    if (ch == 0) put(scan);
}

void push_click(int col, int row) {
    if (col < 1 || col > text_cols || row < 1 || row > text_rows || state.count + 2 > queue_bytes) return;
    put(0);
    put(scan_click);
    state.clicks[(state.click_head + state.click_count) % (queue_bytes / 2)] = {col, row};
    ++state.click_count;
}

Cell last_click() { return state.last_click; }

void sound(int freq_hz) {
    // A quiet run keeps every tone's time but sounds none.
    if (Backend* backend = current_backend()) backend->tone(freq_hz > 0 && !detail::options().quiet ? freq_hz : 0);
}

void no_sound() {
    if (Backend* backend = current_backend()) backend->tone(0);
}

void delay(int delay_ms) {
    if (delay_ms <= 0) return;
    if (Backend* backend = current_backend()) backend->wait_ms(delay_ms);
}

uint64_t now_ms() {
    Backend* backend = current_backend();
    return backend ? backend->now_ms() : 0;
}

namespace detail {

void keyboard_reset() { state = KeyboardState{}; }

bool escape_waiting() {
    for (int i = 0; i < state.count; ++i) {
        const uint8_t b = state.bytes[(state.head + i) % queue_bytes];
        if (b == 27) return true;
        if (b == 0) ++i;  // the scan code of an extended key is no character
    }
    return false;
}

}  // namespace detail
}  // namespace platform

// The boundary between the emulated machine and the outside world. The
// machine state (video memory, framebuffer, key queue) lives in the platform;
// a backend only shows it, feeds keys into it and keeps time and sound.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace platform {

class Backend {
public:
    virtual ~Backend() = default;

    virtual bool start(std::string& error) = 0;
    virtual void stop() = 0;
    // The display changed or the program is about to wait: show display().
    virtual void present() = 0;
    // Moves arriving keys into the key queue with push_key. With wait set,
    // returns only once a key was queued (or the program was halted).
    // Without it, this is a poll of a running computation.
    virtual void pump_keys(bool wait) = 0;
    virtual void tone(int freq_hz) = 0;  // 0 silences
    virtual void wait_ms(int delay_ms) = 0;
    virtual uint64_t now_ms() = 0;
    // A short line on where a page went, or why it did not: the window shows
    // it in its title for a while.
    virtual void notice(const std::string& /*text*/) {}
};

std::unique_ptr<Backend> make_headless_backend(const Options& options);
// nullptr when the program was built without the window backend.
std::unique_ptr<Backend> make_window_backend(const Options& options);

Backend* current_backend();

}  // namespace platform

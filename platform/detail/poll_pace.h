// How often a running computation's keyboard poll goes to the window system
// or the page. A computation polls every few hundred nanoseconds; a visit to
// SDL (with the floating-point traps masked around it) costs as much as the
// work between many polls, and even reading the clock costs a tenth of it
// (on the page, a call out of WebAssembly, as much as the work). So only
// every stride-th poll reads the clock, and only a read a visit's interval
// after the last visit visits: a millisecond in the window, so that Esc is
// seen within about that; on the page, where a visit yields to the browser,
// its live picture's interval.
#pragma once

#include <cstdint>

namespace platform::detail {

constexpr uint64_t poll_visit_ns = 1'000'000;  // at most this long between visits to the window system (default)
constexpr uint64_t poll_read_ns = 100'000;     // the stride aims at a clock read this often
constexpr int poll_max_stride = 1024;          // ... but never skips more polls than this

struct PollPace {
    int stride = 1;  // polls per clock read
    int left = 1;    // polls until the next read
    uint64_t last_read_ns = 0;
    uint64_t last_visit_ns = 0;
    uint64_t visit_ns = poll_visit_ns;  // the visits' interval
};

// True when this poll must read the clock.
inline bool poll_reads_clock(PollPace& p) { return --p.left <= 0; }

// After a read at now_ns: adapts the stride to the pace of the polls and
// says whether this poll visits the window system.
inline bool poll_visits(PollPace& p, uint64_t now_ns) {
    const uint64_t since = now_ns - p.last_read_ns;
    p.last_read_ns = now_ns;
    if (since < poll_read_ns / 2 && p.stride < poll_max_stride) {
        p.stride *= 2;
    } else if (since > poll_read_ns * 2 && p.stride > 1) {
        // Polls came slower: come down at once, in proportion.
        const uint64_t scaled = uint64_t(p.stride) * poll_read_ns / since;
        p.stride = scaled < 1 ? 1 : int(scaled);
    }
    p.left = p.stride;
    if (now_ns - p.last_visit_ns < p.visit_ns) return false;
    p.last_visit_ns = now_ns;
    return true;
}

// A key wait or a delay ends a computation: the next one starts with a clock
// read at its first poll.
inline void poll_restart(PollPace& p, uint64_t now_ns) {
    p.stride = 1;
    p.left = 1;
    p.last_read_ns = now_ns;
    p.last_visit_ns = now_ns;
}

// A visit that took long (the page's turn of the browser) ends at now_ns:
// the next interval and the pace of the polls count from there.
inline void poll_visit_ended(PollPace& p, uint64_t now_ns) {
    p.last_read_ns = now_ns;
    p.last_visit_ns = now_ns;
}

}  // namespace platform::detail

// The tones a test made the speaker sound, read from the headless backend's log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"

namespace textui_test {

using Tones = std::vector<std::pair<int, int>>;  // frequency in Hz, length in ms

inline std::size_t tone_mark;
inline uint64_t tone_mark_ms;

// Forgets the tones so far.
inline void tone_log_clear() {
    tone_mark = platform::headless_tones().size();
    tone_mark_ms = platform::now_ms();
}

inline Tones sounded() {
    Tones out;
    const auto& log = platform::headless_tones();
    for (std::size_t i = tone_mark; i < log.size(); ++i) out.emplace_back(log[i].freq_hz, int(log[i].duration_ms));
    return out;
}

// The silent wait after the tones: the tones follow each other without a gap.
inline int pause_after_last() {
    uint64_t sounding = 0;
    for (auto [freq, ms] : sounded()) sounding += uint64_t(ms);
    return int(platform::now_ms() - tone_mark_ms - sounding);
}

}  // namespace textui_test

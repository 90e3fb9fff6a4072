// What the headless backend keeps, for tests and tools: the tones it sounded,
// its snapshots and the snapshot format itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace platform {

// Exit code of a headless run stopped by VELDANO_MAX_VIRTUAL_MS: that many
// milliseconds of virtual time (polls, delays) passed without a key delivered.
constexpr int exit_virtual_time_bound = 4;

struct Tone {
    int freq_hz;
    uint64_t duration_ms;  // virtual time from sound() to the next no_sound() or sound()
};

// Every finished tone since start().
const std::vector<Tone>& headless_tones();
// Snapshots taken since start() (by `snap`, the final one, or headless_snapshot()).
int headless_snapshot_count();
// The text file of the last snapshot; "" before the first.
const std::string& headless_last_snapshot();
// How often the program asked the backend to show the display.
int headless_presents();
// The heap blocks still in use when the last headless run stopped, before the
// end of the run handed them all back.
uint32_t headless_heap_blocks_at_stop();
// Takes a snapshot now, as `snap` does at the program's next wait; false when
// its files could not be written (said on stderr; stop() then returns false).
bool headless_snapshot();

// Reads a key script as --keys takes it; false with the one-line message
// for a bad one.
bool parse_key_script(std::string_view script, std::string& error);

// The text of a snapshot: the screen of d (with texts when it shows
// graphics) and the tones, in the snapshot file format.
std::string snapshot_text(const Display& d, const std::vector<DrawnText>& texts, const std::vector<Tone>& tones);

}  // namespace platform

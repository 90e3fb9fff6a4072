// Random key scripts for the headless program: every key of the keyboard and
// printable characters, bursts of type-ahead and keys that arrive while a
// computation runs, weighted so that a run gets deep into the menus and the
// teaching screens.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

namespace robust {

// clang-format off
struct WeightedKey { const char* token; int weight; };
constexpr WeightedKey fuzz_keys[] = {
    // token        weight      why
    {"Enter",       16},     // choose, twice the steps
    {"Esc",          9},     // back, stop a computation
    {"Space",       10},     // one more step, next equation
    {"D",            5},     // print
    {"d",            2},
    {"I",            2}, {"R",  3}, {"E",  3}, {"K",  1},     // main-menu hot keys
    {"1",            3}, {"2",  3}, {"3",  2}, {"4",  2}, {"5",  1}, {"6",  1},
    {"7",            1}, {"8",  1}, {"9",  1}, {"0",  1},
    {"A",            2}, {"B",  2}, {"C",  1}, {"F",  1}, {"G",  1}, {"H",  1},   // problem hot keys
    {"J",            1}, {"L",  1}, {"M",  1},
    {"T",            1}, {"N",  1}, {"t",  1}, {"n",  1},     // the Yes/No dialog
    {"Up",           4}, {"Down", 6}, {"Left", 2}, {"Right", 2},
    {"PgUp",         2}, {"PgDn", 3}, {"Home", 1}, {"End",  1}, {"Ins", 1}, {"Del", 1},
    {"Tab",          1}, {"Backspace", 1},
    {"F1",           3}, {"F2",  1}, {"F3",  1}, {"F4",  1}, {"F5",  1},
    {"F6",           1}, {"F7",  1}, {"F8",  1}, {"F9",  1}, {"F10", 1},
    {"AltG",         1},
    {"",             4},     // any other character
};
// clang-format on

// Ends any state of the program in an orderly way: Esc climbs back to the main
// menu (and toggles its quit question there), T answers it; T in the main
// menu itself does nothing.
constexpr const char* quit_suffix = "Esc Esc Esc Esc Esc Esc Esc Esc T Esc T";

class KeyFuzzer {
public:
    explicit KeyFuzzer(uint64_t seed) : rng_(seed) {
        for (const WeightedKey& k : fuzz_keys) total_ += k.weight;
    }

    // A script of about `keys` keys, starting past the title screen.
    std::string script(int keys) {
        std::string out = "Enter";
        int n = 1;
        while (n < keys) {
            out += ' ';
            if (chance(2)) {
                out += "snap ";
            }
            if (chance(12)) out += "wait:" + std::to_string(hold()) + " ";
            if (chance(8)) {
                const int burst = 2 + int(rng_() % 5);
                for (int i = 0; i < burst; ++i) {
                    if (i > 0) out += '+';
                    out += key(true);
                }
                n += burst;
            } else {
                out += key(false);
                ++n;
            }
        }
        return out;
    }

    uint64_t next() { return rng_(); }

private:
    bool chance(int percent) { return int(rng_() % 100) < percent; }

    // Polls before a held key arrives: mostly short, sometimes deep into a
    // long computation.
    int hold() {
        const int scale = int(rng_() % 4);
        const int limits[] = {10, 100, 1000, 20000};
        return 1 + int(rng_() % uint64_t(limits[scale]));
    }

    std::string key(bool in_burst) {
        int pick = int(rng_() % uint64_t(total_));
        for (const WeightedKey& k : fuzz_keys) {
            if (pick < k.weight) return *k.token ? std::string(k.token) : character(in_burst);
            pick -= k.weight;
        }
        return "Enter";
    }

    // A printable byte, sometimes one of the upper half; '+' only alone.
    std::string character(bool in_burst) {
        for (;;) {
            const int c = rng_() % 8 == 0 ? 128 + int(rng_() % 128) : 33 + int(rng_() % 94);
            if (in_burst && c == '+') continue;
            return std::string(1, char(c));
        }
    }

    std::mt19937_64 rng_;
    int total_ = 0;
};

// A number from the environment, or the default.
inline long env_number(const char* name, long fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    const long n = std::strtol(v, &end, 10);
    return *end == '\0' && n > 0 ? n : fallback;
}

// The seed of run i of a series: each run can be repeated on its own.
inline uint64_t run_seed(uint64_t series_seed, long run) {
    uint64_t z = series_seed + 0x9E3779B97F4A7C15ull * uint64_t(run + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace robust

// The tables a redraw shares its values in (see share_evaluations): a memo
// of a function of t laid out on a grid, and the nodes of a sizing pass.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "numeric/numeric.h"

namespace numeric::detail {

// The bytes of a real that hold its value: the x87 extended real's 10 of its
// 16 (the rest is padding), all of the web build's binary128.
constexpr std::size_t value_bytes = std::numeric_limits<Real>::digits == 64 ? 10 : sizeof(Real);

// One value of a function of t, kept under its t.
struct MemoEntry {
    Real key;  // the t of value
    Real value;
    uint32_t stamp;  // of the sharing period it was kept in; others are empty
    bool trig;       // value is the sine or cosine the exact solution takes, not the solution
};

// Values of t laid out on a grid over the interval of the pass, two slots
// per grid point, so that finding one costs a product and a compare.
struct Memo {
    MemoEntry* entries;  // the grid's slots and two more (see share_evaluations)
    // In doubles: a slot only has to be the same for the same t.
    double origin, scale;
    double slots;      // grid points 0..slots; entries holds two more
    double low, high;  // t outside [low, high) is off the grid
};

// The most nodes a pass has: its step count is an int16_t.
constexpr std::size_t max_nodes = std::size_t(INT16_MAX) + 1;

// The most steps whose stages the drawing's replay keeps by the step, and
// the places of one step's: its start (the end is the next step's start),
// its middle, and two more (Heun's thirds).
constexpr int replay_steps_kept = 16384;
constexpr std::size_t replay_places = 4;

// The nodes of the last sizing pass as far as they are the ones the replay
// computes: the same t, the same step.
struct NodeStore {
    Real* t;  // max_nodes of each
    Real* y;
    int count;  // nodes 0..count-1 are valid
    int16_t method;
    int next;  // the node the replay asks for next; 0: the replay computes
};

struct Sharing {
    bool on;
    uint32_t stamp;  // of the kept values; 0 before the first pass
    int16_t problem;
    Real t_from, t_to;       // the interval the grids lie over
    bool rhs_in_t;           // the problem's f depends on t alone
    bool trig_pair;          // f takes the sine or cosine whose other one the exact solution takes
    bool middles_are_nodes;  // a later redraw may double the step count
    Memo rhs;                // f of a problem in t alone, at the stage times
    Memo exact;              // the exact solution
    NodeStore nodes;
    // f at the stages of the drawing's replay, by the step: its t are its
    // own (t_from + i * h), not the sizing pass's sums of steps, and every
    // window of a redraw steps through the same ones.
    MemoEntry* replay;      // (replay_steps_kept + 2) * replay_places: steps 1..n and the last one's end
    uint32_t replay_stamp;  // of this pass; the replay's values serve it alone
    int replay_steps;       // this pass's step count, or 0 when the table does not hold it
    int replay_next;        // the step the replay takes next, from 1
};

// The bits of a and b are the same (0 and -0 differ, a NaN matches itself).
inline bool same_bit_pattern(Real a, Real b) { return std::memcmp(&a, &b, value_bytes) == 0; }

// The same test for two reals that lie in memory, on their bytes as they lie
// there: the first eight, then the rest.
inline bool same_stored_bits(const Real& a, const Real& b) {
    using Rest = std::conditional_t<value_bytes == 10, uint16_t, uint64_t>;
    static_assert(value_bytes == 8 + sizeof(Rest));
    const auto* p = reinterpret_cast<const unsigned char*>(&a);
    const auto* q = reinterpret_cast<const unsigned char*>(&b);
    uint64_t p0 = 0, q0 = 0;
    Rest p1 = 0, q1 = 0;
    std::memcpy(&p0, p, 8);
    std::memcpy(&q0, q, 8);
    std::memcpy(&p1, p + 8, sizeof p1);
    std::memcpy(&q1, q + 8, sizeof q1);
    return p0 == q0 && p1 == q1;
}

// The same, for the values arithmetic makes: an extended real made by
// arithmetic has one encoding, so equal values have the same bits but for 0
// and -0, and the FPU's compare tells them apart without their bytes. The
// comparisons are quiet: a NaN must not raise the trapped invalid operation.
// The web build's binary128 is compared in software, by its bits.
inline bool same_bits(Real a, Real b) {
    if constexpr (std::numeric_limits<Real>::digits == 64) {
        if (std::isunordered(a, b)) return same_bit_pattern(a, b);
        return a == b && (a != 0 || same_bit_pattern(a, b));
    } else {
        return same_bit_pattern(a, b);
    }
}

// The first of the two slots that may hold t, or -1 off the grid (t_to
// itself is on it, rounded a little past the last slot or not). The
// comparisons of t are quiet: a NaN must not raise the trapped invalid
// operation; and only a t near the grid reaches the cast to a double, which
// must not overflow. The compiler's own comparisons: the C library's are
// calls, on the web through the exception trampolines.
inline long memo_slot(const Memo& m, Real t) {
    if (!__builtin_isgreaterequal(t, Real(m.low)) || !__builtin_isless(t, Real(m.high))) return -1;
    // Half a slot on, so that the cast of a value not below 0 rounds.
    const double x = (double(t) - m.origin) * m.scale + 0.5;
    if (x < 0 || x >= m.slots + 1) return -1;
    return long(x);
}

// The entry that holds t (found true), else the one to keep t in: the first
// slot, or the second when another value holds the first; null off the grid.
inline MemoEntry* memo_entry(Memo& m, uint32_t stamp, Real t, bool& found) {
    found = false;
    const long s = memo_slot(m, t);
    if (s < 0) return nullptr;
    MemoEntry* first = m.entries + s;
    for (MemoEntry* e = first; e <= first + 1; ++e) {
        if (e->stamp == stamp && same_bits(e->key, t)) {
            found = true;
            return e;
        }
    }
    return first->stamp == stamp ? first + 1 : first;
}

inline void memo_fill(MemoEntry& e, uint32_t stamp, Real t, Real value, bool trig = false) {
    e.key = t;
    e.trig = trig;
    e.stamp = stamp;
    e.value = value;
}

}  // namespace numeric::detail

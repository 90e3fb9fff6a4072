// The tables a redraw shares its values in (see share_evaluations), and the
// inline lookups the integrator makes at every stage.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "numeric/numeric.h"

namespace numeric::detail {

// The bits of a real above its first 64: the sign and exponent of the x87
// extended real (the rest of its 16 bytes is padding); of the web build's
// binary128 the top of the mantissa too.
using HighBits = std::conditional_t<std::numeric_limits<Real>::digits == 64, uint16_t, uint64_t>;

// One value of a function of t, kept under the bits of its t.
struct MemoEntry {
    uint64_t low_bits;
    HighBits high_bits;
    bool trig;       // value is the sine or cosine the exact solution takes, not the solution
    uint32_t stamp;  // of the sharing period it was kept in; others are empty
    Real value;
};

// Values of t laid out on a grid over the interval of the pass, two slots
// per grid point, so that finding one costs a product and a compare.
struct Memo {
    std::vector<MemoEntry> entries;
    Real origin, scale;
    Real slots;  // grid points 0..slots; entries holds two more
};

// The nodes of the last sizing pass as far as they are the ones the replay
// computes: the same t, the same step.
struct NodeStore {
    std::vector<Real> t, y;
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
    bool at_node;            // f is taken at a node (of this step count or a later one)
    bool middles_are_nodes;  // a later redraw may double the step count
    Memo rhs;                // f of a problem in t alone, at the stage times
    Memo exact;              // the exact solution
    NodeStore nodes;
};

struct Bits {
    uint64_t low;
    HighBits high;
};
inline Bits bits_of(Real t) {
    Bits b{};
    std::memcpy(&b.low, &t, sizeof b.low);
    std::memcpy(&b.high, reinterpret_cast<const unsigned char*>(&t) + sizeof b.low, sizeof b.high);
    return b;
}
// The bits of a and b are the same (0 and -0 differ, a NaN matches itself).
inline bool same_bits(Real a, Real b) {
    const Bits x = bits_of(a), y = bits_of(b);
    return x.low == y.low && x.high == y.high;
}

// The first of the two slots that may hold t, or -1 off the grid (t_to
// itself is on it, rounded a little past the last slot or not). The comparisons are quiet: a NaN must not raise the
// trapped invalid operation.
inline long memo_slot(const Memo& m, Real t) {
    // Half a slot on, so that the cast of a value not below 0 rounds.
    const Real x = (t - m.origin) * m.scale + 0.5L;
    if (!std::isgreaterequal(x, Real(0)) || !std::isless(x, m.slots + 1)) return -1;
    return long(double(x));
}

// The entry that holds t (found true), else the one to keep t in: the first
// slot, or the second when another value holds the first; null off the grid.
inline MemoEntry* memo_entry(Memo& m, uint32_t stamp, Real t, bool& found) {
    found = false;
    const long s = memo_slot(m, t);
    if (s < 0) return nullptr;
    MemoEntry* first = &m.entries[std::size_t(s)];
    for (MemoEntry* e = first; e <= first + 1; ++e) {
        const Bits b = bits_of(t);
        if (e->stamp == stamp && e->low_bits == b.low && e->high_bits == b.high) {
            found = true;
            return e;
        }
    }
    return first->stamp == stamp ? first + 1 : first;
}

inline void memo_fill(MemoEntry& e, uint32_t stamp, Real t, Real value) {
    const Bits b = bits_of(t);
    e.low_bits = b.low;
    e.high_bits = b.high;
    e.trig = false;
    e.stamp = stamp;
    e.value = value;
}

}  // namespace numeric::detail

// Values shared within one redraw: each is computed once by the same code
// from the same bits, and looked up again after (see numeric.h).
#include <cmath>
#include <cstring>

#include "numeric/detail/state.h"
#include "numeric/numeric.h"

namespace numeric {
namespace detail {
namespace {

// Slots on each side of a node for the f of the stages: t + h/3, t + h/2 and
// t + 2h/3 fall on 2, 3 and 4 of 6. The exact solution's grid is as fine as
// the nodes or as the points of a curve of 100 segments, twice over.
constexpr int stage_slots = 6;
constexpr int curve_points = 100;
constexpr int spare_slots = 2;  // the end of the interval, and its probe

struct Bits {
    uint64_t low;
    HighBits high;
};

Bits bits_of(Real t) {
    Bits b{};
    std::memcpy(&b.low, &t, sizeof b.low);
    std::memcpy(&b.high, reinterpret_cast<const unsigned char*>(&t) + sizeof b.low, sizeof b.high);
    return b;
}

bool holds(const MemoEntry& e, const Bits& b, uint32_t stamp) {
    return e.stamp == stamp && e.low_bits == b.low && e.high_bits == b.high;
}

// The nearest slot, half to even. The web build rounds in arithmetic: there
// a call of the C library's lrint passes through an exception trampoline.
long nearest_slot(Real x) {
#ifdef __EMSCRIPTEN__
    const long r = long(x);
    const Real rest = x - Real(r);
    return rest > 0.5L || (rest == 0.5L && (r & 1) != 0) ? r + 1 : r;
#else
    return std::lrint(x);
#endif
}

// The first of the two slots that may hold t, or -1 off the grid (t_to
// itself is on it). The
// comparisons are quiet: a NaN must not raise the trapped invalid operation.
long first_slot(const Memo& m, Real t) {
    const Real x = (t - m.origin) * m.scale;
    if (!std::isgreaterequal(x, Real(0)) || !std::islessequal(x, Real(m.slots))) return -1;
    return nearest_slot(x);
}

bool find(const Memo& m, Real t, Real& value) {
    const long s = first_slot(m, t);
    if (s < 0) return false;
    const Bits b = bits_of(t);
    const uint32_t stamp = state.sharing.stamp;
    for (long i = s; i <= s + 1; ++i) {
        const MemoEntry& e = m.entries[std::size_t(i)];
        if (holds(e, b, stamp)) {
            value = e.value;
            return true;
        }
    }
    return false;
}

void keep(Memo& m, Real t, Real value) {
    const long s = first_slot(m, t);
    if (s < 0) return;
    const uint32_t stamp = state.sharing.stamp;
    MemoEntry& first = m.entries[std::size_t(s)];
    MemoEntry& e = first.stamp == stamp ? m.entries[std::size_t(s + 1)] : first;
    const Bits b = bits_of(t);
    e.low_bits = b.low;
    e.high_bits = b.high;
    e.stamp = stamp;
    e.value = value;
}

void lay_out(Memo& m, Real t_from, Real t_to, long slots) {
    m.origin = t_from;
    m.scale = Real(slots) / (t_to - t_from);
    m.slots = slots;
    if (m.entries.size() < std::size_t(slots + spare_slots)) m.entries.resize(std::size_t(slots + spare_slots));
}

bool usable() { return state.sharing.on && state.sharing.problem == problem_index; }

}  // namespace

bool same_bits(Real a, Real b) {
    const Bits x = bits_of(a), y = bits_of(b);
    return x.low == y.low && x.high == y.high;
}

bool shared_rhs(Real t, Real& f) { return usable() && rhs_in_t_alone(problem_index) && find(state.sharing.rhs, t, f); }

void keep_rhs(Real t, Real f) {
    if (usable() && rhs_in_t_alone(problem_index)) keep(state.sharing.rhs, t, f);
}

bool shared_exact(Real t, Real& y) { return usable() && find(state.sharing.exact, t, y); }

void keep_exact(Real t, Real y) {
    if (usable()) keep(state.sharing.exact, t, y);
}

}  // namespace detail

void share_evaluations(Real t_from, Real t_to, int16_t n) {
    detail::Sharing& s = detail::state.sharing;
    s.on = false;
    if (n < 1 || !(t_to > t_from)) return;
    // A new stamp empties every table at once; at its wrap they are cleared.
    if (++s.stamp == 0) {
        for (detail::Memo* m : {&s.rhs, &s.exact})
            for (detail::MemoEntry& e : m->entries) e.stamp = 0;
        s.nodes.count = 0;
        s.stamp = 1;
    }
    detail::lay_out(s.rhs, t_from, t_to, long(detail::stage_slots) * n);
    detail::lay_out(s.exact, t_from, t_to, 2L * (n > detail::curve_points ? n : detail::curve_points));
    s.problem = problem_index;
    s.nodes.count = 0;
    s.on = true;
}

void stop_sharing() { detail::state.sharing.on = false; }

}  // namespace numeric

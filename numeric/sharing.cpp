// Values shared within one redraw: each is computed once by the same code
// from the same bits, and looked up again after (see numeric.h and
// detail/shared.h).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "numeric/detail/shared.h"
#include "numeric/numeric.h"
#include "platform/zeroed_pages.h"

namespace numeric {
namespace detail {
namespace {

// One grid for every step count up to the screens' largest, so that the
// values of one redraw serve the next too (the tour N = 1, 2, 4, ... asks at
// N = 16384 again for most values of N = 8192): at that count t_i + h/3,
// t_i + h/2 and t_i + 2h/3 fall 2, 3 and 4 slots past a node for f, and the
// nodes on every second slot for the exact solution, the points of the
// curve of 100 segments among them.
constexpr long largest_steps = 16384;
constexpr long rhs_slots = 6L * largest_steps;
constexpr long exact_slots = 2L * largest_steps;
constexpr long spare_slots = 2;  // the end of the interval, and its probe
constexpr std::size_t rhs_entries = rhs_slots + spare_slots;
constexpr std::size_t exact_entries = exact_slots + spare_slots;
constexpr std::size_t replay_entries = (replay_steps_kept + 2) * replay_places;

// The memo tables and the node store in one block, made at the first pass
// that shares; false when there is no memory for it.
bool reserve_tables(Sharing& s) {
    if (s.rhs.entries != nullptr) return true;
    constexpr std::size_t bytes =
        (rhs_entries + exact_entries + replay_entries) * sizeof(MemoEntry) + 2 * max_nodes * sizeof(Real);
    // Kept for the whole session: every redraw takes the tables again.
    void* block = platform::zeroed_pages(bytes);
    if (block == nullptr) return false;
    // All zero: every entry empty (stamp 0).
    MemoEntry* entries = static_cast<MemoEntry*>(block);
    std::uninitialized_default_construct_n(entries, rhs_entries + exact_entries + replay_entries);
    Real* nodes = reinterpret_cast<Real*>(entries + rhs_entries + exact_entries + replay_entries);
    std::uninitialized_default_construct_n(nodes, 2 * max_nodes);
    s.rhs.entries = entries;
    s.exact.entries = entries + rhs_entries;
    s.replay = entries + rhs_entries + exact_entries;
    s.nodes.t = nodes;
    s.nodes.y = nodes + max_nodes;
    return true;
}

// False when the interval is too wide or too narrow for a grid in doubles
// (its slots may be narrower than a double can tell apart: values of t that
// share a slot are only computed anew).
bool lay_out(Memo& m, Real t_from, Real t_to, long slots) {
    // The compiler's quiet comparisons, as in memo_slot.
    constexpr Real largest = 1e300L;
    if (!__builtin_isless(std::fabs(t_from), largest) || !__builtin_isless(std::fabs(t_to), largest)) return false;
    const double from = double(t_from), to = double(t_to);
    if (!(to - from > 0x1p-900)) return false;
    m.origin = from;
    m.scale = double(slots) / (to - from);
    m.slots = double(slots);
    m.low = from - (to - from);
    m.high = to + (to - from);
    return true;
}

// The entry of the shared exact solution at t when it is not known yet and
// takes no other value's place; null otherwise.
MemoEntry* open_exact_entry(Real t) {
    Sharing& s = state.sharing;
    bool found = false;
    MemoEntry* e = memo_entry(s.exact, s.stamp, t, found);
    return e == nullptr || found || e->stamp == s.stamp ? nullptr : e;
}

}  // namespace

Real computed_stage_rhs(StageKind kind, Real t, const Real& y, MemoEntry* keep, uint32_t stamp) {
    const Sharing& s = state.sharing;
    const bool exact_asked = kind == StageKind::node || (kind == StageKind::middle && s.middles_are_nodes);
    MemoEntry* exact = trig_pairs_layer && exact_asked && s.trig_pair && sharing_now() ? open_exact_entry(t) : nullptr;
    Real trig = 0;
    const Real slope = method_rhs(t, y, exact != nullptr ? &trig : nullptr);
    // A teacher's f that failed stops the computation: nothing of it is kept.
    if (calc_status == status_fault) return slope;
    if (exact != nullptr) memo_fill(*exact, s.stamp, t, trig, true);
    if (keep != nullptr) memo_fill(*keep, stamp, t, slope);
    return slope;
}

Real replay_stage_rhs(StageKind kind, Real t, const Real& y, MemoEntry* keep) {
    Sharing& s = state.sharing;
    bool found = false;
    MemoEntry* in_memo = memo_entry(s.rhs, s.stamp, t, found);
    if (!found) return computed_stage_rhs(kind, t, y, keep, s.replay_stamp);
    if (keep != nullptr) memo_fill(*keep, s.replay_stamp, t, in_memo->value);
    return in_memo->value;
}

NodeKeeper start_keeping_nodes(int16_t method, int16_t n, Real t0, Real h, Real y0) {
    NodeStore& s = state.sharing.nodes;
    s.count = 0;
    s.next = 0;
    // The replay's first node is t0 + 0 * h.
    const Real node = t0 + 0 * h;
    if (!node_store_layer || !sharing_now() || !same_bits(t0, node)) return {nullptr, t0, h};
    if (std::size_t(n) + 1 > max_nodes) return {nullptr, t0, h};
    s.method = method;
    s.t[0] = node;
    s.y[0] = y0;
    s.count = 1;
    return {&s, t0, h};
}

}  // namespace detail

void share_evaluations(Real t_from, Real t_to, int16_t n) {
    detail::Sharing& s = detail::state.sharing;
    s.on = false;
    if (!detail::sharing_layer || n < 1 || !(t_to > t_from) || !detail::reserve_tables(s)) return;
    s.nodes.count = 0;
    s.on = true;
    // The replay's table holds this pass's steps alone; at its stamp's wrap it is cleared.
    if (++s.replay_stamp == 0) {
        for (std::size_t i = 0; i < detail::replay_entries; ++i) s.replay[i].stamp = 0;
        s.replay_stamp = 1;
    }
    s.replay_steps = n <= detail::replay_steps_kept ? n : 0;
    s.middles_are_nodes = 2L * n <= detail::largest_steps;
    // The values kept for this problem over this interval stay good.
    if (s.stamp != 0 && s.problem == problem_index && detail::same_bits(s.t_from, t_from) &&
        detail::same_bits(s.t_to, t_to))
        return;
    forget_shared_values();
    if (!detail::lay_out(s.rhs, t_from, t_to, detail::rhs_slots) ||
        !detail::lay_out(s.exact, t_from, t_to, detail::exact_slots)) {
        s.on = false;
        return;
    }
    s.problem = problem_index;
    s.rhs_in_t = rhs_in_t_alone(problem_index);
    s.trig_pair = detail::rhs_takes_exact_trig(problem_index);
    s.t_from = t_from;
    s.t_to = t_to;
}

void forget_shared_values() {
    detail::Sharing& s = detail::state.sharing;
    // A new stamp empties every table at once; at its wrap they are cleared.
    if (++s.stamp == 0) {
        if (s.rhs.entries != nullptr)
            for (std::size_t i = 0; i < detail::rhs_entries + detail::exact_entries; ++i) s.rhs.entries[i].stamp = 0;
        s.stamp = 1;
    }
    s.nodes.count = 0;
    s.problem = 0;
}

void stop_sharing() { detail::state.sharing.on = false; }

}  // namespace numeric

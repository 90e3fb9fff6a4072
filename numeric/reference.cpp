// The reference solution of a teacher's problem without an exact one: the
// problem integrated once in binary128 by Gragg's midpoint rule with
// extrapolation to a tolerance far below the extended format's rounding,
// kept as a row of checkpoints over the interval; the value at any t is one
// more extrapolated step from the checkpoint before it, so it is the same
// whatever else was asked before.
#include "numeric/detail/reference.h"

#include "numeric/detail/state.h"
#include "platform/held_traps.h"
#include "numeric/detail/wide.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace numeric::detail {

namespace {

// Every step agrees with its extrapolation to this fraction of the largest
// |y| on the way: some ten thousand times below the extended format's
// rounding, so that a value rounds to its true extended neighbour.
constexpr Real relative_tolerance = 1e-28L;
// Columns of the extrapolation, the sequence 2, 4, 6, ... midpoint steps.
constexpr int max_columns = 12;
// A step that converges within this many columns may double.
constexpr int easy_columns = 7;
// Checkpoints lie at most this fraction of the interval apart, so that the
// step to any node from the one before it is short.
constexpr int min_checkpoints = 1024;
// A step below this fraction of the interval, or this many checkpoints,
// means the solution cannot be followed (a blow-up, a point where f fails).
constexpr Real smallest_step = 0x1p-40L;
constexpr std::size_t max_checkpoints = 1 << 17;

struct Checkpoint {
    Wide t, y;
};

struct Track {
    ReferenceState state;
    std::vector<Checkpoint> points;
    Wide tolerance;  // absolute, from the largest |y| of the interval
};

// Values asked for before, under the bits of their t: the screens and the
// tables ask for the same nodes again at every redraw.
constexpr std::size_t kept_values = 1 << 16;
struct KeptValue {
    int16_t problem;  // 0: empty
    Real t, y;
};

struct ReferenceStore {
    std::vector<Track> tracks;  // per file problem, in the file's order
    std::vector<KeptValue> kept;
};
constinit ReferenceStore store{};

bool slope(const Expression& f, Wide t, Wide y, Wide& k) {
    EvalFault fault = EvalFault::none;
    return m_finite(y) && evaluate_wide(f, t, y, k, fault) && m_finite(k);
}

// One step of H from (t, y): the midpoint rule with 2, 4, 6, ... substeps,
// extrapolated in H^2 until two diagonal values agree to tolerance.
bool extrapolated_step(const Expression& f, Wide t, Wide y, Wide H, Wide tolerance, Wide& y_out, int& columns) {
    Wide f0 = 0;
    if (!slope(f, t, y, f0)) return false;
    Wide row[max_columns] = {};
    Wide previous[max_columns] = {};
    for (int j = 0; j < max_columns; ++j) {
        const int n = 2 * (j + 1);
        const Wide h = H / n;
        Wide z0 = y;
        Wide z1 = y + h * f0;
        for (int m = 1; m < n; ++m) {
            Wide k = 0;
            if (!slope(f, t + m * h, z1, k)) return false;
            const Wide z2 = z0 + 2 * h * k;
            z0 = z1;
            z1 = z2;
        }
        row[0] = z1;
        for (int c = 1; c <= j; ++c) {
            const Wide ratio = Wide(n) / Wide(n - 2 * c);
            row[c] = row[c - 1] + (row[c - 1] - previous[c - 1]) / (ratio * ratio - 1);
        }
        if (!m_finite(row[j])) return false;
        if (j > 0 && m_abs(row[j] - row[j - 1]) <= tolerance) {
            y_out = row[j];
            columns = j + 1;
            return true;
        }
        std::copy(row, row + j + 1, previous);
    }
    return false;
}

void build(Track& track, const UserProblem& p) {
    platform::HeldTraps held;
    const Wide t0 = p.t0;
    const Wide t_end = p.t_end;
    const Wide span = t_end - t0;
    const Wide h_max = span / min_checkpoints;
    const Wide h_min = span * Wide(smallest_step);
    Wide t = t0;
    Wide y = p.y0;
    Wide scale = std::max(m_abs(y), Wide(1e-300L));
    Wide h = h_max;
    track.points.assign(1, Checkpoint{t, y});
    track.state = ReferenceState::failed;
    while (t < t_end) {
        if (track.points.size() >= max_checkpoints) return;
        const bool last = t + h >= t_end;
        const Wide step = last ? t_end - t : h;
        Wide y_new = 0;
        int columns = 0;
        if (!extrapolated_step(p.f, t, y, step, Wide(relative_tolerance) * scale, y_new, columns)) {
            h = h / 2;
            if (h < h_min) return;
            continue;
        }
        t = last ? t_end : t + step;
        y = y_new;
        track.points.push_back(Checkpoint{t, y});
        scale = std::max(scale, m_abs(y));
        if (columns <= easy_columns) h = std::min(2 * h, h_max);
    }
    track.tolerance = Wide(relative_tolerance) * scale;
    track.state = ReferenceState::ready;
}

// From the checkpoint before t, in halves where one step will not do.
bool value_from(const Expression& f, const Checkpoint& from, Wide t, Wide tolerance, Wide& y, int depth) {
    int columns = 0;
    if (extrapolated_step(f, from.t, from.y, t - from.t, tolerance, y, columns)) return true;
    if (depth == 0) return false;
    const Wide middle = from.t + (t - from.t) / 2;
    Wide y_middle = 0;
    return value_from(f, from, middle, tolerance, y_middle, depth - 1) &&
           value_from(f, Checkpoint{middle, y_middle}, t, tolerance, y, depth - 1);
}

Track* track_of(int k) {
    const UserProblem* p = user_entry(k);
    if (p == nullptr || p->family_only || p->has_exact) return nullptr;
    const std::size_t u = static_cast<std::size_t>(k - first_user_entry);
    if (store.tracks.size() <= u) store.tracks.resize(u + 1);
    Track& track = store.tracks[u];
    if (track.state == ReferenceState::none) build(track, *p);
    return &track;
}

KeptValue& kept_slot(int k, Real t) {
    if (store.kept.empty()) store.kept.resize(kept_values);
    // Every byte of t: nodes such as 1, 2 and 4 differ in the exponent alone.
    unsigned char bytes[sizeof(Real)] = {};
    std::memcpy(bytes, &t, sizeof bytes);
    uint64_t z = uint64_t(uint16_t(k));
    for (std::size_t i = 0; i < value_bytes; ++i) z = (z << 8 | z >> 56) ^ bytes[i];
    // splitmix64's finaliser: every bit of the key moves every bit of the slot.
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return store.kept[static_cast<std::size_t>(z % kept_values)];
}

}  // namespace

ReferenceState reference_state(int k) {
    const Track* track = track_of(k);
    return track == nullptr ? ReferenceState::none : track->state;
}

bool reference_value(int k, Real t, Real& y) {
    const Track* track = track_of(k);
    if (track == nullptr || track->state != ReferenceState::ready) return false;
    KeptValue& slot = kept_slot(k, t);
    if (slot.problem == k && same_bits(slot.t, t)) {
        y = slot.y;
        return true;
    }
    const std::vector<Checkpoint>& points = track->points;
    const Wide at = t;
    // The last checkpoint at or before t; before t0 the first.
    auto after =
        std::upper_bound(points.begin(), points.end(), at, [](Wide value, const Checkpoint& c) { return value < c.t; });
    const Checkpoint& from = after == points.begin() ? points.front() : *(after - 1);
    Wide value = from.y;
    if (from.t != at) {
        platform::HeldTraps held;
        if (!value_from(user_entry(k)->f, from, at, track->tolerance, value, 4)) return false;
    }
    y = Real(value);
    slot = KeptValue{static_cast<int16_t>(k), t, y};
    return true;
}

void forget_references() {
    store.tracks.clear();
    store.kept.clear();
}

}  // namespace numeric::detail

// The faces of the values a redraw shares (see share_evaluations): f at a
// stage of a method's step, the exact solution at t, and the nodes a sizing
// pass keeps for the replay. What they hand out is bit for bit what would be
// computed anew; the tables behind them decide what is kept.
#pragma once

#include "numeric/detail/state.h"

namespace numeric::detail {

// The layers of the sharing that a benchmark build leaves out one by one
// (VELDANO_WITHOUT) to measure what each buys; every value stays the same.
#ifdef VELDANO_WITHOUT_SHARING
constexpr bool sharing_layer = false;
#else
constexpr bool sharing_layer = true;
#endif
#ifdef VELDANO_WITHOUT_NODE_STORE
constexpr bool node_store_layer = false;
#else
constexpr bool node_store_layer = true;
#endif
#ifdef VELDANO_WITHOUT_TRIG_PAIRS
constexpr bool trig_pairs_layer = false;
#else
constexpr bool trig_pairs_layer = true;
#endif
#ifdef VELDANO_WITHOUT_REPLAY_BY_STEP
constexpr bool replay_by_step_layer = false;
#else
constexpr bool replay_by_step_layer = true;
#endif
#ifdef VELDANO_WITHOUT_ONE_EXP
constexpr bool one_exp_layer = false;
#else
constexpr bool one_exp_layer = true;
#endif

// Where a stage's t lies in its step. The screens ask for the exact solution
// at the nodes, and at the middles when a later redraw doubles the step
// count, so that is where f keeps it the other half of a sine and cosine.
enum class StageKind : uint8_t {
    node,    // the start or the end of the step
    middle,  // half way: a node of twice the step count
    other,   // anywhere else
};

inline bool sharing_now() { return state.sharing.on && state.sharing.problem == problem_index; }

// f computed at a stage, then kept in keep, when not null, with stamp.
Real computed_stage_rhs(StageKind kind, Real t, const Real& y, MemoEntry* keep, uint32_t stamp);

// The entry of the replay's step that holds f at t (found true), else the
// free one of its places to keep it in: a node is the step's start or its
// end, a middle its middle, any other stage one of two more. Null when the
// step's places for the kind are taken.
inline MemoEntry* replay_entry(int step, StageKind kind, Real t, bool& found) {
    const Sharing& s = state.sharing;
    found = false;
    MemoEntry* const first = s.replay + std::size_t(step) * replay_places;
    MemoEntry* places[2] = {first, first + replay_places};
    if (kind == StageKind::middle) places[0] = places[1] = first + 1;
    if (kind == StageKind::other) places[0] = first + 2, places[1] = first + 3;
    MemoEntry* free = nullptr;
    for (MemoEntry* e : places) {
        if (e->stamp != s.replay_stamp) {
            if (free == nullptr) free = e;
        } else if (same_bits(e->key, t)) {
            found = true;
            return e;
        }
    }
    return free;
}

// f at a stage of the drawing's replay, out of line: what its step's
// places do not hold yet, from the memo by t (where the sizing pass came
// to the same t) or computed, and kept in them.
Real replay_stage_rhs(StageKind kind, Real t, const Real& y, MemoEntry* keep);

// f of the current problem at a stage of a method's step, at (t, y);
// replay_step is the step of the drawing's replay it is (from 1), or 0. While
// a redraw shares its values, an f in t alone is kept under all the bits of
// t alone: every later stage at the same t takes it, whatever its y, since f
// does not read y. The replay's stages are found by its step, its own t
// being mostly a family of their own.
[[gnu::always_inline]] inline Real stage_rhs(StageKind kind, Real t, const Real& y, int replay_step) {
    MemoEntry* keep = nullptr;
    if (sharing_now() && state.sharing.rhs_in_t) {
        bool found = false;
        if (replay_by_step_layer && replay_step > 0 && replay_step <= state.sharing.replay_steps) {
            keep = replay_entry(replay_step, kind, t, found);
            return found ? keep->value : replay_stage_rhs(kind, t, y, keep);
        }
        keep = memo_entry(state.sharing.rhs, state.sharing.stamp, t, found);
        if (found) return keep->value;
    }
    return computed_stage_rhs(kind, t, y, keep, state.sharing.stamp);
}

// The exact solution at t as kept in this period: true and its value; else
// the entry to keep it in once computed (null when it is not shared).
inline bool shared_exact(Real t, Real& y, MemoEntry*& keep) {
    keep = nullptr;
    if (!sharing_now()) return false;
    bool found = false;
    keep = memo_entry(state.sharing.exact, state.sharing.stamp, t, found);
    if (!found || keep->trig) return false;
    y = keep->value;
    return true;
}
// The sine or cosine f kept for the exact solution at t in the entry
// shared_exact handed out; false when that entry holds none for this t.
inline bool kept_trig(const MemoEntry* keep, Real t, Real& trig) {
    if (keep == nullptr || !keep->trig || keep->stamp != state.sharing.stamp) return false;
    if (!same_bits(keep->key, t)) return false;
    trig = keep->value;
    return true;
}
inline void keep_value(MemoEntry* keep, Real t, Real value) {
    if (keep != nullptr) memo_fill(*keep, state.sharing.stamp, t, value);
}

// The nodes a sizing pass keeps for the replay, which steps from t0 through
// t0 + i * h: a node is kept while they are all the replay's own, the same
// bits of t, reached by the same step h.
struct NodeKeeper {
    NodeStore* store;  // null when the pass keeps nothing (more)
    Real t0, h;

    // The pass reached node i at (t, y).
    void keep(int i, Real t, Real y) {
        if (store == nullptr) return;
        const Real node = t0 + i * h;
        if (same_bits(node - store->t[std::size_t(i - 1)], h) && same_bits(t, node)) {
            store->t[std::size_t(i)] = node;
            store->y[std::size_t(i)] = y;
            store->count = i + 1;
        } else {
            store = nullptr;
        }
    }
};

// Starts keeping the nodes of a sizing pass of n steps of h by method from
// (t0, y0).
NodeKeeper start_keeping_nodes(int16_t method, int16_t n, Real t0, Real h, Real y0);

// The replay starts at the first node.
inline void start_replay() {
    state.sharing.nodes.next = 1;
    state.sharing.replay_next = 1;
}

// The replay's step to its next node: its index, from 1.
inline int next_replay_step() { return state.sharing.replay_next++; }

// The replay's step by method from (t_from, y) to t is a kept one when it
// starts at the kept node before, on the same problem by the same method and
// without tracking its stages (which would move the extremes): y becomes
// the kept node's value, true. Else the replay computes from here on.
inline bool replay_node(int16_t method, bool stages_tracked, Real t, const Real& t_from, Real& y) {
    NodeStore& s = state.sharing.nodes;
    const int i = s.next;
    // The same bits either way: t, just handed in, compared as a value; the
    // point stepped from, long in memory, by its bytes.
    if (i > 0 && i < s.count && !stages_tracked && sharing_now() && s.method == method &&
        same_bits(t, s.t[std::size_t(i)]) && same_stored_bits(t_from, s.t[std::size_t(i - 1)]) &&
        same_stored_bits(y, s.y[std::size_t(i - 1)])) {
        std::memcpy(&y, &s.y[std::size_t(i)], value_bytes);
        s.next = i + 1;
        return true;
    }
    s.next = 0;
    return false;
}

}  // namespace numeric::detail

// The six explicit Runge-Kutta methods, the integration pass that sizes the
// plot windows, and the point sources that replay the numerical solution.
#include "lang/lang.h"  // marks the names for the catalogue
#include "numeric/numeric.h"
#include "numeric/detail/shared.h"
#include "platform/checked.h"

#include <algorithm>
#include <cmath>

namespace numeric {

constinit Real last_t = 0;
constinit Real last_y = 0;
constinit bool source_start = false;
constinit bool track_stages = false;

// clang-format off
// m: 1..6
constinit const int16_t stage_counts[method_count + 1] = { 0, 1, 2, 2, 2, 3, 4 };

// m: name in titles and panels
constexpr std::string_view method_names[method_count + 1] = {
    "",
    N_("Euler (1,1)"),
    N_("Modyfikacja (1,2)"),
    N_("Runge (2,2)"),
    N_("Euler-Cauchy (2,2)"),
    N_("Heun (3,3)"),
    N_("Runge-Kutta (4,4)"),
};
// m: method list item, the bracket in column 15
constexpr std::string_view method_menus[method_count + 1] = {
    "",
    N_("Euler         (1,1)"),
    N_("Modyfikacja   (1,2)"),
    N_("Runge         (2,2)"),
    N_("Euler-Cauchy  (2,2)"),
    N_("Heun          (3,3)"),
    N_("Runge-Kutta   (4,4)"),
};
// clang-format on

namespace {

// Widening of the fitted window: 3 % of the spread in y, 5 % in t.
constexpr Real y_margin = 0.03L;
constexpr Real t_grow = 1.05L;
constexpr Real t_shrink = 0.95L;
constexpr Real t_lead = -0.03L;

using detail::StageKind;

// Where a teacher's stage at t + c * h lies in its step.
StageKind stage_kind(Real c) {
    if (c == 0 || c == 1) return StageKind::node;
    return c == 0.5L ? StageKind::middle : StageKind::other;
}

// The running extremes a pass widens: the package's y_low and y_high, or the
// sizing pass's own.
struct Extremes {
    Real& low;
    Real& high;
};

// A new maximum is tested first, so one value moves one extreme only.
[[gnu::always_inline]] inline void offer(Extremes e, Real v) {
    if (v > e.high)
        e.high = v;
    else if (v < e.low)
        e.low = v;
}

// One step of method from (t, y) with step h, as runge_kutta_step; inline in
// the sizing pass, which hands it its own extremes. replay_step is the step
// of the drawing's replay this is (from 1), or 0.
[[gnu::always_inline]] inline void step(int16_t method, Real& t, Real& y, const Real h, StageObserver observe,
                                        Extremes extremes, int replay_step = 0) {
    // f at a stage of the step: the shared value where the redraw has one.
    // kind says where its t lies in the step. A teacher's f that fails ends
    // the program as a fault in a built-in one would; the built-in problems
    // never fail here.
    const auto f = [&](StageKind kind, Real tau, const Real& v) __attribute__((always_inline)) {
        return detail::stage_rhs(kind, tau, v, replay_step);
    };
    // A stage's argument v enters the extremes when the stages are tracked
    // (the first is y itself, which the pass offers).
    const auto track = [&](Real v) {
        if (track_stages) offer(extremes, v);
    };
    // The observer sees stage s at (tau, v) with its slope K; false breaks
    // the step off, with t and y as they were.
    const auto seen = [&](int16_t s, Real tau, Real v, Real K) { return observe == nullptr || observe(s, tau, v, K); };
    // The six built-in methods need no count of the teacher's.
    if (method < 1 || method > method_count) platform::checked<int16_t>(method, 1, method_total());

    Real v = y;
    const Real K1 = f(StageKind::node, t, v);
    if (!seen(1, t, v, K1)) return;
    const Real t_new = t + h;
    const Real h2 = h / 2;

    switch (method) {
        case 1: {  // Euler
            y = h * K1 + y;
            break;
        }
        case 2: {  // Modyfikacja: only the slope at the Euler predictor counts
            const Real b1 = 1.0L - 1.0L;
            const Real b2 = 1.0L;
            v = h * K1 + y;
            track(v);
            const Real tau2 = t + h;
            const Real K2 = f(StageKind::node, tau2, v);
            if (!seen(2, tau2, v, K2)) return;
            y = (b1 * K1 + b2 * K2) * h + y;
            break;
        }
        case 3: {  // Runge: the slope at the midpoint
            v = h2 * K1 + y;
            track(v);
            const Real tau2 = t + h2;
            const Real K2 = f(StageKind::middle, tau2, v);
            if (!seen(2, tau2, v, K2)) return;
            y = h * K2 + y;
            break;
        }
        case 4: {  // Euler-Cauchy: the mean of both end slopes
            v = h * K1 + y;
            track(v);
            const Real K2 = f(StageKind::node, t_new, v);
            if (!seen(2, t_new, v, K2)) return;
            y = (K2 + K1) * h2 + y;
            break;
        }
        case 5: {  // Heun (3,3)
            Real h3 = h / 3;
            v = h3 * K1 + y;
            track(v);
            const Real tau2 = t + h3;
            const Real K2 = f(StageKind::other, tau2, v);
            if (!seen(2, tau2, v, K2)) return;
            h3 = h3 * 2;
            v = h3 * K2 + y;
            track(v);
            const Real tau3 = t + h3;
            const Real K3 = f(StageKind::other, tau3, v);
            if (!seen(3, tau3, v, K3)) return;
            y = (K3 * 3 + K1) * h / 4 + y;
            break;
        }
        case 6: {  // classical Runge-Kutta; S sums the weighted slopes
            Real S = K1;
            Real K = K1;
            const Real t_half = t + h2;
            v = h2 * K + y;
            track(v);  // K2 at the Euler half step
            K = f(StageKind::middle, t_half, v);
            if (!seen(2, t_half, v, K)) return;
            S = K * 2 + S;
            v = h2 * K + y;
            track(v);  // K3 at the half step along K2: at K2's t an f in t alone is K2 again, from the cache
            K = f(StageKind::middle, t_half, v);
            if (!seen(3, t_half, v, K)) return;
            S = K * 2 + S;
            v = h * K + y;
            track(v);  // K4 at the full step along K3
            const Real K4 = f(StageKind::node, t_new, v);
            if (!seen(4, t_new, v, K4)) return;
            y = (K4 + S) * h / 6 + y;
            break;
        }
        default: {  // a teacher's tableau, stage by stage
            const Tableau& tab = detail::user_method(method)->tableau;
            Real K[max_stages] = {K1};
            for (int i = 1; i < tab.stages; ++i) {
                Real sum = 0;
                for (int j = 0; j < i; ++j) sum += tab.a[i][j] * K[j];
                v = h * sum + y;
                track(v);
                const Real tau = t + tab.c[i] * h;
                K[i] = f(stage_kind(tab.c[i]), tau, v);
                if (!seen(int16_t(i + 1), tau, v, K[i])) return;
            }
            Real weighted = 0;
            for (int i = 0; i < tab.stages; ++i) weighted += tab.b[i] * K[i];
            y = h * weighted + y;
            break;
        }
    }
    detail::check_step_value(t_new, y);
    t = t_new;
}

}  // namespace

std::string_view method_name(int m) {
    if (const UserMethod* u = detail::user_method(m)) return u->title;
    return method_names[platform::checked(m, 1, method_count)];
}

std::string_view method_menu(int m) {
    if (const UserMethod* u = detail::user_method(m)) return u->menu;
    return method_menus[platform::checked(m, 1, method_count)];
}

int16_t method_order(int m) {
    // m: the order the bracket of the name gives
    constexpr int16_t orders[method_count + 1] = {0, 1, 1, 2, 2, 3, 4};
    if (const UserMethod* u = detail::user_method(m)) return u->order;
    return orders[platform::checked(m, 1, method_count)];
}

int16_t stage_count(int m) {
    if (const UserMethod* u = detail::user_method(m)) return u->tableau.stages;
    return stage_counts[platform::checked(m, 1, method_count)];
}

void set_escape_poll(EscapePoll poll) { detail::state.escape_poll = poll; }

void set_evaluation_observer(EvaluationObserver observer) { detail::state.evaluation_observer = observer; }

uint64_t rhs_evaluations() { return detail::state.rhs_evaluations; }
void reset_rhs_evaluations() { detail::state.rhs_evaluations = 0; }

void runge_kutta_step(int16_t method, Real& t, Real& y, const Real& h_ref, StageObserver observe) {
    // h may be one of the caller's t or y.
    step(method, t, y, h_ref, observe, {detail::state.y_low, detail::state.y_high});
}

void integrate_range(int16_t /*k*/, int16_t w, int16_t method, int16_t n) {
    platform::checked<int16_t>(w, 1, 4);
    platform::checked<int16_t>(n, 1, INT16_MAX);
    const Real h = (t_end - t_start) / n;
    Real t = 0;
    Real y = detail::start_value(t_start);
    t = t_start;
    Real y_low = y, y_high = y;
    const Extremes extremes{y_low, y_high};

    // The replay's nodes come from i, the pass's t from the sum of the steps:
    // the nodes are kept for it as long as both give the same t.
    detail::NodeKeeper nodes = detail::start_keeping_nodes(method, n, t_start, h, y);
    for (int i = 1; i <= n; ++i) {
        if (detail::state.escape_poll != nullptr && detail::state.escape_poll()) {
            detail::state.y_low = y_low;
            detail::state.y_high = y_high;
            return;
        }
        step(method, t, y, h, nullptr, extremes);
        if (calc_status == status_fault) return;
        offer(extremes, y);
        nodes.keep(i, t, y);
    }

    // The upper margin is taken from the spread after the lower one grew.
    y_low = y_low - (y_high - y_low) * y_margin;
    y_high = (y_high - y_low) * y_margin + y_high;
    detail::state.y_low = y_low;
    detail::state.y_high = y_high;

    // A teacher's solution may grow past what any window can show. The window
    // drawn is the problem's own grown to the extremes: a solution that stays
    // put (y' = sqrt(y) from 0) has no span of its own and still draws.
    PlotRange& r = plot_ranges[w];
    if (problem_index >= first_user_entry && !(std::isfinite(y_low) && std::isfinite(y_high) &&
                                               drawable_range(std::min(r.y_min, y_low), std::max(r.y_max, y_high)))) {
        detail::note_lesson_fault(false, t, y, FaultReason::too_large);
        return;
    }
    if (r.y_min > y_low) r.y_min = y_low;
    if (r.y_max < y_high) r.y_max = y_high;

    r.t_max = r.t_max > 0 ? r.t_max * t_grow : r.t_max * t_shrink;
    if (r.t_min == 0)
        r.t_min = (r.t_max - r.t_min) * t_lead;
    else if (r.t_min < 0)
        r.t_min = r.t_min * t_grow;
    else
        r.t_min = r.t_min * t_shrink;
}

void numeric_source(Real t, Real& t_out, Real& y_out, bool /*edge*/) {
    if (source_start) {
        last_t = t;
        last_y = detail::start_value(t);
        source_start = false;
        detail::start_replay();
    } else {
        const int s = detail::next_replay_step();
        if (!detail::replay_node(method_index, track_stages, t, last_t, last_y)) {
            const Real h = t - last_t;
            step(method_index, last_t, last_y, h, nullptr, {detail::state.y_low, detail::state.y_high}, s);
        }
    }
    t_out = t;
    y_out = last_y;
    // The node itself, not the sum of the steps, so nodes never drift.
    last_t = t;
}

void end_error_source(Real /*t*/, Real& t_out, Real& y_out, bool edge) {
    if (source_start) {
        t_out = last_t;
        y_out = last_y;
        source_start = false;
    } else {
        exact_solution(last_t, t_out, y_out, edge);
    }
}

}  // namespace numeric

// The six explicit Runge-Kutta methods, the integration pass that sizes the
// plot windows, and the point sources that replay the numerical solution.
#include <cstring>

#include "lang/lang.h"  // marks the names for the catalogue
#include "numeric/numeric.h"
#include "numeric/detail/state.h"
#include "platform/checked.h"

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

// The built-in problems never fail here; a teacher's f that does ends the
// program as a fault in a built-in one would.
[[gnu::noinline]] Real computed_rhs(Real t, const Real& y, detail::MemoEntry* keep) {
    const Real slope = method_rhs(t, y);
    detail::keep_value(keep, t, slope);
    return slope;
}

// f at a stage: the value kept for its t where there is one. Inline, so
// that t and the slope stay in the FPU's registers on the way.
[[gnu::always_inline]] inline Real f(Real t, const Real& y) {
    detail::MemoEntry* keep = nullptr;
    Real slope = 0;
    if (detail::shared_rhs(t, slope, keep)) return slope;
    return computed_rhs(t, y, keep);
}

// f at a stage whose t is a node, where the screens ask for the exact
// solution too.
[[gnu::always_inline]] inline Real f_at_node(Real t, const Real& y) {
    detail::MemoEntry* keep = nullptr;
    Real slope = 0;
    if (detail::shared_rhs(t, slope, keep)) return slope;
    detail::state.sharing.at_node = true;
    slope = computed_rhs(t, y, keep);
    detail::state.sharing.at_node = false;
    return slope;
}
// The middle of a step is a node of twice the step count.
[[gnu::always_inline]] inline Real f_at_middle(Real t, const Real& y) {
    return detail::state.sharing.middles_are_nodes ? f_at_node(t, y) : f(t, y);
}

// Starts keeping the nodes of a sizing pass of n steps that starts at (t, y):
// false when nothing is shared or t is not the replay's first node.
bool keep_first_node(int16_t method, int16_t n, Real t, Real y, Real node) {
    const detail::Sharing& sharing = detail::state.sharing;
    detail::NodeStore& s = detail::state.sharing.nodes;
    s.count = 0;
    s.next = 0;
    if (!sharing.on || sharing.problem != problem_index || !detail::same_bits(t, node)) return false;
    if (std::size_t(n) + 1 > detail::max_nodes) return false;
    s.method = method;
    s.t[0] = node;
    s.y[0] = y;
    s.count = 1;
    return true;
}

// The bits of two reals that lie in memory, compared as bytes: cheaper than
// loading both into the FPU.
bool same_bits_in_memory(const Real& a, const Real& b) { return std::memcmp(&a, &b, detail::value_bytes) == 0; }

// The replay's next node is a kept one: it steps from the kept node before
// it, by the same method on the same problem, and tracks no stages.
bool kept_node(Real t) {
    const detail::Sharing& sharing = detail::state.sharing;
    const detail::NodeStore& s = sharing.nodes;
    const int i = s.next;
    return i > 0 && i < s.count && sharing.on && sharing.problem == problem_index && s.method == method_index &&
           !track_stages && detail::same_bits(t, s.t[std::size_t(i)]) &&
           same_bits_in_memory(last_t, s.t[std::size_t(i - 1)]) && same_bits_in_memory(last_y, s.y[std::size_t(i - 1)]);
}

// The running extremes of a pass: the package's own, or the sizing pass's
// copy in registers.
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

[[gnu::always_inline]] inline void track(Extremes e, Real v) {
    if (track_stages) offer(e, v);
}

[[gnu::always_inline]] inline bool seen(StageObserver observe, int16_t s, Real tau, Real v, Real K) {
    return observe == nullptr || observe(s, tau, v, K);
}

// f at one of a step's stage points: what an earlier window of the redraw
// found there, else computed and noted for the windows after. Nodes and
// middles are taken as such, so that the exact solution there shares them.
[[gnu::always_inline]] inline Real slope_at(detail::StepSlopes* slopes, detail::StageAt at, Real t, const Real& y) {
    Real k = 0;
    if (detail::found_slope(slopes, at, k)) return k;
    if (at == detail::at_start || at == detail::at_end)
        k = f_at_node(t, y);
    else if (at == detail::at_half)
        k = f_at_middle(t, y);
    else
        k = f(t, y);
    detail::note_slope(slopes, at, k);
    return k;
}

// One step of method from (t, y); inline in the sizing pass, so that its
// values stay in the FPU's registers from one step to the next.
// slopes, when not null, holds what the other windows found at this step.
[[gnu::always_inline]] inline void step(int16_t method, Real& t, Real& y, const Real h, StageObserver observe,
                                        Extremes extremes, detail::StepSlopes* slopes = nullptr) {
    // The six built-in methods need no count of the teacher's.
    if (method < 1 || method > method_count) platform::checked<int16_t>(method, 1, method_total());
    Real v = y;
    const Real K1 = slope_at(slopes, detail::at_start, t, v);
    if (!seen(observe, 1, t, v, K1)) return;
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
            Real K2 = 0;
            v = h * K1 + y;
            track(extremes, v);
            const Real tau2 = t + h;
            K2 = slope_at(slopes, detail::at_end, tau2, v);
            if (!seen(observe, 2, tau2, v, K2)) return;
            y = (b1 * K1 + b2 * K2) * h + y;
            break;
        }
        case 3: {  // Runge: the slope at the midpoint
            Real K2 = 0;
            v = h2 * K1 + y;
            track(extremes, v);
            const Real tau2 = t + h2;
            K2 = slope_at(slopes, detail::at_half, tau2, v);
            if (!seen(observe, 2, tau2, v, K2)) return;
            y = h * K2 + y;
            break;
        }
        case 4: {  // Euler-Cauchy: the mean of both end slopes
            Real K2 = 0;
            v = h * K1 + y;
            track(extremes, v);
            K2 = slope_at(slopes, detail::at_end, t_new, v);
            if (!seen(observe, 2, t_new, v, K2)) return;
            y = (K2 + K1) * h2 + y;
            break;
        }
        case 5: {  // Heun (3,3)
            Real h3 = h / 3;
            Real K2 = 0;
            Real K3 = 0;
            v = h3 * K1 + y;
            track(extremes, v);
            const Real tau2 = t + h3;
            K2 = slope_at(slopes, detail::at_third, tau2, v);
            if (!seen(observe, 2, tau2, v, K2)) return;
            h3 = h3 * 2;
            v = h3 * K2 + y;
            track(extremes, v);
            const Real tau3 = t + h3;
            K3 = slope_at(slopes, detail::at_two_thirds, tau3, v);
            if (!seen(observe, 3, tau3, v, K3)) return;
            y = (K3 * 3 + K1) * h / 4 + y;
            break;
        }
        case 6: {  // classical Runge-Kutta; S sums the weighted slopes
            Real S = K1;
            Real K = K1;
            const Real t_half = t + h2;
            v = h2 * K + y;
            track(extremes, v);  // K2 at the Euler half step
            K = slope_at(slopes, detail::at_half, t_half, v);
            if (!seen(observe, 2, t_half, v, K)) return;
            S = K * 2 + S;
            v = h2 * K + y;
            track(extremes, v);  // K3 at the half step along K2
            if (!detail::found_slope(slopes, detail::at_half, K)) K = f(t_half, v);
            if (!seen(observe, 3, t_half, v, K)) return;
            S = K * 2 + S;
            v = h * K + y;
            track(extremes, v);  // K4 at the full step along K3
            Real K4 = 0;
            K4 = slope_at(slopes, detail::at_end, t_new, v);
            if (!seen(observe, 4, t_new, v, K4)) return;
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
                track(extremes, v);
                const Real tau = t + tab.c[i] * h;
                K[i] = f(tau, v);
                if (!seen(observe, int16_t(i + 1), tau, v, K[i])) return;
            }
            Real weighted = 0;
            for (int i = 0; i < tab.stages; ++i) weighted += tab.b[i] * K[i];
            y = h * weighted + y;
            break;
        }
    }
    platform::checked_finite(y);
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
    // the nodes are kept as long as both give the same t and the same step.
    detail::NodeStore& nodes = detail::state.sharing.nodes;
    bool keeping = keep_first_node(method, n, t, y, t_start + 0 * h);
    detail::StepSlopes* const slopes = keeping ? detail::step_slopes(h, t_start) : nullptr;
    for (int i = 1; i <= n; ++i) {
        if (detail::state.escape_poll != nullptr && detail::state.escape_poll()) {
            detail::state.y_low = y_low;
            detail::state.y_high = y_high;
            return;
        }
        // From the kept node before: the other windows' steps.
        detail::StepSlopes* found = keeping && slopes != nullptr ? slopes + (i - 1) : nullptr;
        Real node = 0;
        if (keeping) {
            node = t_start + i * h;
            keeping = detail::same_bits(node - nodes.t[std::size_t(i - 1)], h);
        }
        step(method, t, y, h, nullptr, extremes, found);
        offer(extremes, y);
        if (keeping && detail::same_bits(t, node)) {
            nodes.t[std::size_t(i)] = node;
            nodes.y[std::size_t(i)] = y;
            nodes.count = i + 1;
        } else {
            keeping = false;
        }
    }

    // The upper margin is taken from the spread after the lower one grew.
    y_low = y_low - (y_high - y_low) * y_margin;
    y_high = (y_high - y_low) * y_margin + y_high;
    detail::state.y_low = y_low;
    detail::state.y_high = y_high;

    PlotRange& r = plot_ranges[w];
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
        detail::state.sharing.nodes.next = 1;
    } else if (kept_node(t)) {
        // As bytes: the kept value does not pass through the FPU.
        std::memcpy(&last_y, &detail::state.sharing.nodes.y[std::size_t(detail::state.sharing.nodes.next++)],
                    sizeof last_y);
    } else {
        detail::state.sharing.nodes.next = 0;
        const Real h = t - last_t;
        runge_kutta_step(method_index, last_t, last_y, h);
    }
    t_out = t;
    std::memcpy(&y_out, &last_y, sizeof y_out);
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

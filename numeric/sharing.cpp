// Values shared within one redraw: each is computed once by the same code
// from the same bits, and looked up again after (see numeric.h).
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

void lay_out(Memo& m, Real t_from, Real t_to, long slots) {
    m.origin = t_from;
    m.scale = Real(slots) / (t_to - t_from);
    m.slots = Real(slots);
    if (m.entries.size() < std::size_t(slots + spare_slots)) m.entries.resize(std::size_t(slots + spare_slots));
}

}  // namespace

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
    s.rhs_in_t = rhs_in_t_alone(problem_index);
    s.nodes.count = 0;
    s.on = true;
}

void stop_sharing() { detail::state.sharing.on = false; }

}  // namespace numeric

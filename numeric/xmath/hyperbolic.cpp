// sinh, cosh and tanh in binary128, from e^x and e^x - 1 as pairs:
// sinh x = (E + E/(E + 1))/2 and tanh x = E'/(E' + 2) with E = e^x - 1,
// E' = e^2x - 1 keep their relative accuracy near 0; cosh x = (e^x + e^-x)/2
// never cancels.
#include "numeric/xmath.h"
#include "numeric/xmath/quad.h"

#include <cmath>

namespace xmath {

using detail::Pair;
using detail::Quad;

namespace {

// Beyond this e^-|x| is below half an ulp of e^|x| / 2 and of 1 - tanh.
constexpr Quad far = 40;

// e^a / 2 for a > far, overflowing where it does.
Quad half_exp(Quad a) {
    using namespace detail;
    if (a > exp_overflow + 1) return HUGE_VALL;
    int k = 0;
    const Pair e = exp_pair(a, 0, k);
    return scale(e.hi, k - 1);
}

}  // namespace

Quad sinh(Quad x) {
    using namespace detail;
    const Quad a = std::fabs(x);
    if (!(a <= far)) return a != a ? x : std::copysign(half_exp(a), x);
    const Pair e = expm1_pair(a);
    const Pair s = add(e, div(e, add(e, Quad(1))));
    return std::copysign(s.hi / 2, x);
}

Quad cosh(Quad x) {
    using namespace detail;
    const Quad a = std::fabs(x);
    if (!(a <= far)) return a != a ? a : half_exp(a);
    int k = 0;
    const Pair e = exp_pair(a, 0, k);
    const Quad s = power_of_two(k);
    const Pair scaled = {e.hi * s, e.lo * s};
    return add(scaled, reciprocal(scaled)).hi / 2;
}

Quad tanh(Quad x) {
    using namespace detail;
    const Quad a = std::fabs(x);
    if (!(a <= far)) return a != a ? x : std::copysign(Quad(1), x);
    const Pair e = expm1_pair(2 * a);
    return std::copysign(div(e, add(e, Quad(2))).hi, x);
}

}  // namespace xmath

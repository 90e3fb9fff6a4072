// x^y in binary128 as e^(y log x), y log x as a pair: its error stays far
// below 2^-113 wherever the result is finite, so a result that is a
// binary128 number (whole powers, square roots of squares) comes out exact.
#include "numeric/xmath.h"
#include "numeric/xmath/quad.h"

#include <cmath>

namespace xmath {

using detail::Pair;
using detail::Quad;

namespace {

bool is_whole(Quad y) { return std::trunc(y) == y; }

// y whole and odd; beyond 2^113 every binary128 number is even.
bool is_odd(Quad y) { return std::fabs(y) < 0x1p113L && is_whole(y) && !is_whole(y / 2); }

}  // namespace

Quad pow(Quad x, Quad y) {
    using namespace detail;
    if (y == 0 || x == 1) return 1;
    if (x != x || y != y) return x + y;
    const Quad ax = std::fabs(x);
    const bool odd = is_odd(y);
    if (std::isinf(y)) {
        if (ax == 1) return 1;
        return (ax > 1) == (y > 0) ? HUGE_VALL : 0;
    }
    if (x == 0 || std::isinf(x)) {
        // 0^y and inf^y: 0 or inf, signed as x for odd y.
        const Quad magnitude = (x == 0) == (y < 0) ? HUGE_VALL : 0;
        return odd ? std::copysign(magnitude, x) : magnitude;
    }
    if (x < 0 && !is_whole(y)) return NAN;
    const Quad sign = x < 0 && odd ? -1 : 1;
    if (ax == 1) return sign;

    const Pair l = log_pair(ax);
    // Far beyond the range of e^z: overflow or zero, without the exact product.
    const Quad rough = y * l.hi;
    if (!(std::fabs(rough) <= 2 * exp_overflow)) return sign * (rough > 0 ? HUGE_VALL : 0);
    const Pair z = mul(l, y);
    if (z.hi > exp_overflow + 1) return sign * HUGE_VALL;
    if (z.hi < exp_underflow - 1) return sign * 0;
    int k = 0;
    const Pair e = exp_pair(z.hi, z.lo, k);
    return sign * scale(e.hi, k);
}

}  // namespace xmath

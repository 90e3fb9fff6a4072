// The logarithms in binary128. x = 2^k m with m in [0.707, 1.414), taken from
// x's bits; m lies in one of 128 intervals, with c its middle:
// log x = k ln2 - log(1/c) + log1p(r), r = m/c - 1 exact as a pair,
// |r| <= 2^-7, log1p(r) by its series to r^20 (the next term is below
// 2^-140 of r). The two intervals beside 1 take c = 1, so near 1 the result
// is log1p(r) alone and keeps its relative accuracy.
#include "numeric/xmath.h"
#include "numeric/xmath/quad.h"

#include <cmath>

namespace xmath {

namespace detail {

namespace {

// The top 64 bits of 0x1.6ap-1, where the first interval starts.
constexpr uint64_t table_start = 0x3ffe6a0000000000ULL;
constexpr uint64_t exponent_mask = 0xffff000000000000ULL;

}  // namespace

Pair log_pair(Quad x) {
    int k = 0;
    Words w = words(x);
    if ((w.high >> 48) == 0) {
        x *= 0x1p113L;
        k = -113;
        w = words(x);
    }
    const uint64_t offset = w.high - table_start;
    const int i = static_cast<int>((offset >> 41) & 127);
    k += static_cast<int>(static_cast<int64_t>(offset) >> 48);
    const Quad m = from_words(w.high - (offset & exponent_mask), w.low);
    const LogEntry& e = log_table[i];

    // m/c - 1 = m * invc - 1: the product exact as a pair, its high part
    // minus 1 exact (it lies within 2^-7 of 1).
    const Pair prod = two_prod(m, e.invc);
    const Pair r = fast_two_sum(prod.hi - 1, prod.lo);

    // r^2 and r^3/3 as pairs; the rest of the series r^4 * q(r) plain, it is
    // below 2^-22 of r.
    const Pair r2 = two_prod(r.hi, r.hi);
    const Pair square = {r2.hi, r2.lo + 2 * r.hi * r.lo};
    const Pair cube_third = mul(mul(square, r), third);
    Quad q = inverses[20];
    for (int n = 19; n >= 4; --n) q = q * r.hi + (n % 2 == 0 ? inverses[n] : -inverses[n]);
    const Quad rest = square.hi * square.hi * q;

    // The sum, large terms first, each rounding error kept in lo.
    const Quad kq = static_cast<Quad>(k);
    Pair s = two_sum(kq * ln2_split.hi, e.minus_log_hi);
    Quad lo = s.lo + (kq * ln2_split.lo + e.minus_log_lo);
    s = two_sum(s.hi, r.hi);
    lo += s.lo + r.lo;
    s = two_sum(s.hi, -square.hi / 2);
    lo += s.lo - square.lo / 2;
    s = two_sum(s.hi, cube_third.hi);
    lo += s.lo + cube_third.lo;
    s = two_sum(s.hi, -rest);
    lo += s.lo;
    return fast_two_sum(s.hi, lo);
}

}  // namespace detail

using detail::Pair;
using detail::Quad;

namespace {

// NaN for a negative x or NaN, -inf for 0, inf for inf; false for the
// positive finite numbers, which the series takes.
bool log_special(Quad x, Quad& result) {
    if (x > 0 && x <= LDBL_MAX) return false;
    if (x == 0)
        result = -HUGE_VALL;
    else if (x > 0)
        result = x;
    else
        result = x != x ? x : NAN;
    return true;
}

}  // namespace

Quad log(Quad x) {
    Quad special = 0;
    if (log_special(x, special)) return special;
    return detail::log_pair(x).hi;
}

Quad log2(Quad x) {
    Quad special = 0;
    if (log_special(x, special)) return special;
    return detail::mul(detail::log_pair(x), detail::inv_ln2).hi;
}

Quad log10(Quad x) {
    Quad special = 0;
    if (log_special(x, special)) return special;
    return detail::mul(detail::log_pair(x), detail::inv_ln10).hi;
}

Quad log1p(Quad x) {
    if (x == 0 || x != x) return x;
    if (x == -1) return -HUGE_VALL;
    if (x < -1) return NAN;
    if (x > LDBL_MAX) return x;
    // Below this x^2/2 is under half an ulp of x.
    if (std::fabs(x) < 0x1p-114L) return x;
    // 1 + x exactly as u.hi + u.lo, and log(u.hi + u.lo) = log(u.hi) + u.lo/u.hi
    // to far below an ulp, as |u.lo/u.hi| <= 2^-113.
    const Pair u = detail::two_sum(1, x);
    return detail::add(detail::log_pair(u.hi), u.lo / u.hi).hi;
}

}  // namespace xmath

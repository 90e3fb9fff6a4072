// e^x and e^x - 1 in binary128. x = (128 n' + j) ln2/128 + r with |r| <=
// ln2/256; e^x = 2^n' * 2^(j/128) * e^r, the powers 2^(j/128) from a table
// as hi + lo, e^r - 1 by its Taylor series to r^11 (the next term is below
// 2^-130).
#include "numeric/xmath.h"
#include "numeric/xmath/quad.h"

#include <cmath>

namespace xmath {

namespace detail {

namespace {

struct Reduced {
    int k;   // the power of two
    int j;   // the table row
    Quad r;  // the rest, as a pair
    Quad r_lo;
};

Reduced reduce(Quad x, Quad xl) {
    // Adding 1.5 * 2^112 rounds to a whole number.
    constexpr Quad shifter = 0x1.8p112L;
    const Quad nf = (x * inv_ln2_by_128 + shifter) - shifter;
    const int n = static_cast<int>(nf);
    // n * ln2_by_128.hi is exact and so, being close to x, is the difference.
    const Quad near = x - nf * ln2_by_128.hi;
    const Pair r = two_sum(near, xl - nf * ln2_by_128.lo);
    const int j = n & 127;
    return {(n - j) / 128, j, r.hi, r.lo};
}

// e^r - 1 - r.
Quad expm1_tail(Quad r) {
    Quad poly = inverse_factorials[11];
    for (int n = 10; n >= 2; --n) poly = poly * r + inverse_factorials[n];
    return r * r * poly;
}

}  // namespace

Pair exp_pair(Quad x, Quad xl, int& k) {
    const Reduced red = reduce(x, xl);
    k = red.k;
    const Pair p = fast_two_sum(red.r, expm1_tail(red.r) + red.r_lo);
    const Pair& t = exp_table[red.j];
    // t * (1 + p), the product t.hi * p.hi exact.
    const Pair tp = two_prod(t.hi, p.hi);
    const Quad rest = tp.lo + t.hi * p.lo + t.lo + t.lo * p.hi;
    const Pair s = fast_two_sum(t.hi, tp.hi);
    return fast_two_sum(s.hi, s.lo + rest);
}

Pair expm1_pair(Quad x) {
    if (std::fabs(x) <= 0.0625L) {
        // The Taylor series to x^18: the next term is below 2^-128 of x.
        Quad poly = inverse_factorials[18];
        for (int n = 17; n >= 2; --n) poly = poly * x + inverse_factorials[n];
        return fast_two_sum(x, x * x * poly);
    }
    // e^x - 1 >= 1/16 or so: the subtraction loses at most four bits.
    int k = 0;
    const Pair e = exp_pair(x, 0, k);
    const Quad s = power_of_two(k);
    const Pair big = two_sum(e.hi * s, -1);
    return fast_two_sum(big.hi, big.lo + e.lo * s);
}

}  // namespace detail

using detail::Quad;

Quad exp(Quad x) {
    using namespace detail;
    if (!(x <= exp_overflow)) return x != x ? x : HUGE_VALL;
    if (x < exp_underflow) return 0;
    if (std::fabs(x) < 0x1p-114L) return 1 + x;
    // The last step alone rounds: the error before it is below 2^-120.
    const Reduced red = reduce(x, 0);
    const Quad p = red.r + (expm1_tail(red.r) + red.r_lo);
    const Pair& t = exp_table[red.j];
    return scale(t.hi + (t.hi * p + t.lo * (1 + p)), red.k);
}

Quad expm1(Quad x) {
    using namespace detail;
    if (!(x <= exp_overflow)) return x != x ? x : HUGE_VALL;
    if (x == 0) return x;
    // e^x below half an ulp of 1.
    if (x < -80) return -1;
    if (std::fabs(x) > 90) return exp(x);
    return expm1_pair(x).hi;
}

}  // namespace xmath

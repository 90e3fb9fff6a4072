// Inside the binary128 elementary functions: the number's bits, scaling by
// powers of two, and pairs hi + lo that carry about twice its precision
// through the last steps of a function.
#pragma once

#include <cfloat>
#include <cstdint>

namespace xmath::detail {

using Quad = long double;
static_assert(LDBL_MANT_DIG == 113 && LDBL_MAX_EXP == 16384, "binary128 long double");

// The two halves of a binary128 number as the machine stores it (little-endian).
struct Words {
    uint64_t low;
    uint64_t high;
};
static_assert(sizeof(Words) == sizeof(Quad));

// This C++ library has no std::bit_cast; the compiler's is the same.
inline Words words(Quad x) { return __builtin_bit_cast(Words, x); }
inline Quad from_words(uint64_t high, uint64_t low) { return __builtin_bit_cast(Quad, (Words{low, high})); }

constexpr int exponent_bias = 16383;
constexpr int min_normal_exponent = -16382;
constexpr int max_exponent = 16383;

// 2^k for k in the normal range.
inline Quad power_of_two(int k) { return from_words(uint64_t(k + exponent_bias) << 48, 0); }

// x * 2^k rounded once, for any k: each factor but the last keeps a number
// near 1 normal, so only the last one rounds (into the subnormals or to
// infinity).
inline Quad scale(Quad x, int k) {
    constexpr int step_down = min_normal_exponent + 113;
    for (int i = 0; i < 2 && k > max_exponent; ++i) {
        x *= power_of_two(max_exponent);
        k -= max_exponent;
    }
    for (int i = 0; i < 2 && k < min_normal_exponent; ++i) {
        x *= power_of_two(step_down);
        k -= step_down;
    }
    if (k > max_exponent) k = max_exponent;
    if (k < min_normal_exponent) k = min_normal_exponent;
    return x * power_of_two(k);
}

// An unevaluated sum hi + lo with |lo| at most half an ulp of hi or so.
struct Pair {
    Quad hi;
    Quad lo;
};

// a + b exactly as s + e, when |a| >= |b| or a is 0.
inline Pair fast_two_sum(Quad a, Quad b) {
    const Quad s = a + b;
    return {s, b - (s - a)};
}

// a + b exactly as s + e, whatever their sizes.
inline Pair two_sum(Quad a, Quad b) {
    const Quad s = a + b;
    const Quad bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// a split into two halves of 56 bits each, for exact products; |a| well
// below the overflow threshold.
inline Pair split(Quad a) {
    constexpr Quad splitter = 0x1p57L + 1;
    const Quad t = splitter * a;
    const Quad hi = t - (t - a);
    return {hi, a - hi};
}

// a * b exactly as p + e (Dekker), for products far from overflow and underflow.
inline Pair two_prod(Quad a, Quad b) {
    const Quad p = a * b;
    const Pair x = split(a);
    const Pair y = split(b);
    return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

inline Pair add(Pair a, Pair b) {
    const Pair s = two_sum(a.hi, b.hi);
    return fast_two_sum(s.hi, s.lo + (a.lo + b.lo));
}

inline Pair add(Pair a, Quad b) {
    const Pair s = two_sum(a.hi, b);
    return fast_two_sum(s.hi, s.lo + a.lo);
}

inline Pair mul(Pair a, Pair b) {
    const Pair p = two_prod(a.hi, b.hi);
    return fast_two_sum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

inline Pair mul(Pair a, Quad b) {
    const Pair p = two_prod(a.hi, b);
    return fast_two_sum(p.hi, p.lo + a.lo * b);
}

// a / b, both pairs, b far from zero.
inline Pair div(Pair a, Pair b) {
    const Quad q = a.hi / b.hi;
    // The remainder a - q*b, its leading part exact.
    const Pair p = two_prod(q, b.hi);
    const Quad rest = (((a.hi - p.hi) - p.lo) + a.lo) - q * b.lo;
    return fast_two_sum(q, rest / b.hi);
}

// 1/a of a pair a far from zero and overflow.
inline Pair reciprocal(Pair a) { return div(Pair{1, 0}, a); }

// The tables, made by tests/webmath/make_tables.cpp.
struct LogEntry {
    Quad invc;          // 1/c, c the middle of the interval
    Quad minus_log_hi;  // -log(invc)
    Quad minus_log_lo;
};

extern const Pair ln2_by_128;
extern const Quad inv_ln2_by_128;
extern const Pair ln2_split;
extern const Pair inv_ln2;
extern const Pair inv_ln10;
extern const Pair third;
extern const Quad inverse_factorials[21];
extern const Quad inverses[25];
extern const Pair exp_table[128];
extern const LogEntry log_table[128];
extern const Quad exp_overflow;
extern const Quad exp_underflow;

// e^(x + xl) = 2^k * (hi + lo), the pair in [0.99, 2.01) with a relative
// error below 2^-127; x within [exp_underflow - 1, exp_overflow + 1], |xl|
// below an ulp of x.
Pair exp_pair(Quad x, Quad xl, int& k);

// e^x - 1 as a pair with a relative error below 2^-117, for |x| <= 90.
Pair expm1_pair(Quad x);

// log(x) of a positive finite x as a pair, relative error below 2^-134.
Pair log_pair(Quad x);

}  // namespace xmath::detail

// Axes and values for the plot's pixel estimate (graphics/detail/pixel_estimate.h)
// against the exact path in binary128: ordinary windows and values, values
// whose pixel lies at a half or a few ulps beside one, huge and tiny ones,
// infinities and NaNs in every place. Shared by the native test (GCC's
// __float128) and the one under node (the web build's long double); F is
// the binary128 type.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "graphics/detail/pixel_estimate.h"

namespace pixel_cases {

using graphics::detail::Binary128Bits;

enum class Kind { ordinary, near_half, edge };

// The axis low..high onto the pixels p0..p1, and a value v on it.
struct Case {
    Binary128Bits low, high, v;
    int16_t p0, p1;
    Kind kind;
};

template <typename F>
Binary128Bits bits_of(F x) {
    static_assert(sizeof(F) == sizeof(Binary128Bits), "F is binary128");
    Binary128Bits b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}
template <typename F>
F value_of(Binary128Bits b) {
    F x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

// The binary128 n steps of an ulp away from x (n < 0 towards 0), by its bits.
inline Binary128Bits ulps_away(Binary128Bits x, int n) {
    const uint64_t lo = x.lo + uint64_t(int64_t(n));
    const bool carry = n > 0 && lo < x.lo, borrow = n < 0 && lo > x.lo;
    return {lo, x.hi + uint64_t(carry) - uint64_t(borrow)};
}

inline Binary128Bits make(bool negative, int exponent, uint64_t fraction_hi, uint64_t fraction_lo) {
    return {fraction_lo, uint64_t(negative) << 63 | uint64_t(exponent & 0x7fff) << 48 | (fraction_hi & 0xffffffffffff)};
}

// The exact path: rint(q) of q = (p1 - p0) * (v - low) / (high - low) in
// binary128, rounded half to even by truncation and the rest; false where
// q is not below 2^62 in size (or not a number). tie: q a whole number and
// a half.
template <typename F>
bool exact_whole(const Case& c, int64_t& whole, bool& tie) {
    const F v = value_of<F>(c.v), low = value_of<F>(c.low), high = value_of<F>(c.high);
    const F q = F(c.p1 - c.p0) * (v - low) / (high - low);
    const F limit = F(4611686018427387904.0);  // 2^62
    if (!(q < limit && q > -limit)) return false;
    const auto t = int64_t(q);
    const F rest = q - F(t), half = F(0.5);
    tie = rest == half || rest == -half;
    whole = t;
    if (rest > half || (rest == half && (t & 1) != 0)) whole = t + 1;
    if (rest < -half || (rest == -half && (t & 1) != 0)) whole = t - 1;
    return true;
}

template <typename F>
std::vector<Case> cases(long random_count, uint64_t seed = 1) {
    std::mt19937_64 rng(seed);
    const auto uniform = [&](double a, double b) { return a + (b - a) * double(rng() >> 11) * 0x1p-53; };
    // A double with the rest of binary128's significand filled at random.
    const auto full = [&](double d) {
        Binary128Bits b = bits_of(F(d));
        if (d != 0) b.lo ^= rng();
        return b;
    };
    // clang-format off
    // pixel ranges of the screens' panels, of both signs (y grows upwards), one pixel, none, all of int16_t
    const int16_t ranges[][2] = {{0, 640}, {0, 639}, {479, 0}, {0, 319}, {199, 0}, {10, 347}, {-5, 7},
                                 {0, 1}, {1, 0}, {3, 3}, {0, 256}, {-32768, 32767}, {32767, -32768}};
    // clang-format on
    const auto range = [&](int16_t& p0, int16_t& p1) {
        const auto& r = ranges[rng() % (sizeof ranges / sizeof ranges[0])];
        p0 = r[0];
        p1 = r[1];
    };
    std::vector<Case> out;

    // Ordinary windows and values in and around them.
    for (long i = 0; i < random_count; ++i) {
        Case c{};
        c.kind = Kind::ordinary;
        const double low = uniform(-20, 20) * (rng() % 4 == 0 ? 1e-6 : 1);
        const double span = std::ldexp(uniform(1, 2), int(rng() % 24) - 12);
        c.low = full(low);
        c.high = full(low + span);
        c.v = full(low + span * uniform(-1, 2));
        range(c.p0, c.p1);
        out.push_back(c);
    }

    // Values whose pixel is at a half or next to one: on any window the value
    // nearest a half, its neighbours and values a little further; on windows
    // whose map is exact (powers of two), the tie itself.
    for (long i = 0; i < random_count / 4; ++i) {
        Case c{};
        c.kind = Kind::near_half;
        const auto k = F(int(rng() % 2000) - 1000);
        F low, high;
        if (rng() % 2 == 0) {
            range(c.p0, c.p1);
            const double low_d = uniform(-20, 20);
            low = value_of<F>(full(low_d));
            high = value_of<F>(full(low_d + std::ldexp(uniform(1, 2), int(rng() % 24) - 12)));
        } else {
            c.p0 = int16_t(rng() % 2 == 0 ? 0 : 100);
            c.p1 = int16_t(c.p0 + (rng() % 2 == 0 ? 1 : -1) * (1 << (rng() % 10)));
            const F unit = F(std::ldexp(1.0, int(rng() % 40) - 20));
            low = F(int(rng() % 64) - 32) * unit;
            high = low + F(double(1 << (rng() % 12))) * unit;
        }
        const F per_pixel = (high - low) / F(c.p1 == c.p0 ? 1 : c.p1 - c.p0);
        const F v = low + (k + F(0.5)) * per_pixel;
        c.low = bits_of(low);
        c.high = bits_of(high);
        for (int n : {0, 1, -1, 2, -2, 3, -3, 1 << 20, -(1 << 20), 1 << 30, -(1 << 30)}) {
            c.v = ulps_away(bits_of(v), n);
            out.push_back(c);
        }
        // Around the estimate's bound: some decided, some left to binary128.
        for (int e = 28; e <= 52; e += 3) {
            c.v = bits_of(v + F(std::ldexp(1.0, -e)) * per_pixel);
            out.push_back(c);
            c.v = bits_of(v - F(std::ldexp(1.0, -e)) * per_pixel);
            out.push_back(c);
        }
    }

    // clang-format off
    // values for every place: zeros, the ends of the estimate's range (2^-400 and below, 2^401 and below),
    // subnormals, the largest, infinities and NaNs, values whose pixel is near 2^30 or 2^62 on 0..1 onto 640
    const Binary128Bits edges[] = {
        make(false, 0, 0, 0),                 make(true, 0, 0, 0),
        bits_of(F(1)),                        bits_of(F(-3.25)),          bits_of(F(0.5)),
        make(false, 16383 - 400, 0, 0),       make(true, 16383 - 400, 0, 5),
        make(false, 16383 - 401, ~uint64_t(0), ~uint64_t(0)),
        make(false, 16383 + 400, ~uint64_t(0), ~uint64_t(0)),           make(true, 16383 + 400, 0, 0),
        make(false, 16383 + 401, 0, 0),       bits_of(F(1e300)),          bits_of(F(-1e-300)),
        make(false, 0, 0, 1),                 make(true, 0, 1, 0),
        make(false, 0x7ffe, ~uint64_t(0), ~uint64_t(0)),
        make(false, 0x7fff, 0, 0),            make(true, 0x7fff, 0, 0),
        make(false, 0x7fff, uint64_t(1) << 47, 0),                      make(true, 0x7fff, 0, 1),
        bits_of(F(1677721.6)),                ulps_away(bits_of(F(1677721.6)), -1),
        bits_of(F(1677721.6) - F(1) / F(640)), bits_of(F(-1677721.6)),
        bits_of(F(7205759403792794.0)),       bits_of(F(-7205759403792793.0)),
    };
    // clang-format on
    for (const Binary128Bits& low : edges)
        for (const Binary128Bits& v : edges) {
            for (const Binary128Bits& high :
                 {bits_of(F(1)), bits_of(value_of<F>(low) + F(2)), low, make(false, 16383 + 401, 0, 0)}) {
                Case c{low, high, v, 0, 640, Kind::edge};
                out.push_back(c);
                range(c.p0, c.p1);
                out.push_back(c);
            }
        }
    return out;
}

}  // namespace pixel_cases

// A plotted point's pixel worked out in doubles from binary128 operands,
// where the doubles are sure to give the pixel that binary128 gives. Where
// long double is binary128 in software (the web build), the two quotients
// of each point were the dearest part of drawing a curve. Plain C++ on the
// bits, so that the tests run it natively against GCC's __float128.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace graphics::detail {

// The bits of a binary128, its low word first.
struct Binary128Bits {
    uint64_t lo, hi;
};

// One axis of a plot, v onto (v - low) * pixels / span, in doubles: the
// estimate e = (a - b) * scale of a = v, b = low, scale = pixels / span.
//
// The rule it keeps. Where v, low and span are 0 (span not) or from 2^-400
// to 2^401 in size and |pixels| < 2^17, e lies within 2^-50 * |pixels /
// span| * (|v| + |low|) of binary128's q = pixels * (v - low) / span: each
// operand cut to a double is off by under 2^-52 of itself, the three
// roundings in doubles add 2^-53 of the result each and the three of
// binary128 2^-113, and no double leaves the normal range. Where e is
// further than bound = 2^-44 * |scale| * (|v| + |low|) (64 times that) from
// every half, q lies strictly between the same two halves: both round to
// the same whole number, and q is no tie.
struct AxisEstimate {
    double low;
    double scale;
    double bound_per_size;  // 2^-44 * |scale|: times |v| + |low|, the bound
    bool usable;            // low, span and pixels within the rule's ranges
};

namespace pixel_estimate_detail {

constexpr uint64_t sign_bit = uint64_t(1) << 63;
constexpr uint64_t fraction_mask = (uint64_t(1) << 48) - 1;
constexpr int bias = 16383;
constexpr int exponent_limit = 400;

// x as a double, its significand cut to 53 bits, where x is 0 or
// 2^-400 <= |x| < 2^401; false for the rest (subnormals, infinities, NaNs).
inline bool to_double(Binary128Bits x, double& d) {
    const uint64_t magnitude = x.hi & ~sign_bit;
    if ((magnitude | x.lo) == 0) {
        d = 0;
        return true;
    }
    const int e = int(magnitude >> 48) - bias;
    if (e < -exponent_limit || e > exponent_limit) return false;
    const uint64_t bits = (x.hi & sign_bit) | uint64_t(e + 1023) << 52 | (magnitude & fraction_mask) << 4 | x.lo >> 60;
    std::memcpy(&d, &bits, sizeof d);
    return true;
}

}  // namespace pixel_estimate_detail

inline AxisEstimate axis_estimate(Binary128Bits low, Binary128Bits span, int32_t pixels) {
    AxisEstimate a{};
    double span_d = 0;
    a.usable = pixel_estimate_detail::to_double(low, a.low) && pixel_estimate_detail::to_double(span, span_d) &&
               span_d != 0 && pixels > -(1 << 17) && pixels < (1 << 17);
    if (!a.usable) return a;
    a.scale = double(pixels) / span_d;
    a.bound_per_size = std::fabs(a.scale) * 0x1p-44;
    return a;
}

// v's q rounded to a whole number (half to even, as binary128's is) into
// whole where the estimate decides it: |q| < 2^30 and no half near;
// false elsewhere, where binary128 must decide.
inline bool estimated_whole(const AxisEstimate& a, Binary128Bits v, int32_t& whole) {
    double v_d = 0;
    if (!a.usable || !pixel_estimate_detail::to_double(v, v_d)) return false;
    const double e = (v_d - a.low) * a.scale;
    if (!(std::fabs(e) < 0x1p30)) return false;
    const double n = std::nearbyint(e);
    // e - n is exact: n is 0 or within a factor of two of e.
    if (!(std::fabs(e - n) + (std::fabs(v_d) + std::fabs(a.low)) * a.bound_per_size < 0.5)) return false;
    whole = int32_t(n);
    return true;
}

}  // namespace graphics::detail

// The web build's own binary128 arithmetic (web/arith/binary128.h) against
// a library's: every edge operand with every other, and random operands of
// the kinds that reach each path (close and distant exponents, cancellation,
// subnormal and overflowing results, ties, NaNs). Shared by the native test
// (GCC's __float128) and the one under node (the web build's own library).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "web/arith/binary128.h"

namespace binary128_cases {

using binary128::Bits;

enum class Op { add, subtract, multiply, divide };
constexpr Op all_ops[] = {Op::add, Op::subtract, Op::multiply, Op::divide};
inline const char* op_name(Op op) {
    switch (op) {
        case Op::add:
            return "+";
        case Op::subtract:
            return "-";
        case Op::multiply:
            return "*";
        case Op::divide:
            return "/";
    }
    return "?";
}

inline Bits ours(Op op, Bits a, Bits b) {
    switch (op) {
        case Op::add:
            return binary128::add(a, b);
        case Op::subtract:
            return binary128::subtract(a, b);
        case Op::multiply:
            return binary128::multiply(a, b);
        case Op::divide:
            return binary128::divide(a, b);
    }
    return {};
}

// op on the bits of a and b in F, a binary128 type whose arithmetic is another's.
template <typename F>
Bits theirs(Op op, Bits a, Bits b) {
    static_assert(sizeof(F) == sizeof(Bits), "F is binary128");
    F x, y, r = 0;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    switch (op) {
        case Op::add:
            r = x + y;
            break;
        case Op::subtract:
            r = x - y;
            break;
        case Op::multiply:
            r = x * y;
            break;
        case Op::divide:
            r = x / y;
            break;
    }
    Bits bits;
    std::memcpy(&bits, &r, sizeof bits);
    return bits;
}

inline Bits make(bool negative, int exponent, uint64_t fraction_hi, uint64_t fraction_lo) {
    return {fraction_lo, uint64_t(negative) << 63 | uint64_t(exponent & 0x7fff) << 48 | (fraction_hi & 0xffffffffffff)};
}
inline bool is_nan(Bits x) { return ((x.hi >> 48) & 0x7fff) == 0x7fff && ((x.hi & 0xffffffffffff) | x.lo) != 0; }

constexpr int one = 16383;                  // the biased exponent of 1
constexpr uint64_t top48 = 0xffffffffffff;  // all of the fraction's upper part
constexpr uint64_t all64 = ~uint64_t(0);

// clang-format off
// sign, biased exponent, fraction's upper 48 bits, lower 64 bits
inline const Bits edge_operands[] = {
    make(false, 0, 0, 0),              make(true, 0, 0, 0),              // 0, -0
    make(false, 0, 0, 1),              make(true, 0, 0, 1),              // the smallest subnormal
    make(false, 0, 0, 3),              make(false, 0, 0, 2),
    make(false, 0, top48, all64),      make(true, 0, top48, all64),      // the largest subnormal
    make(false, 0, uint64_t(1) << 47, 0),                                // half the smallest normal
    make(false, 1, 0, 0),              make(true, 1, 0, 0),              // the smallest normal
    make(false, 1, 0, 1),
    make(false, one, 0, 0),            make(true, one, 0, 0),            // 1, -1
    make(false, one, 0, 1),            make(true, one, 0, 1),            // 1 + ulp
    make(false, one - 1, top48, all64),                                  // 1 - ulp/2
    make(false, one, top48, all64),                                      // 2 - ulp
    make(false, one + 1, uint64_t(1) << 47, 0),                          // 3
    make(false, one - 2, 0x555555555555, 0x5555555555555555),            // 1/3 rounded down
    make(false, one - 113, 0, 0),      make(true, one - 113, 0, 0),      // half an ulp of 1
    make(false, one - 112, 0, 0),                                        // an ulp of 1
    make(false, 0x7ffe, top48, all64), make(true, 0x7ffe, top48, all64), // the largest finite number
    make(false, 0x7ffe, 0, 0),
    make(false, 0x7fff, 0, 0),         make(true, 0x7fff, 0, 0),         // infinities
    make(false, 0x7fff, uint64_t(1) << 47, 0),                           // the quiet NaN
    make(true, 0x7fff, uint64_t(1) << 47, 0x1234),                       // a negative quiet NaN with payload
    make(false, 0x7fff, 0, 1),                                           // a signalling NaN
    make(true, 0x7fff, 0x123456789ab, 0),                                // a negative signalling NaN
};
// clang-format on

// Random operands of one pair, shaped for op.
class Pairs {
public:
    explicit Pairs(uint64_t seed) : rng_(seed) {}

    void next(Op op, Bits& a, Bits& b) {
        const int ea = exponent();
        a = operand(ea);
        int eb = exponent();
        switch (pick(4)) {
            case 0:
                break;  // independent
            case 1:     // close to a's: cancellation, carries, short shifts
                eb = ea - int(pick(4)) * (coin() ? 1 : -1);
                if (coin()) {
                    // b's fraction next to a's, a few bits flipped at the bottom.
                    b = make(coin(), in_range(eb), a.hi, a.lo ^ (uint64_t(pick(8)) << pick(8)));
                    if (coin()) b.hi ^= uint64_t(1) << pick(48);
                    return;
                }
                break;
            case 2:  // shifted far, the sticky bit's paths
                eb = ea - 100 - int(pick(30));
                break;
            case 3:  // a result at the edge of the subnormals or of overflow
                if (op == Op::multiply)
                    eb = (coin() ? 0 - int(pick(130)) : 0x7ffe + 2 - int(pick(4))) - ea + one;
                else if (op == Op::divide)
                    eb = ea - (coin() ? 0 - int(pick(130)) : 0x7ffe + 2 - int(pick(4))) + one;
                else
                    eb = ea - int(pick(3));
                break;
        }
        b = operand(in_range(eb));
        // Now and then a tie: b half an ulp of a, or once and a half.
        if ((op == Op::add || op == Op::subtract) && pick(16) == 0 && ea > 113 && ea < 0x7fff) {
            b = make(coin(), ea - 113, 0, pick(2) == 0 ? 0 : uint64_t(1) << pick(64));
            if (pick(2)) b.hi |= uint64_t(1) << 47;
        }
    }

private:
    uint64_t pick(uint64_t n) { return rng_() % n; }
    bool coin() { return (rng_() & 1) != 0; }

    // Below the subnormals a subnormal, above the largest the largest.
    static int in_range(int e) { return e < 0 ? 0 : e > 0x7ffe ? 0x7ffe : e; }

    int exponent() {
        switch (pick(16)) {
            case 0:
            case 1:
                return 0;  // subnormal
            case 2:
                return int(1 + pick(3));  // the smallest normals
            case 3:
                return int(0x7ffe - pick(3));  // the largest
            case 4:
                return pick(4) == 0 ? 0x7fff : int(pick(0x7fff));
            case 5:
            case 6:
                return int(1 + pick(0x7ffe));
            default:
                return one - 40 + int(pick(80));
        }
    }

    // The fraction's bits: uniform, sparse, dense, a short significand
    // (products and quotients that are exact or tie), or runs of ones.
    void fraction(uint64_t& hi, uint64_t& lo) {
        const uint64_t r1 = rng_(), r2 = rng_(), r3 = rng_(), r4 = rng_();
        switch (pick(5)) {
            case 0:
                hi = r1;
                lo = r2;
                break;
            case 1:
                hi = r1 & r2 & r3;
                lo = r2 & r3 & r4;
                break;
            case 2:
                hi = r1 | r2 | r3;
                lo = r2 | r3 | r4;
                break;
            case 3: {
                const int keep = int(pick(113));  // the top bits kept
                hi = r1;
                lo = r2;
                if (keep < 48) {
                    hi &= keep == 0 ? 0 : ~(top48 >> keep);
                    lo = 0;
                } else {
                    if (keep < 112) lo &= keep == 48 ? 0 : ~(all64 >> (keep - 48));
                }
                break;
            }
            default:
                hi = coin() ? all64 : 0;
                lo = hi ^ (all64 >> pick(64));
                break;
        }
        hi &= top48;
    }
    Bits operand(int e) {
        uint64_t hi = 0, lo = 0;
        fraction(hi, lo);
        return make(coin(), e, hi, lo);
    }

    std::mt19937_64 rng_;
};

struct Mismatch {
    Op op;
    Bits a, b, ours, library;
};

inline std::string hex(Bits x) {
    char text[40];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(x.hi),
                  static_cast<unsigned long long>(x.lo));
    return text;
}
inline std::string describe(const Mismatch& m) {
    return hex(m.a) + " " + op_name(m.op) + " " + hex(m.b) + ": ours " + hex(m.ours) + ", the library's " +
           hex(m.library);
}

// Whole numbers to convert: the edges of int, of int16_t and of the powers
// of two, and random ones.
inline std::vector<int32_t> whole_numbers(long random_count, uint64_t seed = 1) {
    std::vector<int32_t> v = {0, 1, -1, 2, -2, 3, INT32_MAX, INT32_MIN, INT32_MIN + 1, INT16_MAX, INT16_MIN};
    for (int k = 1; k < 31; ++k)
        for (int32_t d : {-1, 0, 1}) {
            v.push_back((int32_t(1) << k) + d);
            v.push_back(-(int32_t(1) << k) + d);
        }
    for (int32_t i = INT16_MIN; i <= INT16_MAX; ++i) v.push_back(i);
    std::mt19937_64 rng(seed);
    for (long i = 0; i < random_count; ++i) v.push_back(int32_t(uint32_t(rng())) >> (rng() % 31));
    return v;
}

// Every op on every edge pair and on random_pairs random pairs each; the
// mismatches found (at most a few of each op). With nan_bits false, a NaN
// matches any NaN: libraries may differ in the NaN they return.
template <typename Reference>
std::vector<Mismatch> compare(Reference library, long random_pairs, bool nan_bits, int max_kept = 5,
                              uint64_t seed = 1) {
    std::vector<Mismatch> found;
    for (Op op : all_ops) {
        int of_op = 0;
        const auto check = [&](Bits a, Bits b) {
            const Bits mine = ours(op, a, b), theirs = library(op, a, b);
            const bool same =
                (mine.lo == theirs.lo && mine.hi == theirs.hi) || (!nan_bits && is_nan(mine) && is_nan(theirs));
            if (!same && of_op++ < max_kept) found.push_back({op, a, b, mine, theirs});
        };
        for (const Bits& a : edge_operands)
            for (const Bits& b : edge_operands) check(a, b);
        Pairs pairs(seed + uint64_t(op));
        for (long i = 0; i < random_pairs; ++i) {
            Bits a, b;
            pairs.next(op, a, b);
            check(a, b);
            check(b, a);
        }
    }
    return found;
}

// The conversion of whole_numbers, against the library's; the first few
// that differ, described.
template <typename Reference>
std::vector<std::string> compare_conversions(Reference library, long random_count) {
    std::vector<std::string> found;
    for (int32_t i : whole_numbers(random_count)) {
        const Bits mine = binary128::from_int(i), theirs = library(i);
        if ((mine.lo != theirs.lo || mine.hi != theirs.hi) && found.size() < 5)
            found.push_back(std::to_string(i) + ": ours " + hex(mine) + ", the library's " + hex(theirs));
    }
    return found;
}

}  // namespace binary128_cases

// IEEE binary128 addition, multiplication and division on 64-bit integers,
// correctly rounded to nearest, ties to even (the web's only rounding), and
// the conversion of an int. The web build's long double is binary128 in
// software: operators.cpp puts these in the place of the compiler's library
// functions for its operators, which are slower there and, on operands with
// long runs of ones, not always correctly rounded. Plain C++, so that the
// tests run them natively too.
#pragma once

#include <cstdint>

namespace binary128 {

// The bits of a binary128: sign, 15 exponent bits, 112 fraction bits.
struct Bits {
    uint64_t lo, hi;
};

namespace detail {

constexpr int bias = 16383;
constexpr int max_exponent = 0x7fff;  // infinities and NaNs
constexpr uint64_t sign_bit = uint64_t(1) << 63;
constexpr uint64_t hidden_bit = uint64_t(1) << 48;  // of hi: the significand's leading 1
constexpr uint64_t fraction_mask = hidden_bit - 1;
constexpr uint64_t quiet_bit = uint64_t(1) << 47;
constexpr Bits default_nan = {0, uint64_t(max_exponent) << 48 | quiet_bit};
constexpr uint64_t low32 = 0xffffffff;

// Significands are worked on with three more bits below the 113 of the
// result: guard, round and a sticky bit for all that lies below them. A
// significand to round has its leading 1 at bit 115.
struct U128 {
    uint64_t lo, hi;
};

inline int exponent_of(const Bits& x) { return int(x.hi >> 48) & max_exponent; }
inline bool is_nan(const Bits& x) { return exponent_of(x) == max_exponent && ((x.hi & fraction_mask) | x.lo) != 0; }
inline bool is_zero(const Bits& x) { return ((x.hi & ~sign_bit) | x.lo) == 0; }
inline Bits quieted(const Bits& x) { return {x.lo, x.hi | quiet_bit}; }
inline Bits infinity(uint64_t sign) { return {0, sign | uint64_t(max_exponent) << 48}; }
inline Bits zero(uint64_t sign) { return {0, sign}; }

// |a| < |b|, by their bits.
inline bool smaller_magnitude(const Bits& a, const Bits& b) {
    const uint64_t ah = a.hi & ~sign_bit, bh = b.hi & ~sign_bit;
    return ah < bh || (ah == bh && a.lo < b.lo);
}

inline U128 shift_left(U128 x, int s) {  // 0 <= s < 128
    if (s == 0) return x;
    if (s >= 64) return {0, x.lo << (s - 64)};
    return {x.lo << s, x.hi << s | x.lo >> (64 - s)};
}

// Shifted right by s >= 0, what falls out kept as a 1 in bit 0.
inline U128 shift_right_sticky(U128 x, int s) {
    if (s == 0) return x;
    if (s >= 128) return {uint64_t((x.lo | x.hi) != 0), 0};
    U128 r;
    uint64_t lost;
    if (s >= 64) {
        const int t = s - 64;
        lost = t == 0 ? x.lo : x.lo | x.hi << (64 - t);
        r = {t == 0 ? x.hi : x.hi >> t, 0};
    } else {
        lost = x.lo << (64 - s);
        r = {x.lo >> s | x.hi << (64 - s), x.hi >> s};
    }
    r.lo |= uint64_t(lost != 0);
    return r;
}

inline int leading_zeros(U128 x) {  // x != 0
    return x.hi != 0 ? __builtin_clzll(x.hi) : 64 + __builtin_clzll(x.lo);
}

// The significand with its hidden bit, and the exponent a subnormal counts
// with (1, as the smallest normal).
inline U128 significand(const Bits& x, int& e) {
    e = exponent_of(x);
    const U128 s = {x.lo, (x.hi & fraction_mask) | (e != 0 ? hidden_bit : 0)};
    if (e == 0) e = 1;
    return s;
}

// The same with its leading 1 moved to bit 112: a subnormal's exponent
// goes below 1 (x is not 0).
inline U128 normalised_significand(const Bits& x, int& e) {
    U128 s = significand(x, e);
    const int shift = leading_zeros(s) - 15;
    e -= shift;
    return shift_left(s, shift);
}

// sig * 2^(e - bias - 115), its leading 1 at bit 115 (or lower with e = 1),
// rounded to nearest, ties to even, into a binary128 of the sign. The
// exponent field is added to the significand, so that a rounding carry
// moves into it: to the next binade, from a subnormal to the smallest
// normal, from the largest finite number to infinity.
inline Bits round_pack(uint64_t sign, int e, U128 sig) {
    if (e >= max_exponent) return infinity(sign);
    if (e < 1) {
        sig = shift_right_sticky(sig, 1 - e);
        e = 1;
    }
    const unsigned rest = unsigned(sig.lo & 7);
    Bits r = {sig.lo >> 3 | sig.hi << 61, (sig.hi >> 3) + (uint64_t(e - 1) << 48)};
    if (rest > 4 || (rest == 4 && (r.lo & 1) != 0)) {
        ++r.lo;
        if (r.lo == 0) ++r.hi;
    }
    r.hi |= sign;
    return r;
}

// ---------------------------------------------------------------- fast paths
//
// The usual case, finite normal operands and a normal result, with the
// significand in two words and the 64 bits below it in a third, the guard
// word: its top bit is the half, the rest (with a sticky 1 in its lowest
// bit for what lies further below) says whether more than the half. Each
// returns false where the general code must decide.

constexpr uint64_t half = uint64_t(1) << 63;

inline bool normal(int e) { return unsigned(e - 1) < unsigned(max_exponent - 1); }

// The significand hi:lo (its leading 1 at bit 48 of hi) with the guard word
// g, rounded to nearest, ties to even, and packed with exponent e and the
// sign; a rounding carry moves into the exponent, up to infinity.
[[gnu::always_inline]] inline Bits pack_rounded(uint64_t sign, int e, uint64_t hi, uint64_t lo, uint64_t g) {
    const uint64_t up = uint64_t(g > half || (g == half && (lo & 1) != 0));
    lo += up;
    hi += uint64_t(up != 0 && lo == 0);
    return {lo, sign | ((uint64_t(e - 1) << 48) + hi)};
}

[[gnu::always_inline]] inline bool fast_add(const Bits& a, const Bits& b, Bits& r) {
    const int ea = exponent_of(a), eb = exponent_of(b);
    if (!normal(ea) || !normal(eb)) {
        // A sum with 0, say t_start + i * h from 0, is the other addend.
        if (normal(ea) && is_zero(b))
            r = a;
        else if (normal(eb) && is_zero(a))
            r = b;
        else
            return false;
        return true;
    }
    // x the larger in magnitude.
    const bool swap = smaller_magnitude(a, b);
    const Bits x = {swap ? b.lo : a.lo, swap ? b.hi : a.hi};
    const Bits y = {swap ? a.lo : b.lo, swap ? a.hi : b.hi};
    int e = swap ? eb : ea;
    const int d = e - (swap ? ea : eb);
    if (d > 114) {  // y is below half an ulp of x, even of x's binade below
        r = x;
        return true;
    }
    const uint64_t sign = x.hi & sign_bit;
    uint64_t xh = (x.hi & fraction_mask) | hidden_bit, xl = x.lo;
    uint64_t yh = (y.hi & fraction_mask) | hidden_bit, yl = y.lo, g = 0;
    if (d >= 64) {
        const int s = d - 64;
        const uint64_t below = s == 0 ? 0 : yl << (64 - s);
        g = (s == 0 ? yl : yl >> s | yh << (64 - s)) | uint64_t(below != 0);
        yl = yh >> s;
        yh = 0;
    } else if (d > 0) {
        g = yl << (64 - d);
        yl = yl >> d | yh << (64 - d);
        yh >>= d;
    }
    if (((x.hi ^ y.hi) & sign_bit) == 0) {
        uint64_t lo = xl + yl;
        uint64_t hi = xh + yh + uint64_t(lo < xl);
        if ((hi >> 49) != 0) {  // carried to the next binade
            g = g >> 1 | lo << 63 | (g & 1);
            lo = lo >> 1 | hi << 63;
            hi >>= 1;
            if (++e == max_exponent) return false;
        }
        r = pack_rounded(sign, e, hi, lo, g);
        return true;
    }
    // x - y, not below 0.
    const uint64_t borrow_g = uint64_t(g != 0);
    g = 0 - g;
    uint64_t lo = xl - yl;
    const uint64_t borrow_lo = uint64_t(xl < yl) | uint64_t(lo < borrow_g);
    lo -= borrow_g;
    uint64_t hi = xh - yh - borrow_lo;
    if (hi < hidden_bit) {
        // Back to bit 48 of hi: one bit, unless y was close enough to cancel
        // much (then it came exact, with no guard word to speak of).
        if (hi == 0) return false;
        const int k = __builtin_clzll(hi) - 15;
        if (k >= e) return false;  // a subnormal
        hi = hi << k | lo >> (64 - k);
        lo = lo << k | g >> (64 - k);
        g <<= k;
        e -= k;
    }
    r = pack_rounded(sign, e, hi, lo, g);
    return true;
}

// a * b of 64-bit words: hi:lo.
[[gnu::always_inline]] inline void multiply_words(uint64_t a, uint64_t b, uint64_t& hi, uint64_t& lo) {
    const uint64_t a0 = a & low32, a1 = a >> 32, b0 = b & low32, b1 = b >> 32;
    const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const uint64_t middle = (p00 >> 32) + (p01 & low32) + (p10 & low32);
    lo = middle << 32 | (p00 & low32);
    hi = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
}

// The same for a below 2^32: two products of halves.
[[gnu::always_inline]] inline void multiply_by_digit(uint64_t a, uint64_t b, uint64_t& hi, uint64_t& lo) {
    const uint64_t p0 = a * (b & low32), p1 = a * (b >> 32);
    lo = p0 + (p1 << 32);
    hi = (p1 >> 32) + uint64_t(lo < p0);
}

[[gnu::always_inline]] inline bool fast_multiply(const Bits& a, const Bits& b, Bits& r) {
    const int ea = exponent_of(a), eb = exponent_of(b);
    if (!normal(ea) || !normal(eb)) {
        // 0 times a finite number.
        if ((is_zero(a) && (normal(eb) || is_zero(b))) || (is_zero(b) && normal(ea))) {
            r = zero((a.hi ^ b.hi) & sign_bit);
            return true;
        }
        return false;
    }
    const uint64_t sign = (a.hi ^ b.hi) & sign_bit;
    // A power of two (a step of 2^-k, a half, a 2): the other significand as
    // it is, exactly.
    const bool a_power = ((a.hi & fraction_mask) | a.lo) == 0;
    if (a_power || ((b.hi & fraction_mask) | b.lo) == 0) {
        const int e = ea + eb - bias;
        if (!normal(e)) return false;
        const Bits m = a_power ? b : a;
        r = {m.lo, sign | uint64_t(e) << 48 | (m.hi & fraction_mask)};
        return true;
    }
    // y the one whose low word is 0 where there is one (a 3, a 640): its
    // products with it are 0.
    const bool swap = a.lo == 0;
    const Bits x = swap ? b : a, y = swap ? a : b;
    const uint64_t ah = (x.hi & fraction_mask) | hidden_bit, bh = (y.hi & fraction_mask) | hidden_bit;
    // The product of the significands, 2^224 to 2^226, in words w3:w2:w1:w0.
    uint64_t ll_hi = 0, ll_lo = 0, lh_hi, lh_lo, hl_hi = 0, hl_lo = 0, hh_hi, hh_lo;
    if (y.lo != 0) {
        multiply_words(x.lo, y.lo, ll_hi, ll_lo);
        multiply_words(ah, y.lo, hl_hi, hl_lo);
    }
    multiply_words(x.lo, bh, lh_hi, lh_lo);
    multiply_words(ah, bh, hh_hi, hh_lo);
    const uint64_t w0 = ll_lo;
    uint64_t w1 = ll_hi + lh_lo;
    uint64_t carry = uint64_t(w1 < lh_lo);
    w1 += hl_lo;
    carry += uint64_t(w1 < hl_lo);
    uint64_t w2 = hh_lo + carry;
    uint64_t carry2 = uint64_t(w2 < carry);
    w2 += lh_hi;
    carry2 += uint64_t(w2 < lh_hi);
    w2 += hl_hi;
    carry2 += uint64_t(w2 < hl_hi);
    const uint64_t w3 = hh_hi + carry2;
    // Its leading 1 to bit 48 of hi: 112 or 113 bits go below, the guard
    // word their top 64.
    const int carried = int(w3 >> 33) & 1;
    const int e = ea + eb - bias + carried;
    if (!normal(e)) return false;
    const int k = 48 + carried;
    const uint64_t hi = w3 << (64 - k) | w2 >> k;
    const uint64_t lo = w2 << (64 - k) | w1 >> k;
    const uint64_t g = (w1 << (64 - k) | w0 >> k) | uint64_t((w0 << (64 - k)) != 0);
    r = pack_rounded(sign, e, hi, lo, g);
    return true;
}

[[gnu::always_inline]] inline bool fast_divide(const Bits& a, const Bits& b, Bits& r) {
    const int ea = exponent_of(a), eb = exponent_of(b);
    if (!normal(ea) || !normal(eb)) {
        if (is_zero(a) && normal(eb)) {
            r = zero((a.hi ^ b.hi) & sign_bit);
            return true;
        }
        return false;
    }
    // By a power of two (a step count of 2^k): a's significand as it is.
    if (((b.hi & fraction_mask) | b.lo) == 0) {
        const int e = ea - eb + bias;
        if (!normal(e)) return false;
        r = {a.lo, ((a.hi ^ b.hi) & sign_bit) | uint64_t(e) << 48 | (a.hi & fraction_mask)};
        return true;
    }
    uint64_t ah = (a.hi & fraction_mask) | hidden_bit, al = a.lo;
    const uint64_t bh = (b.hi & fraction_mask) | hidden_bit, bl = b.lo;
    // A quotient of significands from 1 to 2.
    const bool below = ah < bh || (ah == bh && al < bl);
    const int e = ea - eb + bias - int(below);
    if (!normal(e)) return false;
    if (below) {
        ah = ah << 1 | al >> 63;
        al <<= 1;
    }
    // Long division in 32-bit digits of a * 2^130 by the divisor d = b * 2^15,
    // whose top digit has its top bit set: the remainder rh:rl starts as
    // a * 2^2 and takes a zero digit at each step. A digit's estimate, the
    // top 64 bits over d's top digit in doubles (times its reciprocal), is
    // off by a little and is made good against the whole divisor.
    const uint64_t dh = bh << 15 | bl >> 49, dl = bl << 15;
    // (Signed conversions: WebAssembly's unsigned ones take several steps.)
    const double per_top_digit = 2.0 / double(int64_t(dh >> 32));
    uint64_t rh = ah << 2 | al >> 62, rl = al << 2;
    uint64_t q[4];
    for (int j = 3; j >= 0; --j) {
        // The remainder with a digit more: t:rh:rl, below d * 2^32.
        const uint64_t t = rh >> 32;
        rh = rh << 32 | rl >> 32;
        rl <<= 32;
        auto digit = uint64_t(int64_t(double(int64_t((t << 32 | rh >> 32) >> 1)) * per_top_digit));
        if (digit > low32) digit = low32;  // a digit, for multiply_by_digit
        // minus digit * d, 160 bits: t:rh:rl
        uint64_t p_hi, p_lo, s_hi, s_lo;
        multiply_by_digit(digit, dl, p_hi, p_lo);
        multiply_by_digit(digit, dh, s_hi, s_lo);
        // digit * d = s_hi:(s_lo + p_hi):p_lo
        const uint64_t mid = s_lo + p_hi;
        const uint64_t top = s_hi + uint64_t(mid < p_hi);
        const uint64_t borrow = uint64_t(rl < p_lo);
        rl -= p_lo;
        const uint64_t borrow2 = uint64_t(rh < mid) | uint64_t(rh - mid < borrow);
        rh = rh - mid - borrow;
        auto over = int64_t(t - top - borrow2);
        // Too large: add d back. Too small: take d once more.
        while (over < 0) {
            --digit;
            rl += dl;
            const uint64_t c = uint64_t(rl < dl);
            const uint64_t old = rh;
            rh += dh + c;
            over += int64_t(rh < old || (rh == old && c != 0));
        }
        while (over > 0 || rh > dh || (rh == dh && rl >= dl)) {
            ++digit;
            const uint64_t b1 = uint64_t(rl < dl);
            rl -= dl;
            const uint64_t old = rh;
            rh = rh - dh - b1;
            over -= int64_t(old < dh || old - dh < b1);
        }
        q[j] = digit;
    }
    // q from 2^115 to 2^116: its leading 1 to bit 48 of hi; the 3 bits
    // below and the remainder make the guard word.
    const uint64_t q_hi = q[3] << 32 | q[2], q_lo = q[1] << 32 | q[0];
    const uint64_t hi = q_hi >> 3, lo = q_hi << 61 | q_lo >> 3;
    const uint64_t g = q_lo << 61 | uint64_t((rh | rl) != 0);
    r = pack_rounded((a.hi ^ b.hi) & sign_bit, e, hi, lo, g);
    return true;
}

[[gnu::noinline]] inline Bits general_add(Bits a, Bits b) {
    if (is_nan(a)) return quieted(a);
    if (is_nan(b)) return quieted(b);
    if (exponent_of(a) == max_exponent) {
        // An infinity; two of opposite signs have no sum.
        if (exponent_of(b) == max_exponent && ((a.hi ^ b.hi) & sign_bit) != 0) return default_nan;
        return a;
    }
    if (exponent_of(b) == max_exponent) return b;
    if (smaller_magnitude(a, b)) {
        const Bits t = a;
        a = b;
        b = t;
    }
    if (is_zero(b)) {
        // -0 only from -0 + -0.
        if (is_zero(a)) return {0, a.hi & b.hi};
        return a;
    }
    int ea = 0, eb = 0;
    const U128 sa = shift_left(significand(a, ea), 3);
    U128 sb = shift_left(significand(b, eb), 3);
    sb = shift_right_sticky(sb, ea - eb);
    const uint64_t sign = a.hi & sign_bit;
    U128 s;
    if (((a.hi ^ b.hi) & sign_bit) == 0) {
        s = {sa.lo + sb.lo, sa.hi + sb.hi};
        if (s.lo < sa.lo) ++s.hi;
        if ((s.hi >> 52) != 0) {  // carried to bit 116
            s = shift_right_sticky(s, 1);
            ++ea;
        }
    } else {
        s = {sa.lo - sb.lo, sa.hi - sb.hi};
        if (sa.lo < sb.lo) --s.hi;
        if ((s.lo | s.hi) == 0) return zero(0);
        // Back to bit 115, as far as the exponent goes above the subnormals.
        int shift = leading_zeros(s) - 12;
        if (shift > ea - 1) shift = ea - 1;
        if (shift > 0) {
            s = shift_left(s, shift);
            ea -= shift;
        }
    }
    return round_pack(sign, ea, s);
}

[[gnu::noinline]] inline Bits general_multiply(Bits a, Bits b) {
    const uint64_t sign = (a.hi ^ b.hi) & sign_bit;
    if (is_nan(a)) return quieted(a);
    if (is_nan(b)) return quieted(b);
    if (exponent_of(a) == max_exponent) return is_zero(b) ? default_nan : infinity(sign);
    if (exponent_of(b) == max_exponent) return is_zero(a) ? default_nan : infinity(sign);
    if (is_zero(a) || is_zero(b)) return zero(sign);
    int ea = 0, eb = 0;
    const U128 sa = normalised_significand(a, ea), sb = normalised_significand(b, eb);
    // The product of the 113-bit significands in 32-bit pieces: 2^224 to 2^226.
    const uint32_t x[4] = {uint32_t(sa.lo), uint32_t(sa.lo >> 32), uint32_t(sa.hi), uint32_t(sa.hi >> 32)};
    const uint32_t y[4] = {uint32_t(sb.lo), uint32_t(sb.lo >> 32), uint32_t(sb.hi), uint32_t(sb.hi >> 32)};
    uint32_t p[8] = {};
    for (int i = 0; i < 4; ++i) {
        uint64_t carry = 0;
        for (int j = 0; j < 4; ++j) {
            const uint64_t t = uint64_t(x[i]) * y[j] + p[i + j] + carry;
            p[i + j] = uint32_t(t);
            carry = t >> 32;
        }
        p[i + 4] = uint32_t(carry);
    }
    const uint64_t w0 = p[0] | uint64_t(p[1]) << 32, w1 = p[2] | uint64_t(p[3]) << 32;
    const uint64_t w2 = p[4] | uint64_t(p[5]) << 32, w3 = p[6] | uint64_t(p[7]) << 32;
    // Its leading 1 to bit 115: 109 or 110 bits fall out.
    const int carried = int(w3 >> 33) & 1;
    const int k = 45 + carried;
    U128 s = {w1 >> k | w2 << (64 - k), w2 >> k | w3 << (64 - k)};
    s.lo |= uint64_t((w0 | (w1 & ((uint64_t(1) << k) - 1))) != 0);
    return round_pack(sign, ea + eb - bias + carried, s);
}

[[gnu::noinline]] inline Bits general_divide(Bits a, Bits b) {
    const uint64_t sign = (a.hi ^ b.hi) & sign_bit;
    if (is_nan(a)) return quieted(a);
    if (is_nan(b)) return quieted(b);
    if (exponent_of(a) == max_exponent) return exponent_of(b) == max_exponent ? default_nan : infinity(sign);
    if (exponent_of(b) == max_exponent) return zero(sign);
    if (is_zero(b)) return is_zero(a) ? default_nan : infinity(sign);
    if (is_zero(a)) return zero(sign);
    int ea = 0, eb = 0;
    U128 sa = normalised_significand(a, ea);
    const U128 sb = normalised_significand(b, eb);
    // A quotient of significands from 1 to 2.
    if (sa.hi < sb.hi || (sa.hi == sb.hi && sa.lo < sb.lo)) {
        sa = shift_left(sa, 1);
        --ea;
    }
    // q = sa * 2^115 / sb, from 2^115 to 2^116, by long division in 32-bit
    // digits: the dividend sa * 2^130, the divisor sb * 2^15, so that the
    // divisor's top digit has its top bit set (each digit's estimate is then
    // at most two too large).
    const U128 n = shift_left(sa, 2);
    const U128 d = shift_left(sb, 15);
    uint32_t u[8] = {0, 0, 0, 0, uint32_t(n.lo), uint32_t(n.lo >> 32), uint32_t(n.hi), uint32_t(n.hi >> 32)};
    const uint32_t v[4] = {uint32_t(d.lo), uint32_t(d.lo >> 32), uint32_t(d.hi), uint32_t(d.hi >> 32)};
    uint32_t q[4] = {};
    for (int j = 3; j >= 0; --j) {
        const uint64_t top = uint64_t(u[j + 4]) << 32 | u[j + 3];
        uint64_t q_hat = top / v[3];
        uint64_t r_hat = top - q_hat * v[3];
        while ((q_hat >> 32) != 0 || q_hat * v[2] > (r_hat << 32 | u[j + 2])) {
            --q_hat;
            r_hat += v[3];
            if ((r_hat >> 32) != 0) break;
        }
        // u[j..j+4] -= q_hat * v
        uint64_t carry = 0;
        int64_t borrow = 0;
        for (int i = 0; i < 4; ++i) {
            const uint64_t prod = q_hat * v[i] + carry;
            carry = prod >> 32;
            const int64_t t = int64_t(u[i + j]) - int64_t(prod & low32) + borrow;
            u[i + j] = uint32_t(t);
            borrow = t >> 32;
        }
        const int64_t t = int64_t(u[j + 4]) - int64_t(carry) + borrow;
        u[j + 4] = uint32_t(t);
        if (t < 0) {  // one too large: add the divisor back
            --q_hat;
            uint64_t c = 0;
            for (int i = 0; i < 4; ++i) {
                const uint64_t s = uint64_t(u[i + j]) + v[i] + c;
                u[i + j] = uint32_t(s);
                c = s >> 32;
            }
            u[j + 4] = uint32_t(u[j + 4] + c);
        }
        q[j] = uint32_t(q_hat);
    }
    U128 s = {q[0] | uint64_t(q[1]) << 32, q[2] | uint64_t(q[3]) << 32};
    s.lo |= uint64_t((u[0] | u[1] | u[2] | u[3]) != 0);  // the remainder
    return round_pack(sign, ea - eb + bias, s);
}

}  // namespace detail

// The fast paths inline, where the operands come in registers; the rest
// out of line.
[[gnu::always_inline]] inline Bits add(Bits a, Bits b) {
    Bits r;
    return detail::fast_add(a, b, r) ? r : detail::general_add(a, b);
}
[[gnu::always_inline]] inline Bits subtract(Bits a, Bits b) { return add(a, {b.lo, b.hi ^ detail::sign_bit}); }
[[gnu::always_inline]] inline Bits multiply(Bits a, Bits b) {
    Bits r;
    return detail::fast_multiply(a, b, r) ? r : detail::general_multiply(a, b);
}
[[gnu::always_inline]] inline Bits divide(Bits a, Bits b) {
    Bits r;
    return detail::fast_divide(a, b, r) ? r : detail::general_divide(a, b);
}

// A whole number, exactly: 31 bits fit the significand.
[[gnu::always_inline]] inline Bits from_int(int32_t i) {
    using namespace detail;
    if (i == 0) return zero(0);
    const uint64_t sign = i < 0 ? sign_bit : 0;
    const uint32_t u = i < 0 ? 0u - uint32_t(i) : uint32_t(i);
    const int top = 31 - __builtin_clz(u);  // the leading 1's bit
    return {0, sign | uint64_t(top + bias) << 48 | ((uint64_t(u) << (48 - top)) & fraction_mask)};
}

}  // namespace binary128

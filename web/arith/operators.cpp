// The web build's long double operators: the compiler calls these library
// functions for binary128 addition, subtraction, multiplication, division
// and the conversion from an int, and finds them here before its own
// library.
#include <cstring>

#include "web/arith/binary128.h"

namespace {

binary128::Bits bits_of(long double x) {
    binary128::Bits b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

long double real_of(binary128::Bits b) {
    long double x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

static_assert(sizeof(long double) == sizeof(binary128::Bits), "long double is binary128 here");

// The general code, for the rare operands the fast paths leave, out of line
// and with the compiler's own arguments, so that the fast path needs no frame.
[[gnu::noinline]] long double general_add(long double a, long double b) {
    return real_of(binary128::detail::general_add(bits_of(a), bits_of(b)));
}
[[gnu::noinline]] long double general_multiply(long double a, long double b) {
    return real_of(binary128::detail::general_multiply(bits_of(a), bits_of(b)));
}
[[gnu::noinline]] long double general_divide(long double a, long double b) {
    return real_of(binary128::detail::general_divide(bits_of(a), bits_of(b)));
}

long double negated(long double b) {
    binary128::Bits n = bits_of(b);
    n.hi ^= binary128::detail::sign_bit;
    return real_of(n);
}

}  // namespace

// NOLINTBEGIN(bugprone-reserved-identifier): the names the compiler calls
extern "C" {
long double __addtf3(long double a, long double b) {
    binary128::Bits r;
    if (binary128::detail::fast_add(bits_of(a), bits_of(b), r)) return real_of(r);
    return general_add(a, b);
}
long double __subtf3(long double a, long double b) { return __addtf3(a, negated(b)); }
long double __multf3(long double a, long double b) {
    binary128::Bits r;
    if (binary128::detail::fast_multiply(bits_of(a), bits_of(b), r)) return real_of(r);
    return general_multiply(a, b);
}
long double __divtf3(long double a, long double b) {
    binary128::Bits r;
    if (binary128::detail::fast_divide(bits_of(a), bits_of(b), r)) return real_of(r);
    return general_divide(a, b);
}
long double __floatsitf(int i) { return real_of(binary128::from_int(i)); }
}
// NOLINTEND(bugprone-reserved-identifier)

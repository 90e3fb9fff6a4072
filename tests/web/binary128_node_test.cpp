// Under node: the web build's own binary128 operators against the library
// that the web build's compiler brings (this program is linked without the
// operators, so its own arithmetic is the library's). Prints every result
// where the two differ, as "OP A B OURS LIBRARY" in hexadecimal, and every
// whole number whose conversion differs; binary128_test.mjs decides which
// of the two is right. PAIRS random pairs of each operation (1000000).
//
//   node veldano-binary128-test.js [PAIRS]
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/web/binary128_cases.h"

namespace {

using binary128_cases::Bits;
using binary128_cases::Op;

Bits library(Op op, Bits a, Bits b) {
    long double x, y, r = 0;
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

Bits converted(int32_t i) {
    const long double x = i;
    Bits bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

}  // namespace

int main(int argc, char** argv) {
    using binary128_cases::hex;
    const long pairs = argc > 1 ? std::atol(argv[1]) : 1000000;
    const auto found = binary128_cases::compare(library, pairs, true, 1 << 30);
    for (const auto& m : found)
        std::printf("%s %s %s %s %s\n", binary128_cases::op_name(m.op), hex(m.a).c_str(), hex(m.b).c_str(),
                    hex(m.ours).c_str(), hex(m.library).c_str());
    for (const auto& m : binary128_cases::compare_conversions(converted, pairs))
        std::printf("conversion %s\n", m.c_str());
    std::printf("pairs %ld\n", pairs);
    return 0;
}

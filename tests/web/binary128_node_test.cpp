// Under node: the web build's own binary128 operators against the library
// that the web build's compiler brings (this program is linked without the
// operators, so its own arithmetic is the library's). Writes to OUT every
// result where the two differ, as "OP A B OURS LIBRARY" in hexadecimal,
// every whole number whose conversion differs, and last "pairs PAIRS";
// binary128_test.mjs decides which of the two is right. PAIRS random pairs
// of each operation (1000000). A file, since node cuts a pipe's output
// short when the program ends.
//
//   node veldano-binary128-test.js OUT [PAIRS]
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/web/binary128_cases.h"

namespace {

using binary128_cases::Bits;
using binary128_cases::Op;

Bits library(Op op, Bits a, Bits b) { return binary128_cases::theirs<long double>(op, a, b); }

Bits converted(int32_t i) {
    const long double x = i;
    Bits bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

}  // namespace

int main(int argc, char** argv) {
    using binary128_cases::hex;
    if (argc < 2) {
        std::fprintf(stderr, "usage: veldano-binary128-test OUT [PAIRS]\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) return 2;
    const long pairs = argc > 2 ? std::atol(argv[2]) : 1000000;
    const auto found = binary128_cases::compare(library, pairs, true, 1 << 30);
    for (const auto& m : found)
        std::fprintf(out, "%s %s %s %s %s\n", binary128_cases::op_name(m.op), hex(m.a).c_str(), hex(m.b).c_str(),
                     hex(m.ours).c_str(), hex(m.library).c_str());
    for (const auto& m : binary128_cases::compare_conversions(converted, pairs))
        std::fprintf(out, "conversion %s\n", m.c_str());
    std::fprintf(out, "pairs %ld\n", pairs);
    return std::fclose(out) == 0 ? 0 : 1;
}

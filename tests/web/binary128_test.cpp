// The web build's own binary128 operators, natively, against GCC's
// __float128 (its own software binary128): the same bits for every result
// but NaNs, which only have to be NaNs.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/web/binary128_cases.h"

namespace {

using binary128_cases::Bits;
using binary128_cases::Op;

Bits float128(Op op, Bits a, Bits b) { return binary128_cases::theirs<__float128>(op, a, b); }

TEST(Binary128, AgreesWithGccsFloat128) {
    const auto found = binary128_cases::compare(float128, 200000, false);
    for (const auto& m : found) ADD_FAILURE() << binary128_cases::describe(m);
}

TEST(Binary128, WholeNumbersConvertAsGccsFloat128) {
    const auto convert = [](int32_t i) {
        const __float128 x = i;
        Bits bits;
        std::memcpy(&bits, &x, sizeof bits);
        return bits;
    };
    for (const std::string& m : binary128_cases::compare_conversions(convert, 100000)) ADD_FAILURE() << m;
}

}  // namespace

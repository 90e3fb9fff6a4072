// The plot's pixel estimate in doubles against the exact path in binary128
// (GCC's __float128): where it decides a pixel, the pixel binary128 gives;
// never at a tie; and nearly always on an ordinary curve.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "graphics/detail/pixel_estimate.h"
#include "tests/graphics/pixel_cases.h"

namespace {

using graphics::detail::Binary128Bits;
using pixel_cases::Case;
using pixel_cases::Kind;

std::string hex(Binary128Bits x) {
    char text[40];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(x.hi),
                  static_cast<unsigned long long>(x.lo));
    return text;
}

// The estimate as the pixel map makes it: the span in binary128 first.
bool estimated(const Case& c, int32_t& whole) {
    const __float128 span = pixel_cases::value_of<__float128>(c.high) - pixel_cases::value_of<__float128>(c.low);
    const auto axis = graphics::detail::axis_estimate(c.low, pixel_cases::bits_of(span), c.p1 - c.p0);
    return graphics::detail::estimated_whole(axis, c.v, whole);
}

TEST(PixelEstimate, DecidesOnlyWhatBinary128Gives) {
    long decided[3] = {}, seen[3] = {}, ties = 0;
    int wrong = 0;
    for (const Case& c : pixel_cases::cases<__float128>(200000)) {
        const int kind = int(c.kind);
        ++seen[kind];
        int32_t whole = 0;
        if (!estimated(c, whole)) continue;
        ++decided[kind];
        int64_t exact = 0;
        bool tie = false;
        const bool finite = pixel_cases::exact_whole<__float128>(c, exact, tie);
        ties += long(tie);
        if ((!finite || tie || whole != exact) && wrong++ < 10)
            ADD_FAILURE() << "v " << hex(c.v) << " on " << hex(c.low) << " .. " << hex(c.high) << " onto " << c.p0
                          << " .. " << c.p1 << ": estimated " << whole << ", binary128 "
                          << (finite ? std::to_string(exact) : "not below 2^62") << (tie ? " (a tie)" : "");
    }
    EXPECT_EQ(ties, 0) << "a tie decided";
    // The estimate serves the ordinary points, and most near a half too.
    EXPECT_GT(decided[int(Kind::ordinary)], seen[int(Kind::ordinary)] * 999 / 1000);
    EXPECT_GT(decided[int(Kind::near_half)], 0);
    EXPECT_GT(decided[int(Kind::edge)], 0);
}

TEST(PixelEstimate, LeavesTiesAndWhatItCannotBoundToBinary128) {
    using F = __float128;
    const auto b = [](F x) { return pixel_cases::bits_of(x); };
    // clang-format off
    // v on low .. high onto p0 .. p1: decided (and the whole number) or left
    const struct { F v, low, high; int16_t p0, p1; bool decided; int whole; } cases[] = {
        {1,                 0,  10,  0,   5,  false, 0},   // 0.5, a tie
        {3,                 0,  10,  0,   5,  false, 0},   // 1.5
        {1.2,              0,  10,  0,   5,  true,  1},
        {7.6,              0,  10,  0,   5,  true,  4},
        {0.25,             0,   1,  100, 0,  true,  -25}, // y upwards
        {-1e6,             0,   1,  0,   640, true, -640000000},
        {1e7,              0,   1,  0,   640, false, 0},  // 2^30 and beyond
        {0,                 0,   1,  0,   640, true,  0},
        {0x1p-400,         0,   1,  0,   640, true,  0},
        {0x1p-401,         0,   1,  0,   640, false, 0},  // below the doubles' safe range
        {0x1p401,          0, 0x1p402, 0, 640, false, 0},
        {1,                 1,   1,  0,   640, false, 0},  // no span
        {__builtin_infq(),  0,   1,  0,   640, false, 0},
        {__builtin_nanq(""), 0,  1,  0,   640, false, 0},
        {0.5,   __builtin_nanq(""), 1, 0, 640, false, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(double(c.v));
        int32_t whole = 0;
        const Case it{b(c.low), b(c.high), b(c.v), c.p0, c.p1, Kind::edge};
        EXPECT_EQ(estimated(it, whole), c.decided);
        if (c.decided) {
            EXPECT_EQ(whole, c.whole);
        }
    }
}

}  // namespace

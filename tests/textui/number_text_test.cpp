// The number-to-text rules of every printed value.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "textui/number_text.h"

namespace {

// Runs the two number formatters, the long one with seven decimals and the short one with five,
// over a table of values and compares the whole text, padding included. Values within the limits
// are printed in fixed form and values beyond them in exponent form. A flag passed by reference
// links the calls of one group: a value that needs the exponent form sets it, and later calls that
// find it set use that form too. For this reason the tests set it to false wherever a new group
// begins.
struct NumberCase {
    const char* name;
    long double x;
    // Least width of the fixed form, padded with blanks on the left; a longer number is printed
    // whole, so 2.5 with width 0 gives "2.5000000". In the rows with exponents the short form has
    // 10 characters although the width is 12.
    int16_t width;
    const char* long_text;   // number_text
    const char* short_text;  // short_number_text
};
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

// clang-format off
const NumberCase number_cases[] = {
    // name              x                         width  number_text      short_number_text
    {"pi",               std::numbers::pi_v<long double>, 12, "   3.1415927", "     3.14159"},
    {"pi_width_10",      std::numbers::pi_v<long double>, 10, " 3.1415927",   "   3.14159"},
    {"zero",             0.0L,                     12,    "   0.0000000",  "     0.00000"},
    {"negative_zero",    -0.0L,                    12,    "   0.0000000",  "     0.00000"},
    {"thousands",        12345.0L,                 12,    " 1.235E+0004",  " 1.2E+0004"},
    {"negative_thousands", -12345.0L,              12,    "-1.235E+0004",  "-1.2E+0004"},
    {"tiny",             0.00005L,                 12,    " 5.000E-0005",  " 5.0E-0005"},
    {"upper_limit",      9999.99999L,              12,    "9999.9999900",  "  9999.99999"},
    {"ten_thousand",     10000.0L,                 12,    " 1.000E+0004",  " 1.0E+0004"},
    {"minus_thousand",   -1000.0L,                 12,    "-1.000E+0003",  "-1.0E+0003"},
    {"lower_limit",      -999.99999L,              12,    "-999.9999900",  "  -999.99999"},
    {"minus_999_5",      -999.5L,                  12,    "-999.5000000",  "  -999.50000"},
    {"small_limit",      0.0001L,                  12,    "   0.0001000",  "     0.00010"},
    {"carry_into_exponent", 99995.0L,              12,    " 1.000E+0005",  " 1.0E+0005"},
    {"short_carry",      99500.0L,                 12,    " 9.950E+0004",  " 1.0E+0005"},
    {"huge",             1.0E+300L,                12,    " 1.000E+0300",  " 1.0E+0300"},
    {"minute",           -2.5E-300L,               12,    "-2.500E-0300",  "-2.5E-0300"},
    {"narrow_width",     2.5L,                     0,     "2.5000000",     "2.50000"},
    {"fixed_half_up",    1.0L / 256,               12,    "   0.0039063",  "     0.00391"},
    {"above_upper_limit", 9999.999995L,            12,    " 1.000E+0004",  " 1.0E+0004"},
    {"below_lower_limit", -999.999995L,            12,    "-1.000E+0003",  "-1.0E+0003"},
    {"below_small_limit", 0.00009999L,             12,    " 9.999E-0005",  " 1.0E-0004"},
    {"googol",           1.0E+100L,                12,    " 1.000E+0100",  " 1.0E+0100"},
    {"exponent_half_up", 100050.0L,                12,    " 1.001E+0005",  " 1.0E+0005"},
    {"short_half_up",    125000.0L,                12,    " 1.250E+0005",  " 1.3E+0005"},
};
// clang-format on

class NumberText : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberText, LongAndShortForms) {
    const NumberCase& c = GetParam();
    bool flag = false;
    EXPECT_EQ(textui::number_text(c.x, c.width, flag), c.long_text);
    // A flag left true by the long form would force the exponent form here, whatever the short
    // form's own limits say.
    flag = false;
    EXPECT_EQ(textui::short_number_text(c.x, c.width, flag), c.short_text);
}

// GoogleTest accepts only letters, digits and underscores in these names and wants each to be
// unique, hence rows such as pi_width_10.
INSTANTIATE_TEST_SUITE_P(Values, NumberText, ::testing::ValuesIn(number_cases),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(NumberTextFlag, IsSetByAnExponentValueAndClearedByAFixedOne) {
    bool flag = false;
    textui::number_text(1.0E+06L, 12, flag);
    EXPECT_TRUE(flag);
    // Without this reset 2.5 would be printed as 2.500E+0000 and the flag would stay true.
    flag = false;
    textui::number_text(2.5L, 12, flag);
    EXPECT_FALSE(flag);
}

TEST(NumberTextFlag, GroupFollowsItsFirstExponentValue) {
    bool flag = false;
    EXPECT_EQ(textui::number_text(1.0E+06L, 12, flag), " 1.000E+0006");
    // 2.5 alone would be fixed; the flag set by the million before it turns it into 2.500E+0000,
    // so that a group has one form.
    EXPECT_EQ(textui::number_text(2.5L, 12, flag), " 2.500E+0000");
    EXPECT_TRUE(flag);
    flag = false;
    EXPECT_EQ(textui::short_number_text(1.0E+06L, 10, flag), " 1.0E+0006");
    EXPECT_EQ(textui::short_number_text(0.0L, 10, flag), " 0.0E+0000");
}

// The limits are extended constants: the neighbours of each limit on the
// open side already need the exponent form.
TEST(NumberTextLimits, AreExtendedPrecisionConstants) {
    struct Limit {
        long double inside, outside;
    };
    // Each outside value is one long double step from its limit, a difference that is lost if
    // either is rounded to double on the way.
    const Limit limits[] = {
        {9999.99999L, std::nextafter(9999.99999L, 1.0E+10L)},
        {-999.99999L, std::nextafter(-999.99999L, -1.0E+10L)},
        {0.0001L, std::nextafter(0.0001L, 0.0L)},
        {-0.0001L, std::nextafter(-0.0001L, 0.0L)},
    };
    for (const Limit& l : limits) {
        bool flag = false;
        textui::number_text(l.inside, 12, flag);
        EXPECT_FALSE(flag) << double(l.inside);
        // The flag is still false here from the inside value, so a true one can only come from
        // this call.
        textui::number_text(l.outside, 12, flag);
        EXPECT_TRUE(flag) << double(l.outside);
    }
}

}  // namespace

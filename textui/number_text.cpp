// The two rules that turn every printed real into text.
#include <cmath>
#include <cstdio>
#include <string>

#include "textui/number_text.h"

namespace textui {

namespace {

constexpr long double upper_limit = 9999.99999L;
constexpr long double lower_limit = -999.99999L;
constexpr long double small_limit = 0.0001L;

// Adds one unit to the last digit of a string of decimal digits (a '.' is
// passed over); returns true when the carry ran off the front.
bool increment_digits(std::string& digits) {
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] == '.') continue;
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    return true;
}

// Rounds half up: the long formats below carry far more digits than the
// 64-bit mantissa holds, so a tie in them is a true tie.
std::string fixed_text(long double x, int decimals, int width) {
    char buf[5000];
    std::snprintf(buf, sizeof buf, "%.40Lf", std::fabs(x));
    std::string s = buf;
    std::size_t point = s.find('.');
    std::string kept = s.substr(0, point + 1 + std::size_t(decimals));
    if (s[point + 1 + std::size_t(decimals)] >= '5' && increment_digits(kept)) kept.insert(0, "1");
    if (x < 0) kept.insert(0, "-");
    if (int(kept.size()) < width) kept.insert(0, std::size_t(width - int(kept.size())), ' ');
    return kept;
}

// " d.ddddE+dddd": sign or blank, one digit, the decimals, a 4-digit exponent.
std::string exponent_text(long double x, int decimals) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.40Le", std::fabs(x));
    std::string s = buf;
    std::size_t e = s.find('e');
    int exponent = std::stoi(s.substr(e + 1));
    std::string kept = s.substr(0, 2 + std::size_t(decimals));
    if (s[2 + std::size_t(decimals)] >= '5' && increment_digits(kept)) {
        // 9.99..95 becomes 10.00..0: one more power of ten.
        kept = "1." + std::string(std::size_t(decimals), '0');
        ++exponent;
    }
    if (x == 0) exponent = 0;
    char tail[16];
    std::snprintf(tail, sizeof tail, "E%c%04d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return (x < 0 ? "-" : " ") + kept + tail;
}

std::string special_text(long double x, int width) {
    std::string s = std::isnan(x) ? " NAN" : x < 0 ? "-INF" : " INF";
    if (int(s.size()) < width) s.insert(0, std::size_t(width - int(s.size())), ' ');
    return s;
}

std::string format(long double x, int16_t width, bool& exponent, int decimals, int exp_decimals) {
    if (!exponent) exponent = x > upper_limit || x < lower_limit || (x != 0 && std::fabs(x) < small_limit);
    if (!std::isfinite(x)) return special_text(x, exponent ? exp_decimals + 9 : width);
    if (exponent) return exponent_text(x, exp_decimals);
    if (x == 0) x = 0;  // no sign for a negative zero
    return fixed_text(x, decimals, width);
}

}  // namespace

std::string number_text(long double x, int16_t width, bool& exponent) { return format(x, width, exponent, 7, 3); }

std::string short_number_text(long double x, int16_t width, bool& exponent) { return format(x, width, exponent, 5, 1); }

}  // namespace textui

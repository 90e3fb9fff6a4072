// The two rules that turn every printed real into text.
#pragma once

#include <cstdint>
#include <string>

namespace textui {

// Fixed notation with 7 decimals in width characters, or the 12-character
// exponent form; the flag makes a group of values share the exponent form.
std::string number_text(long double x, int16_t width, bool& exponent);
// The same with 5 decimals and a 10-character exponent form.
std::string short_number_text(long double x, int16_t width, bool& exponent);

}  // namespace textui

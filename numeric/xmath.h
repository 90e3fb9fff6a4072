// The elementary functions of the numeric code's reals, one face for both
// builds. On the desktop they are the C library's 80-bit functions. In the
// web build long double is binary128, and its C library computes expl, logl,
// powl and the hyperbolic functions through double: there they are our own,
// in numeric/xmath/. The C library's sinl, cosl, tanl, asinl, acosl, atanl
// and sqrtl are binary128 in both and serve both.
#pragma once

#include <cmath>

namespace xmath {

#ifdef __EMSCRIPTEN__
long double exp(long double x);
long double expm1(long double x);
long double log(long double x);
long double log1p(long double x);
long double log2(long double x);
long double log10(long double x);
long double pow(long double x, long double y);
long double sinh(long double x);
long double cosh(long double x);
long double tanh(long double x);
#else
inline long double exp(long double x) { return std::exp(x); }
inline long double expm1(long double x) { return std::expm1(x); }
inline long double log(long double x) { return std::log(x); }
inline long double log1p(long double x) { return std::log1p(x); }
inline long double log2(long double x) { return std::log2(x); }
inline long double log10(long double x) { return std::log10(x); }
inline long double pow(long double x, long double y) { return std::pow(x, y); }
inline long double sinh(long double x) { return std::sinh(x); }
inline long double cosh(long double x) { return std::cosh(x); }
inline long double tanh(long double x) { return std::tanh(x); }
#endif

inline long double sin(long double x) { return std::sin(x); }
inline long double cos(long double x) { return std::cos(x); }
inline long double tan(long double x) { return std::tan(x); }
inline long double asin(long double x) { return std::asin(x); }
inline long double acos(long double x) { return std::acos(x); }
inline long double atan(long double x) { return std::atan(x); }
inline long double sqrt(long double x) { return std::sqrt(x); }

}  // namespace xmath

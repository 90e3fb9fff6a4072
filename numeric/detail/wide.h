// The wider real of the reference solutions: binary128, as GCC's __float128
// with libquadmath on the desktop, and the web build's own long double.
#pragma once

#include "numeric/expression.h"
#include "numeric/xmath.h"

#include <cmath>

#if !defined(__EMSCRIPTEN__) && defined(__SIZEOF_FLOAT128__) && defined(__x86_64__)
#define VELDANO_QUAD_WIDE 1
// libquadmath's functions, as GCC's runtime library gives them.
extern "C" {
__float128 sinq(__float128);
__float128 cosq(__float128);
__float128 tanq(__float128);
__float128 asinq(__float128);
__float128 acosq(__float128);
__float128 atanq(__float128);
__float128 sinhq(__float128);
__float128 coshq(__float128);
__float128 tanhq(__float128);
__float128 expq(__float128);
__float128 logq(__float128);
__float128 log10q(__float128);
__float128 sqrtq(__float128);
__float128 powq(__float128, __float128);
__float128 fabsq(__float128);
__float128 truncq(__float128);
int finiteq(__float128);
}
#endif

namespace numeric::detail {

#ifdef VELDANO_QUAD_WIDE
using Wide = __float128;
#else
using Wide = long double;
#endif

// The functions of an expression in either real: the program's own in
// extended precision, libquadmath's in binary128.
// clang-format off
inline Real m_sin(Real x)   { return xmath::sin(x); }
inline Real m_cos(Real x)   { return xmath::cos(x); }
inline Real m_tan(Real x)   { return xmath::tan(x); }
inline Real m_asin(Real x)  { return xmath::asin(x); }
inline Real m_acos(Real x)  { return xmath::acos(x); }
inline Real m_atan(Real x)  { return xmath::atan(x); }
inline Real m_sinh(Real x)  { return xmath::sinh(x); }
inline Real m_cosh(Real x)  { return xmath::cosh(x); }
inline Real m_tanh(Real x)  { return xmath::tanh(x); }
inline Real m_exp(Real x)   { return xmath::exp(x); }
inline Real m_log(Real x)   { return xmath::log(x); }
inline Real m_log10(Real x) { return xmath::log10(x); }
inline Real m_sqrt(Real x)  { return xmath::sqrt(x); }
inline Real m_pow(Real x, Real y) { return xmath::pow(x, y); }
inline Real m_abs(Real x)   { return std::fabs(x); }
inline Real m_trunc(Real x) { return std::trunc(x); }
inline bool m_finite(Real x) { return std::isfinite(x); }
#ifdef VELDANO_QUAD_WIDE
inline Wide m_sin(Wide x)   { return sinq(x); }
inline Wide m_cos(Wide x)   { return cosq(x); }
inline Wide m_tan(Wide x)   { return tanq(x); }
inline Wide m_asin(Wide x)  { return asinq(x); }
inline Wide m_acos(Wide x)  { return acosq(x); }
inline Wide m_atan(Wide x)  { return atanq(x); }
inline Wide m_sinh(Wide x)  { return sinhq(x); }
inline Wide m_cosh(Wide x)  { return coshq(x); }
inline Wide m_tanh(Wide x)  { return tanhq(x); }
inline Wide m_exp(Wide x)   { return expq(x); }
inline Wide m_log(Wide x)   { return logq(x); }
inline Wide m_log10(Wide x) { return log10q(x); }
inline Wide m_sqrt(Wide x)  { return sqrtq(x); }
inline Wide m_pow(Wide x, Wide y) { return powq(x, y); }
inline Wide m_abs(Wide x)   { return fabsq(x); }
inline Wide m_trunc(Wide x) { return truncq(x); }
inline bool m_finite(Wide x) { return finiteq(x) != 0; }
#endif
// clang-format on

// An expression's value in the wider real, as evaluate gives it in the
// extended one: the constants as compiled, the same faults.
bool evaluate_wide(const Expression& e, Wide t, Wide y, Wide& value, EvalFault& fault);

}  // namespace numeric::detail

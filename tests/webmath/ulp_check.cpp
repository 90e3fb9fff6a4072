// Reads "name x [y] result" lines of the web build's elementary functions
// (tests/webmath/sweep.cpp under node), works each value out with MPFR at
// 300 bits and prints per function the largest error in ulps of binary128
// with its argument. Exit status 1 when one is above its bound (1 ulp for
// our own, 2 for the C library's binary128 functions, which reach 1.25),
// when a true value that is itself a binary128 number (e^0, log 1, whole
// powers, square roots of squares) does not come out exactly, when
// a NaN, an infinity or the sign of a zero is wrong, or when a function
// has no values at all.
#include <mpfr.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

struct Worst {
    long count = 0;
    long exact = 0;    // values whose true value is a binary128 number
    long inexact = 0;  // of those, results that are not it
    std::string inexact_where;
    double ulps = 0;
    std::string where;
    long wrong = 0;  // NaN, infinity or sign of zero
    std::string wrong_where;
};

using Unary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

// The C library's own binary128 functions, which the web build keeps.
bool from_c_library(const std::string& fn) {
    return fn == "sin" || fn == "cos" || fn == "tan" || fn == "asin" || fn == "acos" || fn == "atan" || fn == "sqrt";
}

const std::map<std::string, Unary> unary = {
    {"exp", mpfr_exp},   {"expm1", mpfr_expm1}, {"log", mpfr_log},   {"log1p", mpfr_log1p},
    {"log2", mpfr_log2}, {"log10", mpfr_log10}, {"sinh", mpfr_sinh}, {"cosh", mpfr_cosh},
    {"tanh", mpfr_tanh}, {"sin", mpfr_sin},     {"cos", mpfr_cos},   {"tan", mpfr_tan},
    {"asin", mpfr_asin}, {"acos", mpfr_acos},   {"atan", mpfr_atan}, {"sqrt", mpfr_sqrt},
};

// The error of result against the true value, in ulps of binary128 at the
// true value (subnormals included); a result that is not the right
// infinity, NaN or signed zero is "wrong".
bool error_ulps(mpfr_srcptr truth, mpfr_srcptr result, double& ulps) {
    ulps = 0;
    if (mpfr_nan_p(truth) || mpfr_nan_p(result)) return mpfr_nan_p(truth) && mpfr_nan_p(result);
    // Past the largest number by half an ulp or more it rounds to infinity.
    mpfr_t limit;
    mpfr_init2(limit, 300);
    mpfr_set_ui_2exp(limit, 1, 16384, MPFR_RNDN);
    mpfr_t half_ulp;
    mpfr_init2(half_ulp, 300);
    mpfr_set_ui_2exp(half_ulp, 1, 16384 - 114, MPFR_RNDN);
    mpfr_sub(limit, limit, half_ulp, MPFR_RNDN);
    const bool overflows = mpfr_cmpabs(truth, limit) >= 0;
    mpfr_clears(limit, half_ulp, static_cast<mpfr_ptr>(nullptr));
    if (overflows || mpfr_inf_p(result))
        return overflows && mpfr_inf_p(result) && mpfr_signbit(truth) == mpfr_signbit(result);
    if (mpfr_zero_p(truth) && mpfr_zero_p(result)) return mpfr_signbit(truth) == mpfr_signbit(result);
    long ulp_exponent = -16494;
    if (!mpfr_zero_p(truth)) ulp_exponent = std::max(ulp_exponent, long(mpfr_get_exp(truth)) - 113);
    mpfr_t diff;
    mpfr_init2(diff, 300);
    mpfr_sub(diff, result, truth, MPFR_RNDN);
    mpfr_div_2si(diff, diff, ulp_exponent, MPFR_RNDN);
    ulps = std::fabs(mpfr_get_d(diff, MPFR_RNDN));
    mpfr_clear(diff);
    return true;
}

// The true value is a binary128 number (to MPFR's 300 bits): 113 bits, on
// the grid of 2^-16494. Such a value must come out as it is.
bool representable(mpfr_srcptr truth) {
    if (!mpfr_number_p(truth)) return false;
    if (mpfr_zero_p(truth)) return true;
    mpfr_t q;
    mpfr_init2(q, 113);
    const bool fits = mpfr_set(q, truth, MPFR_RNDN) == 0;
    mpfr_clear(q);
    if (!fits || mpfr_get_exp(truth) > 16384) return false;
    mpfr_t scaled;
    mpfr_init2(scaled, 300);
    mpfr_mul_2si(scaled, truth, 16494, MPFR_RNDN);
    const bool on_grid = mpfr_integer_p(scaled) != 0;
    mpfr_clear(scaled);
    return on_grid;
}

}  // namespace

int main() {
    std::map<std::string, Worst> worst;
    for (const auto& [name, f] : unary) worst[name];
    worst["pow"];
    mpfr_t x, y, result, truth;
    mpfr_inits2(300, x, y, result, truth, static_cast<mpfr_ptr>(nullptr));
    char line[512];
    bool ok = true;
    while (std::fgets(line, sizeof line, stdin)) {
        char name[32], a[128], b[128], c[128];
        const int fields = std::sscanf(line, "%31s %127s %127s %127s", name, a, b, c);
        const std::string fn = name;
        const bool binary = fn == "pow";
        if (fields != (binary ? 4 : 3) || (!binary && unary.count(fn) == 0)) {
            std::fprintf(stderr, "ulp_check: cannot read: %s", line);
            ok = false;
            continue;
        }
        mpfr_set_str(x, a, 0, MPFR_RNDN);
        if (binary) {
            mpfr_set_str(y, b, 0, MPFR_RNDN);
            mpfr_set_str(result, c, 0, MPFR_RNDN);
            mpfr_pow(truth, x, y, MPFR_RNDN);
        } else {
            mpfr_set_str(result, b, 0, MPFR_RNDN);
            unary.at(fn)(truth, x, MPFR_RNDN);
        }
        Worst& w = worst[fn];
        ++w.count;
        double ulps = 0;
        const std::string where = binary ? std::string(a) + " " + b : std::string(a);
        const bool exact = representable(truth);
        w.exact += exact;
        if (!error_ulps(truth, result, ulps)) {
            if (w.wrong++ == 0) w.wrong_where = where + " -> " + (binary ? c : b);
        } else if (exact && ulps != 0) {
            if (w.inexact++ == 0) w.inexact_where = where + " -> " + (binary ? c : b);
        }
        if (ulps > w.ulps) {
            w.ulps = ulps;
            w.where = where;
        }
    }
    std::printf("%-6s %6s %6s %10s %6s  %s\n", "", "values", "exact", "worst ulp", "bound", "at");
    for (const auto& [fn, w] : worst) {
        const double bound = from_c_library(fn) ? 2 : 1;
        std::printf("%-6s %6ld %6ld %10.3f %6.0f  %s\n", fn.c_str(), w.count, w.exact, w.ulps, bound, w.where.c_str());
        if (w.wrong > 0) std::printf("       %ld wrong special values, first %s\n", w.wrong, w.wrong_where.c_str());
        if (w.inexact > 0)
            std::printf("       %ld exact values missed, first %s\n", w.inexact, w.inexact_where.c_str());
        if (w.count == 0 || w.ulps > bound || w.wrong > 0 || w.inexact > 0) ok = false;
    }
    mpfr_clears(x, y, result, truth, static_cast<mpfr_ptr>(nullptr));
    return ok ? 0 : 1;
}

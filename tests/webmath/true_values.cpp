// The true values of the methods' results: the problems and methods of
// oracle.h in MPFR at 200 bits, for the rows named on the command line
// (PROBLEM,METHOD,N ...). Prints them as veldano-table's CSV does, with 40
// significant digits.
#include <mpfr.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "oracle.h"

namespace {

constexpr mpfr_prec_t bits = 200;

// A real of 200 bits with value semantics, for the formulas of oracle.h.
class Big {
public:
    Big() : Big(0) {}
    Big(int i) {  // NOLINT: integers in the formulas convert as they do for reals
        mpfr_init2(v, bits);
        mpfr_set_si(v, i, MPFR_RNDN);
    }
    Big(double d) {  // NOLINT: binary fractions such as 0.125, exactly
        mpfr_init2(v, bits);
        mpfr_set_d(v, d, MPFR_RNDN);
    }
    Big(const Big& o) {
        mpfr_init2(v, bits);
        mpfr_set(v, o.v, MPFR_RNDN);
    }
    Big& operator=(const Big& o) {
        mpfr_set(v, o.v, MPFR_RNDN);
        return *this;
    }
    ~Big() { mpfr_clear(v); }
    mpfr_t v;
};

using Op = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);
Big apply(Op op, const Big& a, const Big& b) {
    Big r;
    op(r.v, a.v, b.v, MPFR_RNDN);
    return r;
}
Big operator+(const Big& a, const Big& b) { return apply(mpfr_add, a, b); }
Big operator-(const Big& a, const Big& b) { return apply(mpfr_sub, a, b); }
Big operator*(const Big& a, const Big& b) { return apply(mpfr_mul, a, b); }
Big operator/(const Big& a, const Big& b) { return apply(mpfr_div, a, b); }
Big operator-(const Big& a) {
    Big r;
    mpfr_neg(r.v, a.v, MPFR_RNDN);
    return r;
}
bool operator>(const Big& a, const Big& b) { return mpfr_greater_p(a.v, b.v) != 0; }

using Fn = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
Big apply(Fn fn, const Big& x) {
    Big r;
    fn(r.v, x.v, MPFR_RNDN);
    return r;
}

// MPFR's functions; the constants as they are, not rounded to a format.
struct Precise {
    static Big decimal(const char* text) {
        Big r;
        mpfr_set_str(r.v, text, 10, MPFR_RNDN);
        return r;
    }
    static Big pi() {
        Big r;
        mpfr_const_pi(r.v, MPFR_RNDN);
        return r;
    }
    static Big three_pi() { return pi() * 3; }
    static Big exp(const Big& x) { return apply(mpfr_exp, x); }
    static Big sin(const Big& x) { return apply(mpfr_sin, x); }
    static Big cos(const Big& x) { return apply(mpfr_cos, x); }
    static Big atan(const Big& x) { return apply(mpfr_atan, x); }
    static Big sqrt(const Big& x) { return apply(mpfr_sqrt, x); }
    static Big abs(const Big& x) { return apply(mpfr_abs, x); }
};

std::string text(const Big& x) {
    char buf[128];
    mpfr_snprintf(buf, sizeof buf, "%.40Rg", x.v);
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    const webmath::Problems<Big, Precise> problems;
    std::printf("problem,method,N,h,y_num,y_exact,end_error,max_error,t_max_error\n");
    for (int i = 1; i < argc; ++i) {
        char problem = 0;
        int method = 0, n = 0;
        if (std::sscanf(argv[i], "%c,%d,%d", &problem, &method, &n) != 3 || problem < 'A' || problem > 'M' ||
            method < 1 || method > 6 || n < 1) {
            std::fprintf(stderr, "true_values: not PROBLEM,METHOD,N: %s\n", argv[i]);
            return 2;
        }
        const webmath::Row<Big> r = problems.run(problem - 'A' + 1, method, n);
        std::printf("%c,%d,%d,%s,%s,%s,%s,%s,%s\n", problem, method, n, text(r.h).c_str(), text(r.y_num).c_str(),
                    text(r.y_exact).c_str(), text(r.end_error).c_str(), text(r.max_error).c_str(),
                    text(r.t_max_error).c_str());
    }
    return 0;
}

// Runs under node in the web build: every elementary function of the
// numeric code, through the face the program calls, on a few thousand
// arguments each across its domain and at its edges. Prints
// "name x [y] result" in hex, for tests/webmath/ulp_check.cpp to measure
// against MPFR.
#include "numeric/xmath.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

using Quad = long double;

uint64_t seed = 0x9e3779b97f4a7c15ULL;

uint64_t next() {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return seed;
}

// Uniform in [0, 1) with all 113 bits random.
Quad unit() { return Quad(next()) * 0x1p-64L + Quad(next() >> 15) * 0x1p-113L; }

Quad uniform(Quad a, Quad b) { return a + (b - a) * unit(); }

// 2^e (1 + u), e uniform in [lo, hi], with a random sign when signed.
Quad log_uniform(int lo, int hi, bool signed_too) {
    const int e = lo + int(next() % uint64_t(hi - lo + 1));
    const Quad x = std::ldexp(1 + unit(), e);
    return signed_too && (next() & 1) ? -x : x;
}

// The numbers next to x, count of them on each side.
void around(std::vector<Quad>& xs, Quad x, int count) {
    Quad up = x, down = x;
    xs.push_back(x);
    for (int i = 0; i < count; ++i) {
        up = std::nextafter(up, Quad(INFINITY));
        down = std::nextafter(down, -Quad(INFINITY));
        xs.push_back(up);
        xs.push_back(down);
    }
}

void add_uniform(std::vector<Quad>& xs, int count, Quad a, Quad b) {
    for (int i = 0; i < count; ++i) xs.push_back(uniform(a, b));
}

void add_log_uniform(std::vector<Quad>& xs, int count, int lo, int hi, bool signed_too) {
    for (int i = 0; i < count; ++i) xs.push_back(log_uniform(lo, hi, signed_too));
}

void add_specials(std::vector<Quad>& xs) {
    for (Quad x : {Quad(0), -Quad(0), Quad(1), Quad(-1), Quad(INFINITY), -Quad(INFINITY), Quad(NAN), LDBL_MAX,
                   -LDBL_MAX, LDBL_MIN, LDBL_TRUE_MIN, -LDBL_TRUE_MIN})
        xs.push_back(x);
}

void print1(const char* name, Quad (*f)(Quad), const std::vector<Quad>& xs) {
    for (Quad x : xs) std::printf("%s %La %La\n", name, x, f(x));
}

// ln of the largest number and of half the smallest subnormal.
constexpr Quad ln_max = 11356.5234062941439494919310779707648912L;
constexpr Quad ln_min = -11433.4627715466161648473924993048467848L;

std::vector<Quad> exp_arguments() {
    std::vector<Quad> xs;
    add_specials(xs);
    add_uniform(xs, 1200, ln_min - 5, ln_max + 5);
    add_uniform(xs, 800, -2, 2);
    add_uniform(xs, 300, ln_min, -11355);  // subnormal results
    add_log_uniform(xs, 300, -125, 3, true);
    for (Quad x : {ln_max, ln_min, Quad(-11355.137111933024058873096613727848538213L)}) around(xs, x, 20);
    // On the rows of the table: x = n ln2/128.
    for (int n = -300; n <= 300; ++n) xs.push_back(n * 0.693147180559945309417232121458176568L / 128);
    for (int n = -64; n <= 64; ++n) xs.push_back(Quad(n));
    return xs;
}

std::vector<Quad> expm1_arguments() {
    std::vector<Quad> xs = exp_arguments();
    add_uniform(xs, 800, -95, 95);
    add_uniform(xs, 400, -0.2L, 0.2L);
    for (Quad x : {0.0625L, -0.0625L, Quad(80), Quad(-80), Quad(90), Quad(-90)}) around(xs, x, 10);
    return xs;
}

std::vector<Quad> log_arguments() {
    std::vector<Quad> xs;
    add_specials(xs);
    add_log_uniform(xs, 1500, -16494, 16383, false);
    add_log_uniform(xs, 300, -16494, -16383, false);  // subnormal arguments
    add_uniform(xs, 600, 0.5L, 2);
    for (int i = 0; i < 500; ++i) xs.push_back(1 + log_uniform(-115, -5, true));
    around(xs, 1, 30);
    for (int k = -16494; k <= 16383; k += 97) xs.push_back(std::ldexp(Quad(1), k));
    Quad ten = 1;
    for (int n = 0; n <= 48; ++n, ten *= 10) xs.push_back(ten);
    for (int n = 1; n <= 64; ++n) xs.push_back(Quad(n));
    return xs;
}

std::vector<Quad> log1p_arguments() {
    std::vector<Quad> xs;
    add_specials(xs);
    add_log_uniform(xs, 800, -16494, 16383, false);
    add_log_uniform(xs, 600, -130, 0, true);
    add_uniform(xs, 600, -1, 1);
    for (int i = 0; i < 300; ++i) xs.push_back(-1 + log_uniform(-112, -1, false));
    around(xs, -1, 10);
    around(xs, 0x1p-114L, 5);
    return xs;
}

std::vector<Quad> hyperbolic_arguments() {
    std::vector<Quad> xs;
    add_specials(xs);
    add_uniform(xs, 1000, -45, 45);
    add_uniform(xs, 500, -2, 2);
    add_log_uniform(xs, 500, -16494, 3, true);
    add_uniform(xs, 500, -11360, 11360);
    for (Quad x : {Quad(40), Quad(-40), 0.0625L, 0.03125L, ln_max + 0.693147180559945309417232121458176568L})
        around(xs, x, 10);
    return xs;
}

std::vector<Quad> trig_arguments() {
    std::vector<Quad> xs;
    add_specials(xs);
    add_uniform(xs, 1200, -10, 10);
    add_uniform(xs, 300, -1e6L, 1e6L);
    add_log_uniform(xs, 400, -16494, 0, true);
    for (int n = -16; n <= 16; ++n) around(xs, n * 1.57079632679489661923132169163975144L, 2);
    return xs;
}

std::vector<Quad> inverse_trig_arguments() {
    std::vector<Quad> xs;
    add_specials(xs);
    add_uniform(xs, 1500, -1, 1);
    add_log_uniform(xs, 400, -16494, -1, true);
    for (int i = 0; i < 300; ++i) xs.push_back((next() & 1 ? 1 : -1) * (1 - log_uniform(-113, -2, false)));
    return xs;
}

std::vector<Quad> atan_arguments() {
    std::vector<Quad> xs = inverse_trig_arguments();
    add_log_uniform(xs, 800, -16494, 16383, true);
    add_uniform(xs, 600, -20, 20);
    return xs;
}

std::vector<Quad> sqrt_arguments() {
    std::vector<Quad> xs;
    add_specials(xs);
    add_log_uniform(xs, 1500, -16494, 16383, false);
    for (int n = 1; n <= 300; ++n) xs.push_back(Quad(n) * n);
    return xs;
}

void pow_pair(Quad x, Quad y) { std::printf("pow %La %La %La\n", x, y, xmath::pow(x, y)); }

void pow_sweep() {
    // Results across the whole range: y = z / ln x for z in the range of exp.
    for (int i = 0; i < 1500; ++i) {
        const Quad x = log_uniform(-16494, 16383, false);
        const Quad z = uniform(ln_min - 3, ln_max + 3);
        if (x != 1) pow_pair(x, z / xmath::log(x));
    }
    // x near 1 with large y, and moderate x and y.
    for (int i = 0; i < 500; ++i) {
        const Quad x = 1 + log_uniform(-100, -3, true);
        pow_pair(x, uniform(-11000, 11000) / xmath::log(x));
    }
    for (int i = 0; i < 800; ++i) pow_pair(uniform(0, 20), uniform(-30, 30));
    // Whole powers of whole numbers, negative bases too: exact where they fit.
    for (int b = -40; b <= 40; b += 3)
        for (int e = -30; e <= 40; e += 1) pow_pair(Quad(b), Quad(e));
    for (int b = 2; b <= 10; ++b)
        for (int e = -4950; e <= 4950; e += 450) pow_pair(Quad(b), Quad(e));
    // Square and cube roots that are exact.
    for (int n = 1; n <= 60; ++n) {
        pow_pair(Quad(n) * n, 0.5L);
        pow_pair(Quad(n) * n * n * n, 0.25L);
        pow_pair(Quad(n) * n * n, 1.5L);
    }
    for (Quad y : {0.5L, -0.5L, 1.0L / 3, 2.5L, 1e-30L, -1e-30L, Quad(1e40L)})
        for (int i = 0; i < 20; ++i) pow_pair(log_uniform(-200, 200, false), y);
    // The special cases.
    const Quad specials[] = {
        0,     -Quad(0),      1,       -1, 2, -2, 0.5L, -0.5L, 3, -3, Quad(INFINITY), -Quad(INFINITY), Quad(NAN), 2.5L,
        -2.5L, LDBL_TRUE_MIN, LDBL_MAX};
    for (Quad x : specials)
        for (Quad y : specials) pow_pair(x, y);
    // Overflow and underflow edges of 2^y and 10^y.
    for (Quad y : {Quad(16383), Quad(16384), Quad(-16382), Quad(-16494), Quad(-16495), 16383.999L, -16494.5L})
        for (Quad x : {Quad(2), Quad(-2)}) pow_pair(x, y);
    for (int i = 0; i < 50; ++i) pow_pair(10, uniform(-4966, 4933));
}

}  // namespace

int main() {
    print1("exp", xmath::exp, exp_arguments());
    print1("expm1", xmath::expm1, expm1_arguments());
    const std::vector<Quad> logs = log_arguments();
    print1("log", xmath::log, logs);
    print1("log2", xmath::log2, logs);
    print1("log10", xmath::log10, logs);
    print1("log1p", xmath::log1p, log1p_arguments());
    const std::vector<Quad> hyperbolic = hyperbolic_arguments();
    print1("sinh", xmath::sinh, hyperbolic);
    print1("cosh", xmath::cosh, hyperbolic);
    print1("tanh", xmath::tanh, hyperbolic);
    const std::vector<Quad> trig = trig_arguments();
    print1("sin", xmath::sin, trig);
    print1("cos", xmath::cos, trig);
    print1("tan", xmath::tan, trig);
    const std::vector<Quad> inverse_trig = inverse_trig_arguments();
    print1("asin", xmath::asin, inverse_trig);
    print1("acos", xmath::acos, inverse_trig);
    print1("atan", xmath::atan, atan_arguments());
    print1("sqrt", xmath::sqrt, sqrt_arguments());
    pow_sweep();
    return 0;
}

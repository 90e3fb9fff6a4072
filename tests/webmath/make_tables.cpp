// Writes numeric/xmath/tables.cpp: the constants and tables of the binary128
// elementary functions, each worked out with MPFR at 400 bits and rounded
// once to 113. Run by tests/webmath/run.sh, which fails when the file in the
// tree is not what this writes.
#include <mpfr.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

constexpr mpfr_prec_t work_bits = 400;
constexpr mpfr_prec_t quad_bits = 113;
constexpr int exp_table_size = 128;
constexpr int log_table_size = 128;
// The top 64 bits of 0x1.6ap-1: where the log table's first interval begins.
constexpr uint64_t log_table_start = 0x3ffe6a0000000000ULL;

struct Big {
    mpfr_t v;
    explicit Big(mpfr_prec_t bits = work_bits) { mpfr_init2(v, bits); }
    ~Big() { mpfr_clear(v); }
    Big(const Big&) = delete;
    Big& operator=(const Big&) = delete;
};

// x rounded to binary128 (with its subnormal range), as a C hex literal.
std::string literal(const mpfr_t x) {
    Big q(quad_bits);
    mpfr_set(q.v, x, MPFR_RNDN);
    if (mpfr_zero_p(q.v)) return "0.0L";
    char* text = nullptr;
    mpfr_asprintf(&text, "%Ra", q.v);
    std::string s = text;
    mpfr_free_str(text);
    return s + "L";
}

// hi: x with its last bits dropped so that it has at most bits significant
// bits; lo: the rest, rounded.
void split(const mpfr_t x, mpfr_prec_t bits, std::string& hi, std::string& lo) {
    Big h(bits), rest;
    mpfr_set(h.v, x, MPFR_RNDN);
    mpfr_sub(rest.v, x, h.v, MPFR_RNDN);
    hi = literal(h.v);
    lo = literal(rest.v);
}

// hi = x rounded to 113 bits, lo = the rest rounded.
void pair(const mpfr_t x, std::string& hi, std::string& lo) { split(x, quad_bits, hi, lo); }

void print_pair(const char* name, const mpfr_t x, mpfr_prec_t bits = quad_bits) {
    std::string hi, lo;
    split(x, bits, hi, lo);
    std::printf("extern const Pair %s = {%s, %s};\n", name, hi.c_str(), lo.c_str());
}

// The value of a binary128 number given by its top 64 bits (the rest zero).
void from_top_bits(uint64_t top, mpfr_t out) {
    const int biased = int((top >> 48) & 0x7fff);
    const uint64_t fraction = top & ((uint64_t(1) << 48) - 1);
    mpfr_set_ui_2exp(out, fraction, -48, MPFR_RNDN);
    mpfr_add_ui(out, out, 1, MPFR_RNDN);
    mpfr_mul_2si(out, out, biased - 16383, MPFR_RNDN);
}

}  // namespace

int main() {
    Big ln2, x, y, z;
    mpfr_const_log2(ln2.v, MPFR_RNDN);

    std::printf(
        "// Made by tests/webmath/make_tables.cpp (MPFR at 400 bits, each value\n"
        "// rounded once to binary128): do not edit by hand.\n"
        "// clang-format off\n"
        "#include \"numeric/xmath/quad.h\"\n\n"
        "namespace xmath::detail {\n\n");

    // ln2/128 for the reduction of exp: hi has 91 bits, so that n*hi is exact
    // for every |n| < 2^22.
    mpfr_div_ui(x.v, ln2.v, exp_table_size, MPFR_RNDN);
    print_pair("ln2_by_128", x.v, 91);
    mpfr_ui_div(x.v, exp_table_size, ln2.v, MPFR_RNDN);
    std::printf("extern const Quad inv_ln2_by_128 = %s;\n", literal(x.v).c_str());
    // ln2 for log: hi has 98 bits, so that k*hi is exact for |k| < 2^15.
    print_pair("ln2_split", ln2.v, 98);
    mpfr_ui_div(x.v, 1, ln2.v, MPFR_RNDN);
    print_pair("inv_ln2", x.v);
    mpfr_set_ui(x.v, 10, MPFR_RNDN);
    mpfr_log(x.v, x.v, MPFR_RNDN);
    mpfr_ui_div(x.v, 1, x.v, MPFR_RNDN);
    print_pair("inv_ln10", x.v);
    mpfr_set_ui(x.v, 1, MPFR_RNDN);
    mpfr_div_ui(x.v, x.v, 3, MPFR_RNDN);
    print_pair("third", x.v);

    // 1/n! for n = 0..20.
    std::printf("\n// 1/n!, n = 0..20\nextern const Quad inverse_factorials[21] = {\n");
    mpfr_set_ui(x.v, 1, MPFR_RNDN);
    for (int n = 0; n <= 20; ++n) {
        if (n > 0) mpfr_div_ui(x.v, x.v, unsigned(n), MPFR_RNDN);
        std::printf("    %s,\n", literal(x.v).c_str());
    }
    std::printf("};\n");

    // 1/n for n = 0..24 (0 for n = 0).
    std::printf("\n// 1/n, n = 0..24 (0 at n = 0)\nextern const Quad inverses[25] = {\n    0.0L,\n");
    for (int n = 1; n <= 24; ++n) {
        mpfr_set_ui(x.v, 1, MPFR_RNDN);
        mpfr_div_ui(x.v, x.v, unsigned(n), MPFR_RNDN);
        std::printf("    %s,\n", literal(x.v).c_str());
    }
    std::printf("};\n");

    // 2^(j/128) as hi + lo.
    std::printf("\n// 2^(j/128): hi, lo\nextern const Pair exp_table[%d] = {\n", exp_table_size);
    for (int j = 0; j < exp_table_size; ++j) {
        mpfr_set_si(x.v, j, MPFR_RNDN);
        mpfr_div_ui(x.v, x.v, exp_table_size, MPFR_RNDN);
        mpfr_exp2(x.v, x.v, MPFR_RNDN);
        std::string hi, lo;
        pair(x.v, hi, lo);
        std::printf("    {%s, %s},\n", hi.c_str(), lo.c_str());
    }
    std::printf("};\n");

    // Interval i holds the numbers whose top 64 bits lie in
    // [start + i*2^41, start + (i+1)*2^41); invc is 1/(its middle) rounded,
    // 1 exactly for the two intervals beside 1 (so that log near 1 keeps its
    // relative accuracy), and -log(invc) as hi + lo.
    std::printf("\n// The log table: 1/c, -log(1/c) hi, lo\nextern const LogEntry log_table[%d] = {\n", log_table_size);
    for (int i = 0; i < log_table_size; ++i) {
        const uint64_t first = log_table_start + (uint64_t(i) << 41);
        from_top_bits(first, x.v);
        from_top_bits(first + (uint64_t(1) << 41), y.v);
        Big one;
        mpfr_set_ui(one.v, 1, MPFR_RNDN);
        Big invc(quad_bits);
        if (mpfr_equal_p(x.v, one.v) || mpfr_equal_p(y.v, one.v)) {
            mpfr_set_ui(invc.v, 1, MPFR_RNDN);
        } else {
            mpfr_add(z.v, x.v, y.v, MPFR_RNDN);
            mpfr_div_2ui(z.v, z.v, 1, MPFR_RNDN);
            mpfr_ui_div(invc.v, 1, z.v, MPFR_RNDN);
        }
        mpfr_log(z.v, invc.v, MPFR_RNDN);
        mpfr_neg(z.v, z.v, MPFR_RNDN);
        std::string hi, lo;
        pair(z.v, hi, lo);
        std::printf("    {%s, %s, %s},\n", literal(invc.v).c_str(), hi.c_str(), lo.c_str());
    }
    std::printf("};\n");

    // Beyond these exp overflows or rounds to zero: ln of the largest finite
    // number (rounded down), ln of half the smallest subnormal (rounded up).
    Big largest(quad_bits);
    mpfr_set_ui_2exp(largest.v, 1, 16384, MPFR_RNDN);
    Big ulp_top;
    mpfr_set_ui_2exp(ulp_top.v, 1, 16384 - 113, MPFR_RNDN);
    mpfr_sub(x.v, largest.v, ulp_top.v, MPFR_RNDN);
    mpfr_log(x.v, x.v, MPFR_RNDN);
    Big down(quad_bits);
    mpfr_set(down.v, x.v, MPFR_RNDD);
    std::printf("\nextern const Quad exp_overflow = %s;\n", literal(down.v).c_str());
    mpfr_set_ui_2exp(x.v, 1, -16495, MPFR_RNDN);
    mpfr_log(x.v, x.v, MPFR_RNDN);
    Big up(quad_bits);
    mpfr_set(up.v, x.v, MPFR_RNDU);
    std::printf("extern const Quad exp_underflow = %s;\n", literal(up.v).c_str());
    std::printf("\n}  // namespace xmath::detail\n// clang-format on\n");
    return 0;
}

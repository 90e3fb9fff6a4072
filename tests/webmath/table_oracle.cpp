// The convergence table of the 13 initial value problems and six methods in
// binary128 with libquadmath, written from the formulas alone, against the
// web build's veldano-table --csv (all problems, read from stdin).
//
// Problems without elementary functions (F, G, H, I, K: sqrt rounds
// correctly in both) must agree bit for bit. Where f or the exact solution
// takes sin, cos, atan or exp, the web's functions and libquadmath's may be
// a unit apart: a value then agrees when it prints the same 11 digits or
// lies within the allowance, 2^-100 (N + 1) max(1, |y|), times 2^29 for M,
// whose errors grow as e^(10 t); a largest error may then sit at another
// node whose error is as large within the allowance.
#include <quadmath.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "oracle.h"

namespace {

__extension__ typedef __float128 Q;

// libquadmath's functions, and decimal constants rounded once to binary128.
struct Quad {
    static Q decimal(const char* text) { return strtoflt128(text, nullptr); }
    static Q pi() { return decimal("3.14159265358979323846264338327950288419716939937510"); }
    static Q three_pi() { return decimal("9.42477796076937971538793014983850865259150819812"); }
    static Q exp(Q x) { return expq(x); }
    static Q sin(Q x) { return sinq(x); }
    static Q cos(Q x) { return cosq(x); }
    static Q atan(Q x) { return atanq(x); }
    static Q sqrt(Q x) { return sqrtq(x); }
    static Q abs(Q x) { return fabsq(x); }
};

const webmath::Problems<Q, Quad> problems;
using Row = webmath::Row<Q>;

std::string text(Q v, const char* format) {
    char buf[128];
    quadmath_snprintf(buf, sizeof buf, format, v);
    return buf;
}

bool uses_functions(int k) { return k <= 5 || k == 10 || k == 12 || k == 13; }

// The table names each method as the method list does, in either language.
int method_id(const std::string& name) {
    const char* const names[][2] = {{"Euler", "Euler"},         {"Modyfikacja", "End-Slope Euler"},
                                    {"Runge", "Midpoint"},      {"Euler-Cauchy", "Improved Euler"},
                                    {"Heun", "Heun 3rd order"}, {"Runge-Kutta", "Runge-Kutta"}};
    for (int m = 1; m <= 6; ++m)
        if (name == names[m - 1][0] || name == names[m - 1][1]) return m;
    return 0;
}

struct Tally {
    int rows = 0, bitwise = 0, allowed = 0, failed = 0;
    double worst = 0;  // largest difference over the allowance
};

}  // namespace

int main() {
    std::map<int, Tally> tally;
    std::map<int, Q> previous_end;       // the end error of the row before, by method
    std::map<int, bool> previous_noise;  // whether it needed the allowance
    char line[2048];
    int failures_shown = 0;
    while (std::fgets(line, sizeof line, stdin)) {
        if (std::strncmp(line, "problem,", 8) == 0) continue;
        std::vector<std::string> cols;
        std::string cur;
        for (const char* p = line; *p && *p != '\n'; ++p) {
            if (*p == ',') {
                cols.push_back(cur);
                cur.clear();
            } else {
                cur += *p;
            }
        }
        cols.push_back(cur);
        if (cols.size() != 10 || cols[0].size() != 1 || cols[0][0] < 'A' || cols[0][0] > 'M' ||
            method_id(cols[1]) == 0) {
            std::fprintf(stderr, "table_oracle: cannot read: %s", line);
            return 1;
        }
        const int k = cols[0][0] - 'A' + 1, m = method_id(cols[1]), n = std::atoi(cols[2].c_str());
        const Row o = problems.run(k, m, n);
        const Q web[6] = {strtoflt128(cols[3].c_str(), nullptr), strtoflt128(cols[4].c_str(), nullptr),
                          strtoflt128(cols[5].c_str(), nullptr), strtoflt128(cols[6].c_str(), nullptr),
                          strtoflt128(cols[7].c_str(), nullptr), strtoflt128(cols[8].c_str(), nullptr)};
        const Q mine[6] = {o.h, o.y_num, o.y_exact, o.end_error, o.max_error, o.t_max_error};
        const char* names[6] = {"h", "y_num", "y_exact", "end_error", "max_error", "t_max_error"};
        Tally& t = tally[k];
        ++t.rows;
        bool same = true, ok = true, allowance_used = false;
        const Q allowance = ldexpq(1, -100) * (n + 1) * fmaxq(1, fabsq(o.y_exact)) * (k == 13 ? ldexpq(1, 29) : Q(1));
        std::string fault;
        for (int c = 0; c < 6; ++c) {
            if (web[c] == mine[c]) continue;
            same = false;
            if (!uses_functions(k)) {
                ok = false;
            } else if (c == 5) {
                // Another node, if its error is the largest within the allowance.
                const long node = lroundq((web[5] - problems.t_start(k)) / o.h);
                ok = ok && node >= 0 && node <= n &&
                     fabsq(fabsq(o.errors[size_t(node)]) - fabsq(o.max_error)) <= 2 * allowance;
                allowance_used = true;
            } else if (text(web[c], "%.10Qe") != text(mine[c], "%.10Qe")) {
                const Q diff = fabsq(web[c] - mine[c]);
                if (diff <= allowance) {
                    allowance_used = true;
                    t.worst = std::fmax(t.worst, double(diff / allowance));
                } else {
                    ok = false;
                }
            }
            if (!ok && fault.empty())
                fault = std::string(names[c]) + " web " + text(web[c], "%.36Qg") + " oracle " + text(mine[c], "%.36Qg");
        }
        // The observed order, as the text table prints it.
        if (!cols[9].empty() && previous_end.count(m) != 0) {
            const Q order = log2q(fabsq(previous_end[m]) / fabsq(o.end_error));
            const Q web_order = strtoflt128(cols[9].c_str(), nullptr);
            // An order of two errors at the rounding level is noise itself.
            if (text(order, "%.4Qf") != text(web_order, "%.4Qf") && !allowance_used && !previous_noise[m]) {
                ok = false;
                if (fault.empty()) fault = "order web " + cols[9] + " oracle " + text(order, "%.6Qf");
            }
        }
        previous_end[m] = o.end_error;
        previous_noise[m] = web[3] != mine[3];
        if (!ok) {
            ++t.failed;
            if (failures_shown++ < 12)
                std::printf("MISMATCH %c method %d N %d: %s\n", 'A' + k - 1, m, n, fault.c_str());
        } else if (same) {
            ++t.bitwise;
        } else {
            ++t.allowed;
        }
    }
    int rows = 0;
    bool ok = true;
    std::printf("problem  rows  bit for bit  within the allowance (largest share of it)  failed\n");
    for (const auto& [k, t] : tally) {
        std::printf("%c        %4d  %11d  %9d (%.1e)  %30d\n", 'A' + k - 1, t.rows, t.bitwise, t.allowed, t.worst,
                    t.failed);
        rows += t.rows;
        ok = ok && t.failed == 0;
    }
    if (rows != 13 * 6 * 15) {
        std::printf("expected %d rows, read %d\n", 13 * 6 * 15, rows);
        ok = false;
    }
    return ok ? 0 : 1;
}

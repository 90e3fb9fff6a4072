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

namespace {

__extension__ typedef __float128 Q;

// Decimal constants rounded once to binary128.
Q decimal(const char* text) { return strtoflt128(text, nullptr); }
const Q pi = decimal("3.14159265358979323846264338327950288419716939937510");
const Q three_pi = decimal("9.42477796076937971538793014983850865259150819812");
const Q tenth = decimal("0.1"), one_point_one = decimal("1.1"), nine_tenths = decimal("0.9");

// The constants, as single-precision literals widen: exactly.
const Q i_scale = 10, i_rate = i_scale * (-2), l_rate = -5;
const Q j_stiffness = 10, j_transient = 5, j_level = 5;
const Q m_stiffness = -10, m_transient = 0, m_level = 5;

Q level(Q c, Q t) { return c - (c + t) * expq(-t); }
Q level_slope(Q c, Q t) { return ((c - 1) + t) * expq(-t); }

Q f(int k, Q t, Q y) {
    switch (k) {
        case 1:
            return sinq(pi * t) * pi + Q(0.125);
        case 2:
            return 4 / (t * t + 1);
        case 3:
            return cosq(pi * t) * pi;
        case 4:
            return cosq(t);
        case 5:
            return sinq(pi * t) + pi * t * cosq(pi * t) + 1;
        case 6:
            return (4 * t + 6) * t * t;
        case 7:
            return 10 * t + 2;
        case 8:
            return 3;
        case 9:
            return t * i_rate * (y * y);
        case 10:
            return -j_stiffness * (y - level(j_level, t)) + level_slope(j_level, t);
        case 11:
            return y - 2 * t / y;
        case 12:
            return expq(l_rate * t) * l_rate;
        default:
            return -m_stiffness * (y - level(m_level, t)) + level_slope(m_level, t);
    }
}

Q exact(int k, Q t) {
    switch (k) {
        case 1:
            return -cosq(pi * t) + Q(0.125) * t + 1;
        case 2:
            return 4 * atanq(t);
        case 3:
            return sinq(pi * t) + tenth;
        case 4:
            return sinq(t);
        case 5:
            return t * sinq(pi * t) + t + 2;
        case 6:
            return t * t * (t * t + 2 * t) + one_point_one;
        case 7:
            return (5 * t + 2) * t + 2;
        case 8:
            return 3 * t + 1;
        case 9:
            return 1 / (t * t * i_scale + 1);
        case 10:
            return level(j_level, t) + expq(-j_stiffness * t) * j_transient;
        case 11:
            return sqrtq(2 * t + 1);
        case 12:
            return expq(l_rate * t);
        default:
            return level(m_level, t) + expq(-m_stiffness * t) * m_transient;
    }
}

// clang-format off
// k: t_start, t_end
const Q intervals[14][2] = {
    {0, 0},
    {0, 1}, {-6, 6}, {0, Q(0.75)}, {0, three_pi}, {0, Q(2.75)}, {0, nine_tenths}, {0, 3},
    {0, 1}, {0, 1}, {0, 2}, {0, 4}, {0, 1}, {0, 2},
};
// clang-format on

// One step of method m from (t, y) with step h, in the formulas' order.
void step(int k, int m, Q& t, Q& y, Q h) {
    const Q k1 = f(k, t, y);
    const Q t_new = t + h;
    const Q h2 = h / 2;
    switch (m) {
        case 1:
            y = h * k1 + y;
            break;
        case 2: {
            const Q k2 = f(k, t + h, h * k1 + y);
            const Q w0 = Q(1) - Q(1), w1 = 1;
            y = (w0 * k1 + w1 * k2) * h + y;
            break;
        }
        case 3:
            y = h * f(k, t + h2, h2 * k1 + y) + y;
            break;
        case 4:
            y = (f(k, t_new, h * k1 + y) + k1) * h2 + y;
            break;
        case 5: {
            Q h3 = h / 3;
            const Q k2 = f(k, t + h3, h3 * k1 + y);
            h3 = h3 * 2;
            const Q k3 = f(k, t + h3, h3 * k2 + y);
            y = (k3 * 3 + k1) * h / 4 + y;
            break;
        }
        default: {
            Q s = k1, kk = k1;
            for (int i = 0; i < 2; ++i) {
                kk = f(k, t + h2, h2 * kk + y);
                s = kk * 2 + s;
            }
            const Q k4 = f(k, t_new, h * kk + y);
            y = (k4 + s) * h / 6 + y;
            break;
        }
    }
    t = t_new;
}

struct Row {
    Q h, y_num, y_exact, end_error, max_error, t_max_error;
    std::vector<Q> errors;  // at the nodes
};

// The nodes t_start + i h, each reached by one step from the last node.
Row run(int k, int m, int n) {
    Row row{};
    const Q t0 = intervals[k][0];
    row.h = (intervals[k][1] - t0) / n;
    Q last_t = t0, last_y = exact(k, t0), largest = 0;
    row.t_max_error = t0;
    for (int i = 0; i <= n; ++i) {
        const Q t = t0 + i * row.h;
        if (i > 0) {
            Q s = last_t;
            step(k, m, s, last_y, t - last_t);
        }
        last_t = t;
        const Q ye = exact(k, t);
        const Q dy = last_y - ye;
        row.errors.push_back(dy);
        if (fabsq(dy) > largest) {
            largest = fabsq(dy);
            row.max_error = dy;
            row.t_max_error = t;
        }
        row.y_num = last_y;
        row.y_exact = ye;
        row.end_error = dy;
    }
    return row;
}

std::string text(Q v, const char* format) {
    char buf[128];
    quadmath_snprintf(buf, sizeof buf, format, v);
    return buf;
}

bool uses_functions(int k) { return k <= 5 || k == 10 || k == 12 || k == 13; }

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
        if (cols.size() != 10 || cols[0].size() != 1 || cols[0][0] < 'A' || cols[0][0] > 'M') {
            std::fprintf(stderr, "table_oracle: cannot read: %s", line);
            return 1;
        }
        const int k = cols[0][0] - 'A' + 1, m = std::atoi(cols[1].c_str()), n = std::atoi(cols[2].c_str());
        const Row o = run(k, m, n);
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
                const long node = lroundq((web[5] - intervals[k][0]) / o.h);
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

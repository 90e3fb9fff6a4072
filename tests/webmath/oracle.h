// The 13 initial value problems and the six methods, written from their
// formulas alone, in any precision: R is the number type, M gives its
// functions (exp, sin, cos, atan, sqrt, abs) and constants (pi, 3 pi, and
// decimals rounded once). The binary128 oracle (libquadmath) and the true
// values (MPFR) are this code.
#pragma once

#include <vector>

namespace webmath {

template <class R>
struct Row {
    R h, y_num, y_exact, end_error, max_error, t_max_error;
    std::vector<R> errors;  // at the nodes
};

template <class R, class M>
struct Problems {
    const R pi = M::pi(), three_pi = M::three_pi();
    const R tenth = M::decimal("0.1"), one_point_one = M::decimal("1.1"), nine_tenths = M::decimal("0.9");
    // The constants, as single-precision literals widen: exactly.
    const R i_scale = 10, i_rate = i_scale * (-2), l_rate = -5;
    const R j_stiffness = 10, j_transient = 5, j_level = 5;
    const R m_stiffness = -10, m_transient = 0, m_level = 5;

    R level(R c, R t) const { return c - (c + t) * M::exp(-t); }
    R level_slope(R c, R t) const { return ((c - 1) + t) * M::exp(-t); }

    R f(int k, R t, R y) const {
        switch (k) {
            case 1:
                return M::sin(pi * t) * pi + R(0.125);
            case 2:
                return 4 / (t * t + 1);
            case 3:
                return M::cos(pi * t) * pi;
            case 4:
                return M::cos(t);
            case 5:
                return M::sin(pi * t) + pi * t * M::cos(pi * t) + 1;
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
                return M::exp(l_rate * t) * l_rate;
            default:
                return -m_stiffness * (y - level(m_level, t)) + level_slope(m_level, t);
        }
    }

    R exact(int k, R t) const {
        switch (k) {
            case 1:
                return -M::cos(pi * t) + R(0.125) * t + 1;
            case 2:
                return 4 * M::atan(t);
            case 3:
                return M::sin(pi * t) + tenth;
            case 4:
                return M::sin(t);
            case 5:
                return t * M::sin(pi * t) + t + 2;
            case 6:
                return t * t * (t * t + 2 * t) + one_point_one;
            case 7:
                return (5 * t + 2) * t + 2;
            case 8:
                return 3 * t + 1;
            case 9:
                return 1 / (t * t * i_scale + 1);
            case 10:
                return level(j_level, t) + M::exp(-j_stiffness * t) * j_transient;
            case 11:
                return M::sqrt(2 * t + 1);
            case 12:
                return M::exp(l_rate * t);
            default:
                return level(m_level, t) + M::exp(-m_stiffness * t) * m_transient;
        }
    }

    R t_start(int k) const { return k == 2 ? R(-6) : R(0); }
    R t_end(int k) const {
        // clang-format off
        // k:               A  B  C     D  E     F  G  H  I  J  K  L  M
        const double ends[] = {0, 1, 6, 0.75, 0, 2.75, 0, 3, 1, 1, 2, 4, 1, 2};
        // clang-format on
        if (k == 4) return three_pi;
        if (k == 6) return nine_tenths;
        return R(ends[k]);
    }

    // One step of method m from (t, y) with step h, in the formulas' order.
    void step(int k, int m, R& t, R& y, R h) const {
        const R k1 = f(k, t, y);
        const R t_new = t + h;
        const R h2 = h / 2;
        switch (m) {
            case 1:
                y = h * k1 + y;
                break;
            case 2: {
                const R k2 = f(k, t + h, h * k1 + y);
                const R w0 = R(1) - R(1), w1 = 1;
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
                R h3 = h / 3;
                const R k2 = f(k, t + h3, h3 * k1 + y);
                h3 = h3 * 2;
                const R k3 = f(k, t + h3, h3 * k2 + y);
                y = (k3 * 3 + k1) * h / 4 + y;
                break;
            }
            default: {
                R s = k1, kk = k1;
                for (int i = 0; i < 2; ++i) {
                    kk = f(k, t + h2, h2 * kk + y);
                    s = kk * 2 + s;
                }
                const R k4 = f(k, t_new, h * kk + y);
                y = (k4 + s) * h / 6 + y;
                break;
            }
        }
        t = t_new;
    }

    // The nodes t_start + i h, each reached by one step from the last node.
    Row<R> run(int k, int m, int n) const {
        Row<R> row{};
        const R t0 = t_start(k);
        row.h = (t_end(k) - t0) / n;
        R last_t = t0, last_y = exact(k, t0), largest = 0;
        row.t_max_error = t0;
        row.max_error = 0;
        for (int i = 0; i <= n; ++i) {
            const R t = t0 + i * row.h;
            if (i > 0) {
                R s = last_t;
                step(k, m, s, last_y, t - last_t);
            }
            last_t = t;
            const R ye = exact(k, t);
            const R dy = last_y - ye;
            row.errors.push_back(dy);
            if (M::abs(dy) > largest) {
                largest = M::abs(dy);
                row.max_error = dy;
                row.t_max_error = t;
            }
            row.y_num = last_y;
            row.y_exact = ye;
            row.end_error = dy;
        }
        return row;
    }
};

}  // namespace webmath

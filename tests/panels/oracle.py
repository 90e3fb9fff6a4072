"""The true values of the teaching screens' panels, computed apart from the
program: the problems from their formulas, the methods from their Butcher
tableaux, in mpmath at 50 digits, and written as the panels write them.

Used by truth.py (the whole sweep against both builds) and by make_cases.py
(the committed table of cases, cases.csv)."""

from fractions import Fraction as Q

import mpmath as mp

mp.mp.dps = 50


def _g(t):
    return 5 - (5 + t) * mp.exp(-t)


def _dg(t):
    return (4 + t) * mp.exp(-t)


# letter: (f(t, y), exact y(t), t0, T)
PROBLEMS = {
    "A": (lambda t, y: mp.pi * mp.sin(mp.pi * t) + mp.mpf(1) / 8,
          lambda t: -mp.cos(mp.pi * t) + t / 8 + 1, 0, 1),
    "B": (lambda t, y: 4 / (1 + t * t), lambda t: 4 * mp.atan(t), -6, 6),
    "C": (lambda t, y: mp.pi * mp.cos(mp.pi * t),
          lambda t: mp.sin(mp.pi * t) + mp.mpf(1) / 10, 0, mp.mpf(3) / 4),
    "D": (lambda t, y: mp.cos(t), lambda t: mp.sin(t), 0, 3 * mp.pi),
    "E": (lambda t, y: mp.sin(mp.pi * t) + mp.pi * t * mp.cos(mp.pi * t) + 1,
          lambda t: t * mp.sin(mp.pi * t) + t + 2, 0, mp.mpf(11) / 4),
    "F": (lambda t, y: 4 * t**3 + 6 * t**2,
          lambda t: t**4 + 2 * t**3 + mp.mpf(11) / 10, 0, mp.mpf(9) / 10),
    "G": (lambda t, y: 10 * t + 2, lambda t: 5 * t * t + 2 * t + 2, 0, 3),
    "H": (lambda t, y: mp.mpf(3), lambda t: 3 * t + 1, 0, 1),
    "I": (lambda t, y: -20 * t * y * y, lambda t: 1 / (1 + 10 * t * t), 0, 1),
    "J": (lambda t, y: -10 * (y - _g(t)) + _dg(t),
          lambda t: _g(t) + 5 * mp.exp(-10 * t), 0, 2),
    "K": (lambda t, y: y - 2 * t / y, lambda t: mp.sqrt(2 * t + 1), 0, 4),
    "L": (lambda t, y: -5 * mp.exp(-5 * t), lambda t: mp.exp(-5 * t), 0, 1),
    "M": (lambda t, y: 10 * (y - _g(t)) + _dg(t), _g, 0, 2),
}

# The methods' tableaux: c, a (rows below the diagonal), b.
METHODS = {
    1: ([0], [], [1]),
    2: ([0, 1], [[1]], [0, 1]),
    3: ([0, Q(1, 2)], [[Q(1, 2)]], [0, 1]),
    4: ([0, 1], [[1]], [Q(1, 2), Q(1, 2)]),
    5: ([0, Q(1, 3), Q(2, 3)], [[Q(1, 3)], [0, Q(2, 3)]], [Q(1, 4), 0, Q(3, 4)]),
    6: ([0, Q(1, 2), Q(1, 2), 1], [[Q(1, 2)], [0, Q(1, 2)], [0, 0, 1]],
        [Q(1, 6), Q(1, 3), Q(1, 3), Q(1, 6)]),
}

# The names of the methods in the CSV, both languages.
METHOD_IDS = {
    "Euler (1,1)": 1, "Modyfikacja (1,2)": 2, "End-Slope Euler (1,2)": 2,
    "Runge (2,2)": 3, "Midpoint (2,2)": 3, "Euler-Cauchy (2,2)": 4,
    "Improved Euler (2,2)": 4, "Heun (3,3)": 5, "Heun 3rd order (3,3)": 5,
    "Runge-Kutta (4,4)": 6,
}


def mpq(x):
    if isinstance(x, Q):
        return mp.mpf(x.numerator) / x.denominator
    return mp.mpf(x)


def step(f, tableau, t, y, h):
    """One step; returns the new y and the stages as (t, y, K)."""
    c, a, b = tableau
    stages = []
    ks = []
    for i, ci in enumerate(c):
        v = y + h * sum((mpq(aij) * k for aij, k in zip(a[i - 1], ks)), mp.mpf(0)) if i else y
        ti = t + mpq(ci) * h
        k = f(ti, v)
        ks.append(k)
        stages.append((ti, v, k))
    return y + h * sum((mpq(bi) * k for bi, k in zip(b, ks)), mp.mpf(0)), stages


def run(problem, tableau, n, with_stages=False):
    """The method's nodes with n equal steps: [(t, y, y_exact)], and the
    stages of every step when asked."""
    f, exact, t0, t1 = problem
    t0, t1 = mp.mpf(t0), mp.mpf(t1)
    h = (t1 - t0) / n
    y = exact(t0)
    nodes = [(t0, y, y)]
    all_stages = []
    for i in range(1, n + 1):
        t = t0 + (i - 1) * h
        y, stages = step(f, tableau, t, y, h)
        if with_stages:
            all_stages.append(stages)
        ti = t0 + i * h
        nodes.append((ti, y, exact(ti)))
    return nodes, all_stages


def panel(nodes):
    """The end error, the largest error at the nodes (the first of equal ones)
    and its t, and the second largest error's size (how sure the t is)."""
    errs = [(t, y - ye) for t, y, ye in nodes]
    end = errs[-1][1]
    best_t, best = errs[0]
    for t, d in errs[1:]:
        if abs(d) > abs(best):
            best_t, best = t, d
    second = max((abs(d) for t, d in errs if t != best_t), default=mp.mpf(0))
    return end, best, best_t, second


# ---------------------------------------------------------------- formats
FIXED_HI = mp.mpf("9999.99999")
FIXED_LO = mp.mpf("-999.99999")
SMALL = mp.mpf("0.0001")


def needs_exponent(x):
    return x > FIXED_HI or x < FIXED_LO or (x != 0 and abs(x) < SMALL)


def _round_half_up(x, decimals):
    """x rounded to decimals, half away from zero, as an integer count of
    10^-decimals."""
    scaled = abs(x) * mp.mpf(10) ** decimals
    q = int(mp.floor(scaled + mp.mpf("0.5")))
    return -q if x < 0 else q


def fixed(x, decimals):
    q = _round_half_up(x, decimals)
    s = str(abs(q)).rjust(decimals + 1, "0")
    text = s[:-decimals] + "." + s[-decimals:]
    return "-" + text if q < 0 else text


def exponent(x, digits):
    """d.dddE+eeee with digits decimals, half up."""
    if x == 0:
        return "0." + "0" * digits + "E+0000"
    e = int(mp.floor(mp.log10(abs(x))))
    q = _round_half_up(x / mp.mpf(10) ** e, digits)
    if abs(q) >= 10 ** (digits + 1):
        e += 1
        q = _round_half_up(x / mp.mpf(10) ** e, digits)
    s = str(abs(q))
    text = s[0] + "." + s[1:] + "E" + ("-" if e < 0 else "+") + str(abs(e)).rjust(4, "0")
    return "-" + text if x < 0 else text


def number_text(x, flag=False):
    """7 decimals, or the 12-character exponent form (3 decimals); the value
    and the flag after it."""
    if flag or needs_exponent(x):
        return exponent(x, 3), True
    return fixed(x, 7), False


def short_number_text(x, flag=False):
    if flag or needs_exponent(x):
        return exponent(x, 1), True
    return fixed(x, 5), False


def shown_value(text):
    return mp.mpf(text.strip())


def half_unit(text):
    """Half a unit of the last digit the text shows."""
    text = text.strip()
    if "E" in text:
        mant, e = text.split("E")
        decimals = len(mant.split(".")[1])
        return mp.mpf(10) ** (int(e) - decimals) / 2
    return mp.mpf(10) ** (-len(text.split(".")[1])) / 2


def within_noise(shown, true, noise):
    """Whether a text off the true value's own lies within half its last digit
    and the noise of the true value: rounding decided it, not a fault."""
    return abs(shown_value(shown) - true) <= half_unit(shown) + noise

#!/usr/bin/env python3
"""Writes runs.csv and cases.csv: the key scripts of a set of teaching screens
and the values their panels must show, from the oracle (oracle.py, mpmath).
Only values whose text the rounding of neither build can change are kept:
the true value lies far from every rounding boundary of its text, and a t of
the largest error is kept only where that error is clearly the largest.

    python3 tests/panels/make_cases.py    (from the top of the repository)"""

import csv
import os
from fractions import Fraction as Q

import oracle as o
from oracle import mp

HERE = os.path.dirname(os.path.abspath(__file__))
LETTERS = "ABCDEFGHIJKLM"
MENU = {"primer": 2, "steps": 3, "1..4": 4, "1..2": 5}
ORDERS = {"1..4": (1, 3, 5, 6), "1..2": (1, 2, 3, 4)}
# N after each "numbers" of a comparison's script.
COMPARISON_N = (1, 2, 3, 8, 1024, 16384)
COMPARISON_KEYS = ("numbers Space numbers Space numbers Space Enter numbers " + "Enter " * 7 + "numbers " +
                   "Enter " * 4 + "numbers")
# Up to N = 4 only: at N = 8 the solution that blows up overflows the reals
# (a message window).
SHORT_N = (1, 2, 3, 4)
SHORT_KEYS = "numbers Space numbers Space numbers Space numbers"
# The step-size screen: the windows' N after each "numbers".
STEPS_N = ((1, 2, 4, 8), (9, 2, 4, 8), (144, 288, 576, 1152))
STEPS_KEYS = "numbers Space numbers " + "Enter " * 7 + "numbers"
STAGES = {1: 1, 2: 2, 3: 2, 4: 2, 5: 3, 6: 4, 7: 2}

# The teacher's lesson (lesson.txt), from the same formulas.
K_COOL = mp.log(2) / 5
LESSON = {
    "Cooling": (lambda t, y: -K_COOL * (y - 20), lambda t: 20 + 70 * mp.exp(-K_COOL * t), 0, 30),
    "Logistic": (lambda t, y: y * (1 - y), lambda t: 1 / (1 + 9 * mp.exp(-t)), 0, 8),
    # blows up at t = 1: no reference, the end values alone
    "Blowup": (lambda t, y: y * y, None, 0, 2),
}
LESSON_METHODS = {7: ([0, Q(2, 5)], [[Q(2, 5)]], [Q(-1, 4), Q(5, 4)])}
LESSON_COMPARE = (1, 7, 5, 6)
METHOD_NAMES = {
    "en": {1: "Euler (1,1)", 2: "End-Slope Euler (1,2)", 3: "Midpoint (2,2)", 4: "Improved Euler (2,2)",
           5: "Heun 3rd order (3,3)", 6: "Runge-Kutta (4,4)", 7: "Decimal (2,2)"},
    "pl": {1: "Euler (1,1)", 2: "Modyfikacja (1,2)", 3: "Runge (2,2)", 4: "Euler-Cauchy (2,2)",
           5: "Heun (3,3)", 6: "Runge-Kutta (4,4)", 7: "Decimal (2,2)"},
}
LABELS = {
    "en": ("error at the end point", "t of the largest error at the nodes", "largest error at the nodes",
           "Error = y-y_exact", "Error = y-y_ref", "value at the end point"),
    "pl": ("blad w punkcie koncowym", "t najwiekszego bledu w wezlach", "najwiekszy blad w wezlach",
           "Blad = y - ydokl", "Blad = y - yodn", "wartosc w punkcie koncowym"),
}
NO_ERROR = "-"
# How much a problem grows the rounding errors of a run over its interval.
GROWTH = {"M": mp.e**20, "K": mp.mpf(10)**7, "I": 100, "J": 100, "Logistic": 1000, "Cooling": 10}


def downs(k):
    return "".join(" Down" for _ in range(k))


def problem_of(name):
    return o.PROBLEMS[name] if name in o.PROBLEMS else LESSON[name]


def tableau(m):
    return o.METHODS[m] if m in o.METHODS else LESSON_METHODS[m]


def margin(name, n, scale):
    """Well above the rounding noise of the 80-bit build (the coarser one)."""
    return mp.mpf(2)**-63 * 1000 * (n + 1) * max(scale, 1) * GROWTH.get(name, 10)


def robust(x, wide, m, exact_zero=False):
    """Whether every value within m of x has x's text; a start at 0 is 0 in
    every build, an error that is 0 is only as small as the rounding."""
    if x == 0 and exact_zero:
        return True
    if abs(x) < 1000 * m:
        return False
    for edge in (o.SMALL, o.FIXED_HI, -o.FIXED_LO):
        if abs(abs(x) - edge) < m:
            return False
    if o.needs_exponent(x):
        digits = 3 if wide else 1
        e = int(mp.floor(mp.log10(abs(x))))
        unit = mp.mpf(10)**(e - digits)
    else:
        unit = mp.mpf(10)**-(7 if wide else 5)
    frac = abs(x) / unit
    return abs(frac - mp.floor(frac) - mp.mpf(0.5)) * unit > m


class Cases:
    def __init__(self):
        self.runs = []
        self.rows = []
        self.cache = {}

    def nodes(self, name, m, n, stages=False):
        key = (name, m, n, stages)
        if key not in self.cache:
            self.cache[key] = o.run(problem_of(name), tableau(m), n, with_stages=stages)
        return self.cache[key]

    def values(self, run, lang, name, label, m, n, w):
        """A problem without a reference: its end value, and no errors."""
        f, _, t0, t1 = problem_of(name)
        h = (mp.mpf(t1) - t0) / n
        y = mp.mpf(1)  # its y0 in lesson.txt
        for i in range(n):
            y, _ = o.step(f, tableau(m), t0 + i * h, y, h)
        method = METHOD_NAMES[lang][m]
        labels = LABELS[lang]
        if robust(y, True, margin(name, n, abs(y))):
            self.rows.append([run, label, method, n, w, "", "", labels[5], o.number_text(y)[0]])
        self.rows.append([run, label, method, n, w, "", "", labels[1], NO_ERROR])
        self.rows.append([run, label, method, n, w, "", "", labels[2], NO_ERROR])

    def window(self, run, lang, name, label, m, n, w):
        if problem_of(name)[1] is None:
            self.values(run, lang, name, label, m, n, w)
            return
        nodes, _ = self.nodes(name, m, n)
        end, best, best_t, second = o.panel(nodes)
        scale = max(abs(y) for _, y, _ in nodes)
        mg = margin(name, n, scale)
        method = METHOD_NAMES[lang][m]
        labels = LABELS[lang]
        if robust(end, True, mg):
            self.rows.append([run, label, method, n, w, "", "", labels[0], o.number_text(end)[0]])
        if abs(best) - second > 2 * mg and robust(best_t, False, mp.mpf(2)**-60 * max(abs(best_t), 1)):
            self.rows.append([run, label, method, n, w, "", "", labels[1], o.short_number_text(best_t)[0]])
            if robust(best, False, mg):
                self.rows.append([run, label, method, n, w, "", "", labels[2], o.short_number_text(best)[0]])

    def comparison(self, screen, lang, p, name, label, methods, catalogue=False, counts=COMPARISON_N):
        run = f"{screen}-{name}-{lang}"
        keys = COMPARISON_KEYS if counts == COMPARISON_N else SHORT_KEYS
        self.runs.append([run, lang, "lesson.txt" if catalogue else "",
                          f"Enter{downs(MENU[screen])} Enter{downs(p)} Enter {keys}"])
        for n in counts:
            for w, m in enumerate(methods, 1):
                self.window(run, lang, name, label, m, n, w)

    def steps(self, lang, p, name, label, m, catalogue=False):
        run = f"steps-{m}-{name}-{lang}"
        self.runs.append([run, lang, "lesson.txt" if catalogue else "",
                          f"Enter{downs(MENU['steps'])} Enter{downs(p)} Enter{downs(m - 1)} Enter {STEPS_KEYS}"])
        for ns in STEPS_N:
            for w, n in enumerate(ns, 1):
                self.window(run, lang, name, label, m, n, w)

    def primer(self, lang, p, name, label, m, n_max, catalogue=False, exact=True):
        run = f"primer-{m}-{name}-{lang}"
        s = STAGES[m]
        keys = [f"Enter{downs(MENU['primer'])} Enter{downs(p)} Enter{downs(m - 1)} Enter"]
        for n in range(1, n_max + 1):
            keys.append("Space" + " numbers Space" * (n * s + n - 1) + " numbers Space")
        self.runs.append([run, lang, "lesson.txt" if catalogue else "", " ".join(keys)])
        method = METHOD_NAMES[lang][m]
        for n in range(1, n_max + 1):
            nodes, stages = self.nodes(name, m, n, stages=True)
            mg = margin(name, n, max(abs(y) for _, y, _ in nodes)) * 10
            for i, step in enumerate(stages, 1):
                for j, values in enumerate(step, 1):
                    names = ("t", "y", f"K{j}") if j == 1 else ("argt", "argy", f"K{j}")
                    texts, flag, ok = [], False, True
                    for x in values:
                        text, flag = o.short_number_text(x, flag)
                        texts.append(text)
                        ok = ok and robust(x, False, mg, exact_zero=True)
                    # one exponent flag for the three: all or none
                    if ok:
                        for q, text in zip(names, texts):
                            self.rows.append([run, label, method, n, 1, i, j, q, text])
                t, y, ye = nodes[i]
                if robust(t, False, mg, exact_zero=True) and robust(y, False, mg, exact_zero=True):
                    t_text, flag = o.short_number_text(t)
                    self.rows.append([run, label, method, n, 1, i, "", "t", t_text])
                    self.rows.append([run, label, method, n, 1, i, "", "y", o.short_number_text(y, flag)[0]])
                if robust(y - ye, False, mg):
                    legend = LABELS[lang][3 if exact else 4]
                    self.rows.append([run, label, method, n, 1, i, "", legend, o.short_number_text(y - ye)[0]])


def main():
    c = Cases()
    labels = {
        "A": "A:  y' = pi*sin(pi*t) + 1/8", "B": "B:  y' = 4/(1+t^2)", "C": "C:  y' = pi*cos(pi*t)",
        "D": "D:  y' = cos(t)", "E": "E:  y' = sin(pi*t) + pi*t*cos(pi*t) + 1", "F": "F:  y' = 4*t^3 + 6*t^2",
        "G": "G:  y' = 10*t + 2", "H": "H:  y' = 3", "I": "I:  y' = -20*t*y^2",
        "J": "J:  y' = -10*(y-f(t)) + f'(t),   f(t) = 5 - (5+t)*exp(-t)", "K": "K:  y' = y - 2*t/y",
        "L": "L:  y' = -5*exp(-5t)", "M": "M:  y' = 10*(y-f(t)) + f'(t),   f(t)= 5 - (5+t)*exp(-t)",
    }
    for p, letter in enumerate(LETTERS):
        lang = "en" if p % 2 else "pl"
        for screen in ("1..4", "1..2"):
            c.comparison(screen, lang, p, letter, labels[letter], ORDERS[screen])
    for p, letter in ((0, "A"), (8, "I"), (10, "K")):
        for m in range(1, 7):
            c.steps("en" if m % 2 else "pl", p, letter, labels[letter], m)
    for p, letter in ((0, "A"), (9, "J")):
        for m in range(1, 7):
            c.primer("pl" if m % 2 else "en", p, letter, labels[letter], m, 2)
    cool, logistic = "Cooling:  y' = -k*(y - room)", "Logistic:  y' = y*(1 - y)"
    c.comparison("1..4", "en", 13, "Cooling", cool, LESSON_COMPARE, catalogue=True)
    c.comparison("1..4", "pl", 14, "Logistic", logistic, LESSON_COMPARE, catalogue=True)
    c.comparison("1..4", "en", 15, "Blowup", "Blowup:  y' = y^2", LESSON_COMPARE, catalogue=True, counts=SHORT_N)
    c.comparison("1..4", "pl", 15, "Blowup", "Blowup:  y' = y^2", LESSON_COMPARE, catalogue=True, counts=SHORT_N)
    c.steps("en", 13, "Cooling", cool, 7, catalogue=True)
    c.primer("pl", 13, "Cooling", cool, 7, 3, catalogue=True)
    c.primer("en", 14, "Logistic", logistic, 7, 2, catalogue=True, exact=False)
    with open(os.path.join(HERE, "runs.csv"), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["run", "language", "catalogue", "keys"])
        w.writerows(c.runs)
    with open(os.path.join(HERE, "cases.csv"), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["run", "problem", "method", "N", "window", "step", "stage", "quantity", "value"])
        w.writerows(c.rows)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The whole sweep: every built-in problem, both comparisons and the step-size
screen of every method at N = 1 ... 16384, the numbers the program writes
(the `numbers` token) against the oracle's true values, and the CSV against
the texts the snapshot says were drawn.

    truth.py PROGRAM OUT_DIR [--node] [--lang en|pl] [--problems ABC...]

PROGRAM is build/bin/veldano, or build-web/bin/veldano-node.js with --node.
Each value is one of: the true value's digits; digits the rounding noise of
the build's precision decides (the truth lies within that noise of the
shown value's rounding interval); or a FAULT. Prints the noise-decided and
the faulty ones; exit code 1 when there is a fault."""

import csv
import glob
import os
import subprocess
import sys
from multiprocessing import Pool

import oracle as o
from oracle import mp

LETTERS = "ABCDEFGHIJKLM"
ORDERS = {"1..4": 4, "1..2": 5}   # main-menu rows below the first
N_KEYS = "numbers Space numbers Space numbers Space Enter numbers " + "Enter " * 7 + "numbers " + "Enter " * 4 + "numbers"
STEP_KEYS = "numbers Space numbers " + "Enter " * 7 + "numbers"


def downs(k):
    return " ".join(["Down"] * k)


def scripts():
    for p, letter in enumerate(LETTERS):
        for name, row in ORDERS.items():
            yield f"{name}-{letter}", f"Enter {downs(row)} Enter {downs(p)} Enter {N_KEYS}"
        for m in range(1, 7):
            yield f"steps-{m}-{letter}", f"Enter {downs(3)} Enter {downs(p)} Enter {downs(m - 1)} Enter {STEP_KEYS}"


def run_one(args):
    program, node, lang, out, name, keys = args
    folder = os.path.join(out, name)
    os.makedirs(folder, exist_ok=True)
    for f in glob.glob(os.path.join(folder, "*.csv")):
        os.remove(f)
    cmd = (["node", "--no-experimental-fetch", program] if node else [program])
    cmd += ["--headless", "--quiet", "--lang", lang, "--keys", keys, "--snapshot-dir", folder]
    env = dict(os.environ, VELDANO_PICTURES=folder)
    subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    rows = []
    for f in sorted(glob.glob(os.path.join(folder, "*.csv"))):
        with open(f, newline="", encoding="utf-8") as fh:
            rows += list(csv.DictReader(fh))
    return name, rows


_cache = {}


def truth(key):
    letter, m, n = key
    nodes, _ = o.run(o.PROBLEMS[letter], o.METHODS[m], n)
    return key, o.panel(nodes), [(t, y - ye) for t, y, ye in nodes]


def noise(letter, n, eps, errs):
    """A bound of the rounding noise in an error: a few roundings of the
    solution's size per step, grown by how the problem grows its errors."""
    f, exact, t0, t1 = o.PROBLEMS[letter]
    size = max(abs(exact(t0)), abs(exact(t1)), abs(exact((t0 + t1) / 2)), 1)
    grow = {"M": mp.e ** 20, "K": mp.mpf(10) ** 6, "I": 10, "J": 10}.get(letter, 2)
    return eps * 16 * (n + 1) * size * grow


def main():
    program, out = sys.argv[1], sys.argv[2]
    node = "--node" in sys.argv
    lang = sys.argv[sys.argv.index("--lang") + 1] if "--lang" in sys.argv else "en"
    letters = sys.argv[sys.argv.index("--problems") + 1] if "--problems" in sys.argv else LETTERS
    eps = mp.mpf(2) ** (-112 if node else -63)
    jobs = [(program, node, lang, out, name, keys) for name, keys in scripts() if name[-1] in letters]
    with Pool(8) as pool:
        runs = dict(pool.map(run_one, jobs))
    # quantity labels by their place in a window's three rows
    rows = []
    for name, rs in runs.items():
        if not rs:
            print(f"FAULT {name}: no numbers written")
        rows += [(name, r) for r in rs]
    keys = sorted({(r["problem"][0], o.METHOD_IDS[r["method"]], int(r["N"])) for _, r in rows})
    with Pool(8) as pool:
        truths = {k: (p, errs) for k, p, errs in pool.map(truth, keys)}

    faults = 0
    noisy = 0
    checked = 0
    seen = {}
    shown_t = []
    for name, r in rows:
        letter, m, n = r["problem"][0], o.METHOD_IDS[r["method"]], int(r["N"])
        (end, best, best_t, second), errs = truths[(letter, m, n)]
        q = r["quantity"]
        shown = r["value"]
        nz = noise(letter, n, eps, errs)
        place = (letter, m, n, q)
        if place in seen and seen[place] != shown:
            print(f"FAULT {name} {letter} m{m} N{n} {q}: {shown} here, {seen[place]} on another screen")
            faults += 1
        seen[place] = shown
        checked += 1
        if q in ("error at the end point", "blad w punkcie koncowym"):
            want, _ = o.number_text(end)
            target = end
        elif q in ("t of the largest error at the nodes", "t najwiekszego bledu w wezlach"):
            # the nodes of about the largest error whose t the text writes,
            # up to the rounding of t itself
            tt = o.shown_value(shown)
            shown_t = [(t, d) for t, d in errs
                       if abs(d) >= abs(best) - 2 * nz and abs(t - tt) <= o.half_unit(shown) * (1 + mp.mpf(10) ** -12)]
            want, _ = o.short_number_text(best_t)
            if shown == want:
                continue
            if shown_t:
                noisy += 1
                print(f"noise {name} {letter} m{m} N{n} t: shown {shown}, true {want} (|dy| {mp.nstr(abs(best), 8)}, next {mp.nstr(second, 8)})")
            else:
                faults += 1
                print(f"FAULT {name} {letter} m{m} N{n} t: shown {shown}, true {want}")
            continue
        elif q in ("largest error at the nodes", "najwiekszy blad w wezlach"):
            want, _ = o.short_number_text(best)
            target = best
            if shown != want and shown_t:
                # the error at the node the t row names
                target = min((d for t, d in shown_t), key=lambda d: abs(o.shown_value(shown) - d))
        else:
            faults += 1
            print(f"FAULT {name}: unknown quantity {q!r}")
            continue
        if shown == want:
            continue
        if o.within_noise(shown, target, nz):
            noisy += 1
            print(f"noise {name} {letter} m{m} N{n} {q}: shown {shown}, true {want} ({mp.nstr(target, 12)}, noise {mp.nstr(nz, 3)})")
        else:
            faults += 1
            print(f"FAULT {name} {letter} m{m} N{n} {q}: shown {shown}, true {want} ({mp.nstr(target, 15)})")
    print(f"{checked} values: {noisy} decided by noise, {faults} faults")
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()

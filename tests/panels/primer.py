#!/usr/bin/env python3
"""The primer's numbers: every stage's t, y and K and every step's result
and error, for every built-in problem and method at N = 1, 2, 3, against the
oracle.

    primer.py PROGRAM OUT_DIR [--node] [--lang en|pl]"""

import sys
from multiprocessing import Pool

import oracle as o
import truth
from oracle import mp

STAGES = {1: 1, 2: 2, 3: 2, 4: 2, 5: 3, 6: 4}


def keys(p, m):
    s = STAGES[m]
    parts = [f"Enter {truth.downs(2)} Enter {truth.downs(p)} Enter {truth.downs(m - 1)} Enter"]
    for n in (1, 2, 3):
        parts.append("Space" + " numbers Space" * (n * s + n - 2) + " numbers Space numbers Space")
    return " ".join(parts)


def expected(letter, m, n):
    """What the panel writes: {(step, stage, quantity index): text}."""
    nodes, stages = o.run(o.PROBLEMS[letter], o.METHODS[m], n, with_stages=True)
    want = {}
    for i, step in enumerate(stages, 1):
        for j, (t, v, k) in enumerate(step, 1):
            flag = False
            for q, x in enumerate((t, v, k)):
                text, flag = o.short_number_text(x, flag)
                want[(i, j, q)] = (text, x)
        t, y, ye = nodes[i]
        text, flag = o.short_number_text(t)
        want[(i, 0, 0)] = (text, t)
        text, flag = o.short_number_text(y, flag)
        want[(i, 0, 1)] = (text, y)
        want[(i, 0, 2)] = (o.short_number_text(y - ye)[0], y - ye)
    return want


def main():
    program, out = sys.argv[1], sys.argv[2]
    node = "--node" in sys.argv
    lang = sys.argv[sys.argv.index("--lang") + 1] if "--lang" in sys.argv else "en"
    eps = mp.mpf(2) ** (-112 if node else -63)
    jobs = [(program, node, lang, out, f"primer-{m}-{letter}", keys(p, m))
            for p, letter in enumerate(truth.LETTERS) for m in range(1, 7)]
    with Pool(8) as pool:
        runs = pool.map(truth.run_one, jobs)
    faults = noisy = checked = 0
    cache = {}
    for name, rows in runs:
        if not rows:
            print(f"FAULT {name}: no numbers written")
            faults += 1
        for r in rows:
            letter, m, n = r["problem"][0], o.METHOD_IDS[r["method"]], int(r["N"])
            if (letter, m, n) not in cache:
                cache[(letter, m, n)] = expected(letter, m, n)
            q = r["quantity"]
            stage = int(r["stage"]) if r["stage"] else 0
            if stage:
                index = 2 if q.startswith("K") else (0 if q in ("t", "argt") else 1)
                label = {0: "t" if stage == 1 else "argt", 1: "y" if stage == 1 else "argy", 2: f"K{stage}"}[index]
            else:
                index = {"t": 0, "y": 1}.get(q, 2)
                label = q if index == 2 and q in ("Blad = y - ydokl", "Error = y-y_exact") else {0: "t", 1: "y"}.get(index)
            key = (int(r["step"]), stage, index)
            checked += 1
            if label != q:
                print(f"FAULT {name} {letter} m{m} N{n} step {r['step']} stage {stage}: label {q!r}")
                faults += 1
            want, x = cache[(letter, m, n)][key]
            shown = r["value"]
            if shown == want:
                continue
            if o.within_noise(shown, x, eps * 64 * max(abs(x), 1) * 10):
                noisy += 1
                print(f"noise {name} {letter} m{m} N{n} {key} {q}: shown {shown}, true {want} ({mp.nstr(x, 12)})")
            else:
                faults += 1
                print(f"FAULT {name} {letter} m{m} N{n} {key} {q}: shown {shown}, true {want} ({mp.nstr(x, 15)})")
    print(f"{checked} values: {noisy} decided by noise, {faults} faults")
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()

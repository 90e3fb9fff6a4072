#!/usr/bin/env python3
"""The teaching screens' numbers against the oracle's table (cases.csv, made
by make_cases.py): plays each key script of runs.csv, reads the numbers its
`numbers` tokens save, and compares every value the table holds, digit for
digit, with every row of the same window, step, stage and label.

    check.py PROGRAM          (the desktop's veldano)
    check.py --node PROGRAM   (the web build's veldano-node.js)"""

import csv
import glob
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
KEY = ("problem", "method", "N", "window", "step", "stage", "quantity")


def play(program, node, run, folder):
    cmd = ["node", "--no-experimental-fetch", program] if node else [program]
    cmd += ["--headless", "--quiet", "--lang", run["language"], "--keys", run["keys"], "--snapshot-dir", folder]
    if run["catalogue"]:
        cmd += ["--catalogue", os.path.join(HERE, run["catalogue"])]
    env = dict(os.environ, VELDANO_PICTURES=folder)
    done = subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=False, text=True)
    rows = []
    for name in sorted(glob.glob(os.path.join(folder, "*.csv"))):
        with open(name, newline="", encoding="utf-8") as f:
            rows += list(csv.DictReader(f))
    return done, rows


def main():
    node = sys.argv[1] == "--node"
    program = sys.argv[-1]
    with open(os.path.join(HERE, "runs.csv"), newline="") as f:
        runs = list(csv.DictReader(f))
    with open(os.path.join(HERE, "cases.csv"), newline="") as f:
        cases = list(csv.DictReader(f))
    with tempfile.TemporaryDirectory() as top:
        def one(run):
            folder = os.path.join(top, run["run"])
            os.mkdir(folder)
            return run["run"], play(program, node, run, folder)

        with ThreadPoolExecutor(max_workers=4) as pool:
            played = dict(pool.map(one, runs))
    failures = []
    for name, (done, rows) in played.items():
        # every run ends as its script runs out, at a key wait
        if done.returncode != 3:
            failures.append(f"{name}: exit code {done.returncode}: {done.stderr.strip()}")
        for r in rows:
            if None in r or any(v is None for v in r.values()):
                failures.append(f"{name}: a row of the wrong length: {r}")
    seen = {}
    for name, (_, rows) in played.items():
        for r in rows:
            seen.setdefault((name,) + tuple(r[k] for k in KEY), []).append(r["value"])
    for case in cases:
        key = (case["run"],) + tuple(case[k] for k in KEY)
        shown = seen.get(key)
        where = " ".join(f"{k}={case[k]}" for k in KEY[1:] if case[k])
        if not shown:
            failures.append(f"{case['run']} {where}: not in the numbers")
        elif any(v != case["value"] for v in shown):
            failures.append(f"{case['run']} {where}: shows {', '.join(sorted(set(shown)))}, true {case['value']}")
    for line in failures:
        print(line)
    print(f"panels: {len(cases)} values of {len(runs)} screens, {len(failures)} failures")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()

#!/usr/bin/env bash
# The method comparison's tour for problem A, headless (N = 1, 2, 4, ...,
# 16384: 15 redraws, program start included), against matplotlib drawing the
# same four panels once at N = 16384 (python start included), run in turns;
# prints every round and the median ratio tour / figure of this one run.
#   bash bench/peer/compare.sh [PATH/TO/veldano] [ROUNDS]
# Needs Debian's python3-matplotlib.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
program="${1:-$here/../../build-bench/bin/veldano}"
rounds="${2:-9}"
python=/usr/bin/python3

if [ ! -x "$program" ]; then
  echo "compare.sh: no program at $program (build it: cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release)" >&2
  exit 2
fi
if ! "$python" -c "import matplotlib" 2>/dev/null; then
  echo "compare.sh: $python has no matplotlib (apt-get install python3-matplotlib)" >&2
  exit 2
fi

# Title screen, the menu item " porownywanie metod rzedow 1..4", problem A,
# then Enter doubles N 14 times; the run ends when the script runs out (3).
keys="Enter Down Down Down Down Enter Enter"
for _ in $(seq 14); do keys="$keys Enter"; done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

now_ns() { date +%s%N; }

ratios=()
for round in $(seq "$rounds"); do
  start=$(now_ns)
  code=0
  "$program" --headless --keys "$keys" >/dev/null 2>"$work/err" || code=$?
  tour=$(($(now_ns) - start))
  if [ "$code" -ne 3 ]; then
    echo "compare.sh: the tour ended with $code: $(cat "$work/err")" >&2
    exit 1
  fi
  start=$(now_ns)
  "$python" "$here/figure.py" "$work/figure.png"
  figure=$(($(now_ns) - start))
  ratio=$(awk -v a="$tour" -v b="$figure" 'BEGIN { printf "%.3f", a / b }')
  ratios+=("$ratio")
  awk -v r="$round" -v a="$tour" -v b="$figure" -v q="$ratio" \
    'BEGIN { printf "round %d: tour %.1f ms, figure %.1f ms, ratio %s\n", r, a / 1e6, b / 1e6, q }'
done
median=$(printf '%s\n' "${ratios[@]}" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
echo "median ratio tour / figure: $median"

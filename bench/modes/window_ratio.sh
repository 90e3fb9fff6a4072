#!/usr/bin/env bash
# The method comparison's redraw at N = 16384 drawn into the program's window
# against the same redraw headless, in turns: every round and the median
# ratio window / headless of this one run. Without a display it starts Xvfb.
#   bash bench/modes/window_ratio.sh [PATH/TO/veldano-bench-modes] [ROUNDS]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bench="${1:-$here/../../build-bench/bin/veldano-bench-modes}"
rounds="${2:-5}"
filter="--benchmark_filter=method_comparison/1/16384$"

xvfb_pid=""
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid"' EXIT
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 130); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    sleep 1
    break
  done
fi

# The redraw's wall time in ms, from the benchmark's line.
time_ms() { "$bench" "$@" "$filter" 2>/dev/null | awk '/^method_comparison/ { print $2 }'; }

ratios=()
for round in $(seq "$rounds"); do
  window=$(time_ms --window)
  headless=$(time_ms)
  ratio=$(awk -v a="$window" -v b="$headless" 'BEGIN { printf "%.3f", a / b }')
  ratios+=("$ratio")
  echo "round $round: window $window ms, headless $headless ms, ratio $ratio"
done
median=$(printf '%s\n' "${ratios[@]}" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
echo "median ratio window / headless: $median"

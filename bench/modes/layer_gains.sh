#!/usr/bin/env bash
# What each layer of the value sharing buys. veldano-bench-modes built with
# every layer (build-bench) runs in turns against a build that leaves one
# layer out (build-bench-without-LAYER, VELDANO_WITHOUT=LAYER) or against
# itself with a switch of its own; each round gives a ratio without / with
# for every figure the layer changes (CPU time per redraw or tour), and the
# median of the rounds is printed: above 1, the layer gains.
#   bash bench/modes/layer_gains.sh [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/../.."
rounds="${1:-7}"
jobs="$(nproc)"
[ "$jobs" -gt 8 ] && jobs=8

build() {  # FOLDER LAYERS
  cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=Release -DVELDANO_TESTS=OFF "-DVELDANO_WITHOUT=$2" >/dev/null
  cmake --build "$1" -j"$jobs" --target veldano-bench-modes veldano-bench-numeric >/dev/null
}

with=build-bench/bin/veldano-bench-modes
with_numeric=build-bench/bin/veldano-bench-numeric
echo "building build-bench and one build without each layer..." >&2
build build-bench ""
for layer in sharing node_store trig_pairs one_exp replay_by_step; do
  build "build-bench-without-$layer" "$layer"
done

# Every round's CPU ms of each figure, "A name ms" and "B name ms" lines.
figures() {  # A_COMMAND B_COMMAND FILTER
  for _ in $(seq "$rounds"); do
    for side in A B; do
      local command="$1"
      [ "$side" = B ] && command="$2"
      $command --benchmark_filter="$3" --benchmark_min_time=0.2 2>/dev/null |
        awk -v side="$side" '/^[a-z_]+\// { print side, $1, $4 }'
    done
  done
}

# The median ratio A / B of each figure over the rounds, taken pair by pair.
ratios() {  # LAYER
  python3 -c '
import collections, statistics, sys
times = {"A": collections.defaultdict(list), "B": collections.defaultdict(list)}
for line in sys.stdin:
    side, name, ms = line.split()
    times[side][name].append(float(ms))
for name, a in times["A"].items():
    r = [x / y for x, y in zip(a, times["B"][name])]
    print(f"{sys.argv[1]:40} {name:34} {statistics.median(r):5.2f}  ({min(r):.2f}..{max(r):.2f})")
' "$1"
}

printf '%-40s %-34s %s\n' "without" "figure" "without / with, median (range)"
figures build-bench-without-sharing/bin/veldano-bench-modes "$with" \
  'method_comparison/1/16384$|comparison_tour/1/0$' | ratios "exact memo, f in t alone, node replay"
figures build-bench-without-node_store/bin/veldano-bench-modes "$with" \
  'method_comparison/(1|10)/16384$' | ratios "node store"
figures "$with --forget-between-redraws" "$with" 'comparison_tour/1/' | ratios "values kept across redraws"
figures build-bench-without-replay_by_step/bin/veldano-bench-modes "$with" \
  'method_comparison/1/12288$|comparison_tour/1/1$' | ratios "the replay's stages by its step"
{
  figures build-bench-without-one_exp/bin/veldano-bench-modes "$with" 'method_comparison/10/16384$'
  figures build-bench-without-one_exp/bin/veldano-bench-numeric "$with_numeric" 'integrate_pass/problem:10/method:6$'
} | ratios "one e^-t for J's level and slope"
figures build-bench-without-trig_pairs/bin/veldano-bench-modes "$with" \
  'method_comparison/1/16384$|comparison_tour/1/0$|step_length_window/1/16384$' | ratios "shared sine/cosine halves"

# Huge pages pay once per process: one redraw in a fresh process, timed whole.
for _ in $(seq $((rounds * 3))); do
  for side in A B; do
    extra=""
    [ "$side" = A ] && extra="--no-huge-pages"
    start=$(date +%s%N)
    $with --fresh-redraw $extra
    echo "$side fresh_redraw/1/16384 $((($(date +%s%N) - start) / 1000))"
  done
done | ratios "huge pages (a fresh process, wall)"

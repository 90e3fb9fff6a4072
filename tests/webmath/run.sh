#!/usr/bin/env bash
# The web build's numbers: its elementary functions against MPFR on a sweep
# of their domains, its whole convergence table (13 problems, six methods,
# N = 1 ... 16384) against a binary128 oracle with libquadmath, and the rows
# that once were wrong against their true digits. Builds the web build
# (scripts/web.sh --build-only) and the oracles for this machine.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/web.sh --build-only

jobs="$(nproc)"
[ "$jobs" -gt 6 ] && jobs=6
host=build-web/host
cmake -S . -B "$host" -DVELDANO_WEB_ORACLES=ON >/dev/null
cmake --build "$host" -j"$jobs" --target webmath-ulp-check webmath-make-tables webmath-table-oracle >/dev/null

out=build-web/webmath
mkdir -p "$out"
node=(node --no-experimental-fetch)
status=0

echo "== the tables of the elementary functions, made anew with MPFR"
if "$host/bin/webmath-make-tables" > "$out/tables.cpp" && cmp -s "$out/tables.cpp" numeric/xmath/tables.cpp; then
  echo "numeric/xmath/tables.cpp is what tests/webmath/make_tables.cpp makes"
else
  echo "numeric/xmath/tables.cpp differs from what tests/webmath/make_tables.cpp makes ($out/tables.cpp)"
  status=1
fi

# node cuts output short into a pipe when the program exits: files only.
echo "== the elementary functions against MPFR"
"${node[@]}" build-web/bin/xmath-sweep-node.js > "$out/sweep.txt"
"$host/bin/webmath-ulp-check" < "$out/sweep.txt" || status=1

echo "== the web's convergence table against the binary128 oracle"
problems=(A B C D E F G H I J K L M)
pids=()
for p in "${problems[@]}"; do
  "${node[@]}" build-web/bin/veldano-table-node.js --csv "$p" > "$out/table-$p.csv" & pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done
: > "$out/table.csv"
for p in "${problems[@]}"; do cat "$out/table-$p.csv" >> "$out/table.csv"; done
"$host/bin/webmath-table-oracle" < "$out/table.csv" || status=1

echo "== the true digits on the web"
python3 tests/webmath/true_digits.py < "$out/table.csv" || status=1

if [ "$status" -eq 0 ]; then echo "webmath: all checks passed"; else echo "webmath: FAILED"; fi
exit "$status"

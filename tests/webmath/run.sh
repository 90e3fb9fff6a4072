#!/usr/bin/env bash
# The web build's numbers: its elementary functions against MPFR on a sweep
# of their domains, its whole convergence table (13 problems, six methods,
# N = 1 ... 16384) against a binary128 oracle with libquadmath, the rows
# that once were wrong against their true digits (MPFR), and the examples and
# pictures of docs/web.md's "Numbers" against both builds, a teacher's
# lesson of equations that cannot be evaluated or blow up on both, and the
# teaching screens' panels against their oracle (tests/panels). Builds the web
# build (scripts/web.sh --build-only), and the oracles and the desktop
# program for this machine.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/web.sh --build-only

jobs="$(nproc)"
[ "$jobs" -gt 6 ] && jobs=6
host=build-web/host
cmake -S . -B "$host" -DVELDANO_WEB_ORACLES=ON >/dev/null
# The desktop's veldano and veldano-table: those of VELDANO_DESKTOP_BIN when
# set (scripts/test.sh gives its own build's), else built here.
desktop_targets=()
[ -n "${VELDANO_DESKTOP_BIN:-}" ] || desktop_targets=(veldano veldano-table)
cmake --build "$host" -j"$jobs" --target webmath-ulp-check webmath-make-tables webmath-table-oracle webmath-true-values \
  "${desktop_targets[@]}" >/dev/null
desktop_bin="${VELDANO_DESKTOP_BIN:-$host/bin}"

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
  "${node[@]}" build-web/bin/veldano-table-node.js --lang pl --csv "$p" > "$out/table-$p.csv" & pids+=($!)
  "$desktop_bin/veldano-table" --lang pl --csv "$p" > "$out/desktop-$p.csv" & pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done
: > "$out/table.csv"
: > "$out/desktop.csv"
for p in "${problems[@]}"; do
  cat "$out/table-$p.csv" >> "$out/table.csv"
  cat "$out/desktop-$p.csv" >> "$out/desktop.csv"
done
"$host/bin/webmath-table-oracle" < "$out/table.csv" || status=1

echo "== the true digits on the web"
python3 tests/webmath/true_digits.py "$host/bin/webmath-true-values" "$out/table.csv" || status=1

echo "== the examples of docs/web.md, both builds"
python3 tests/webmath/pinned.py docs/web.md "$out/desktop.csv" "$out/table.csv" || status=1

echo "== the pictures of both builds"
rm -rf "$out/pictures"
python3 tests/webmath/pictures.py "$desktop_bin/veldano" build-web/bin/veldano-node.js "$out/pictures" || status=1

echo "== a teacher's lesson, both builds"
rm -rf "$out/lesson"
python3 tests/webmath/lesson.py "$desktop_bin/veldano" build-web/bin/veldano-node.js "$out/lesson" || status=1

echo "== the panels' numbers on the web against their oracle"
python3 tests/panels/check.py --node build-web/bin/veldano-node.js || status=1

if [ "$status" -eq 0 ]; then echo "webmath: all checks passed"; else echo "webmath: FAILED"; fi
exit "$status"

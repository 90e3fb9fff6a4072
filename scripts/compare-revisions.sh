#!/usr/bin/env bash
# Builds two revisions headless and compares what they show and print, byte
# for byte, over a fixed set of key scripts: every screen, both languages,
# colour and monochrome, printing, Esc during a computation and a print, a
# teacher's catalogue, the fault window, and veldano-table's output.
#
#   bash scripts/compare-revisions.sh [--diff-png DIR] REV_A [REV_B]
#   bash scripts/compare-revisions.sh [--diff-png DIR] --folders DIR_A DIR_B
#
# REV_B is the work tree as it is (uncommitted changes too) when not given.
# Each revision is built (Release, tests off) into build-compare/; the runs'
# outputs land in build-compare/out-A and out-B. --folders compares two
# folders of earlier outputs (or of test-artifacts/) instead. Exits with 0
# when everything is the same, 1 with the list of the files that differ, 2
# on a bad call. --diff-png DIR writes, for every picture that differs,
# DIR/NAME.png: revision B's picture with the pixels that differ in red
# (ImageMagick's compare, which scripts/install-deps.sh test installs).
set -euo pipefail
caller="$PWD"
cd "$(dirname "$0")/.."
root="$PWD"

usage() {
    sed -n '/^#   bash/s/^#   //p' "$0" >&2
    exit 2
}

diff_dir=""
folders=0
args=()
while [ $# -gt 0 ]; do
    case "$1" in
        --diff-png) diff_dir="$(cd "$caller" && realpath -m "${2:?--diff-png needs a folder}")"; shift 2 ;;
        --folders) folders=1; shift ;;
        -h | --help) usage ;;
        -*) echo "compare-revisions.sh: unknown option $1" >&2; usage ;;
        *) args+=("$1"); shift ;;
    esac
done

work="$root/build-compare"
jobs="$(nproc)"
[ "$jobs" -gt 8 ] && jobs=8

# Builds revision $1 (a commit, or "worktree") and prints its bin folder.
build_revision() {
    local rev="$1" src build
    if [ "$rev" = worktree ]; then
        src="$root"
        build="$work/build-worktree"
    else
        local commit
        commit="$(git rev-parse --verify --quiet "$rev^{commit}")" ||
            { echo "compare-revisions.sh: no such revision: $rev" >&2; exit 2; }
        src="$work/src-$commit"
        build="$work/build-$commit"
        if [ ! -f "$src/CMakeLists.txt" ]; then
            rm -rf "$src"
            mkdir -p "$src"
            git archive "$commit" | tar -x -C "$src"
        fi
    fi
    cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELDANO_TESTS=OFF -DVELDANO_BENCHMARKS=OFF \
        -DVELDANO_SDL=OFF >/dev/null
    cmake --build "$build" -j"$jobs" --target veldano veldano-table >/dev/null
    echo "$build/bin"
}

# A catalogue of the teacher's own, the same for both revisions.
write_catalogue() {
    cat >"$1" <<'EOF'
problem Logistic
  f      = y*(1 - y)
  exact  = 1/(1 + 9*exp(-t))
  t0 = 0   T = 8   y0 = 0.1
problem Forced
  f = -y + sin(3*t)
  t0 = 0   T = 6   y0 = 1
equation Pendulum
  f = -sin(y) + t/10
  window = -6 6 -4 4
method Ralston
  c = 0, 2/3
  a = 2/3
  b = 1/4, 3/4
method Kutta38
  c = 0, 1/3, 2/3, 1
  a = 1/3
      -1/3, 1
      1, -1, 1
  b = 1/8, 3/8, 3/8, 1/8
compare = Euler, Ralston, Heun, Kutta38
EOF
}

# clang-format off
# name                 language  argument  keys (Polish hot keys: R E D 1 2 K, the quit question t;
#                                          English: F P S 1 2 Q, the quit question Y)
runs=(
  "title-menu          pl        -         snap Enter snap Esc snap t"
  "help                pl        -         Enter F1 snap PgDn snap Esc Down F1 snap Esc I snap PgDn snap Esc Esc t"
  "family              pl        -         Enter R Enter snap Space snap Space snap Esc Down Down Enter snap Esc Esc Esc t"
  "primer              pl        -         Enter E Enter Enter snap Enter snap Space snap Esc snap Esc Down Down Down Down Down Enter snap Enter snap Esc Esc Esc Esc Esc t"
  "step-lengths        pl        -         Enter D Enter Enter snap Enter snap Space snap Esc Down Down Down Enter snap Esc Esc Esc Esc t"
  "methods-1-4         pl        -         Enter 1 Enter snap Enter Enter Enter snap Space snap Esc Down Down Down Enter snap Esc End Enter snap Esc Esc Esc t"
  "methods-1-2         pl        -         Enter 2 Enter snap Enter Enter snap Esc Down Down Enter snap Esc Esc Esc t"
  "title-menu-en       en        -         snap Enter snap Esc snap Y"
  "family-en           en        -         Enter F Enter snap Space snap Esc Esc Esc Y"
  "primer-en           en        -         Enter P Enter Enter snap Enter snap Space snap Esc Esc Esc Esc Esc Y"
  "step-lengths-en     en        -         Enter S Enter Enter snap Enter snap Esc Esc Esc Esc Y"
  "methods-1-4-en      en        -         Enter 1 Enter snap Enter Enter snap Esc Esc Esc Y"
  "methods-1-2-en      en        -         Enter 2 Enter snap Esc Esc Esc Y"
  "family-mono         pl        /m        Enter R Enter snap Esc Esc Esc t"
  "primer-mono         pl        /m        Enter E Enter Enter snap Enter snap Esc Esc Esc Esc Esc t"
  "methods-1-4-mono    en        /m        Enter 1 Enter Enter snap Esc Esc Esc Y"
  "print               pl        -         Enter 1 Enter Enter D snap Esc Esc Esc t"
  "print-mono          pl        /m        Enter D Enter Enter D snap Esc Esc Esc Esc t"
  "print-family-en     en        -         Enter F Enter D snap Esc Esc Esc Y"
  "print-esc           pl        -         Enter 1 Enter D wait:40 Esc snap Esc Esc Esc t"
  "esc-computation     pl        -         Enter 1 Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter wait:300 Esc snap Esc Esc Esc t"
  "esc-family          pl        -         Enter R Down Down Enter wait:200 Esc snap Esc Esc Esc t"
  "catalogue           en        -         Enter 1 End Enter snap Esc Esc P End Enter End Enter snap Esc Esc Esc Esc F End Enter snap Esc Esc Esc Y"
  "fault               pl        -         Enter 1 Enter snap Enter snap t"
)
# clang-format on

# Runs every key script with the programs of bin folder $1 into folder $2.
run_all() {
    local bin="$1" out="$2" line name lang arg keys dir catalogue
    rm -rf "$out"
    mkdir -p "$out"
    catalogue="$out/catalogue.txt"
    write_catalogue "$catalogue"
    for line in "${runs[@]}"; do
        read -r name lang arg keys <<<"$line"
        dir="$out/$name"
        mkdir -p "$dir/shots" "$dir/config"
        local extra=()
        [ "$arg" != - ] && extra+=("$arg")
        [ "$name" = catalogue ] && extra=(--catalogue "$catalogue" "${extra[@]}")
        local env_extra=()
        [ "$name" = fault ] && env_extra+=(VELDANO_FAULT=div)
        # Each run alone: no variable of the caller's, no default catalogue.
        set +e
        env -i PATH="$PATH" LANG=C.UTF-8 XDG_CONFIG_HOME="$dir/config" VELDANO_MAX_VIRTUAL_MS=600000 \
            "${env_extra[@]}" "$bin/veldano" --headless --lang "$lang" --keys "$keys" \
            --snapshot-dir "$dir/shots" --printer "$dir/printer.prn" "${extra[@]}" \
            >"$dir/stdout" 2>"$dir/stderr"
        echo "exit $?" >"$dir/exit"
        set -e
        rmdir "$dir/config"
        # The catalogue's path differs between the two output folders.
        sed -i "s|$out/||g" "$dir/stderr"
    done
    for problem in A D K; do
        env -i PATH="$PATH" LANG=C.UTF-8 "$bin/veldano-table" "$problem" >"$out/table-$problem.txt" 2>&1 || true
    done
    env -i PATH="$PATH" LANG=C.UTF-8 "$bin/veldano-table" --csv J all 8 10 20 >"$out/table-J.csv" 2>&1 || true
    env -i PATH="$PATH" LANG=C.UTF-8 "$bin/veldano-table" --catalogue "$catalogue" Logistic >"$out/table-user.txt" 2>&1 || true
    sed -i "s|$out/||g" "$out/table-user.txt"
}

# What each run ended with and made, for the reader of the report.
summary() {
    local out="$1" dir
    for dir in "$out"/*/; do
        printf '  %-18s %s, %s snapshots\n' "$(basename "$dir")" "$(cat "$dir/exit")" \
            "$(find "$dir/shots" -name '*.txt' | wc -l)"
    done
}

# Compares folders $1 and $2; prints what differs and returns 1 then.
compare_folders() {
    local a="$1" b="$2" differ=0 rel
    while IFS= read -r rel; do
        if [ ! -e "$a/$rel" ]; then
            echo "only in B: $rel"
            differ=1
        elif [ ! -e "$b/$rel" ]; then
            echo "only in A: $rel"
            differ=1
        elif ! cmp -s "$a/$rel" "$b/$rel"; then
            echo "differs: $rel"
            differ=1
            if [ -n "$diff_dir" ] && [[ "$rel" == *.png ]]; then
                mkdir -p "$diff_dir"
                local picture="$diff_dir/${rel//\//_}"
                compare "$a/$rel" "$b/$rel" -compose src -highlight-color red -lowlight-color none \
                    "$picture.mask.png" 2>/dev/null || true
                convert "$b/$rel" "$picture.mask.png" -composite "$picture" 2>/dev/null &&
                    rm -f "$picture.mask.png" && echo "         difference drawn in $picture"
            fi
        fi
    done < <({ (cd "$a" && find . -type f) && (cd "$b" && find . -type f); } | sed 's|^\./||' | sort -u)
    return "$differ"
}

if [ "$folders" -eq 1 ]; then
    [ ${#args[@]} -eq 2 ] || usage
    for i in 0 1; do
        args[i]="$(cd "$caller" && realpath -m "${args[i]}")"
        [ -d "${args[i]}" ] || { echo "compare-revisions.sh: no folder ${args[i]}" >&2; exit 2; }
    done
    if compare_folders "${args[0]}" "${args[1]}"; then
        echo "the same: ${args[0]} and ${args[1]}"
        exit 0
    fi
    exit 1
fi

[ ${#args[@]} -ge 1 ] && [ ${#args[@]} -le 2 ] || usage
rev_a="${args[0]}"
rev_b="${args[1]:-worktree}"
mkdir -p "$work"
echo "building $rev_a"
bin_a="$(build_revision "$rev_a")"
echo "building $rev_b"
bin_b="$(build_revision "$rev_b")"
run_all "$bin_a" "$work/out-A"
run_all "$bin_b" "$work/out-B"
echo "runs of A ($rev_a):"
summary "$work/out-A"
if compare_folders "$work/out-A" "$work/out-B"; then
    echo "the same: $rev_a and $rev_b show and print the same, byte for byte (build-compare/out-A, out-B)"
    exit 0
fi
echo "$rev_a and $rev_b differ (build-compare/out-A, out-B)"
exit 1

#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang (build-fuzz/) and runs them all
# at once for SECONDS each (default 30), from the seed corpus in
# tests/fuzz/corpus. A crash leaves its input in build-fuzz/crashes/NAME/ and
# fails the run; make it a regular test case.
#   bash scripts/fuzz.sh 3600        a long run
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
harnesses=(print_stream help_file key_script catalogue catalogue_run)
jobs="$(nproc)"
[ "$jobs" -gt 6 ] && jobs=6
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 \
    -DCMAKE_CXX_COMPILER=clang++-14 -DVELDANO_FUZZ=ON -DVELDANO_SDL=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" --target "${harnesses[@]/#/fuzz_}"
pids=()
for h in "${harnesses[@]}"; do
    # The seeds stay as they are; what the fuzzer finds grows a copy.
    mkdir -p "build-fuzz/corpus/$h" "build-fuzz/crashes/$h"
    # A run of what a reader accepted starts from the reader's own seeds.
    cp -n "tests/fuzz/corpus/${h%_run}"/* "build-fuzz/corpus/$h"/
    "build-fuzz/bin/fuzz_$h" "build-fuzz/corpus/$h" -max_total_time="$seconds" -timeout=10 \
        -artifact_prefix="build-fuzz/crashes/$h/" -print_final_stats=1 >"build-fuzz/fuzz_$h.log" 2>&1 &
    pids+=($!)
done
failed=0
for i in "${!harnesses[@]}"; do
    h="${harnesses[$i]}"
    if wait "${pids[$i]}"; then
        echo "fuzz $h: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "build-fuzz/fuzz_$h.log" | grep -o '[0-9]*$') runs, no crash"
    else
        echo "fuzz $h: FAILED, see build-fuzz/fuzz_$h.log and build-fuzz/crashes/$h/"
        tail -n 30 "build-fuzz/fuzz_$h.log"
        failed=1
    fi
done
exit "$failed"

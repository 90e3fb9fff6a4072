#!/usr/bin/env bash
# Installs what is missing, checks that every source is formatted, builds
# everything with AddressSanitizer and UndefinedBehaviorSanitizer, passes the
# program's sources through clang-tidy and runs the whole test suite; then
# builds the web site and runs its tests in headless Chromium, and measures
# the web build's numbers against MPFR and a binary128 oracle. Between them
# the fuzzers run for 30 seconds each.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DVELDANO_SANITIZE=ON -DVELDANO_BENCHMARKS=OFF -DVELDANO_WERROR=ON
cmake --build build-test -j"$(nproc)"
# The checks of .clang-tidy over the packages and tools (the tests are left
# out). This clang cannot build std::string at compile time, so constinit,
# which g++ checks, is dropped for it, and so are the warning flags only g++ knows.
run-clang-tidy -p build-test -j "$(nproc)" -quiet -extra-arg=-Dconstinit= -extra-arg=-Wno-unknown-warning-option \
  "$PWD/(platform|printout|numeric|textui|graphics|modes|shell|tools|lang)/" > build-test/clang-tidy.log 2>&1 ||
  { grep -E 'error:|warning:' build-test/clang-tidy.log; echo "clang-tidy found faults (build-test/clang-tidy.log)"; exit 1; }
(cd build-test && ctest --output-on-failure -j"$(nproc)" --timeout 600)
bash scripts/fuzz.sh 30
bash tests/web/run.sh
VELDANO_DESKTOP_BIN=build-test/bin bash tests/webmath/run.sh

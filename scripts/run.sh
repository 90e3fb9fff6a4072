#!/usr/bin/env bash
# Installs what building and running VELDANO needs when it is missing, builds
# the program into build/ (tests off) and starts it; arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVELDANO_TESTS=OFF -DVELDANO_BENCHMARKS=OFF >/dev/null
cmake --build build -j"$(nproc)"
exec ./build/bin/veldano "$@"

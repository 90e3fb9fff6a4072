#!/usr/bin/env bash
# Installs what is missing, builds VELDANO and starts it; arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVELDANO_TESTS=OFF -DVELDANO_BENCHMARKS=OFF >/dev/null
cmake --build build -j"$(nproc)"
exec ./build/bin/veldano "$@"

#!/usr/bin/env bash
# The web build's benchmark: builds the site and the desktop program
# (Release), then measures the page in headless Chromium against the desktop.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/web.sh --build-only
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVELDANO_TESTS=OFF >/dev/null
cmake --build build-bench -j"$(nproc)" --target veldano >/dev/null
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
exec node bench/web/web_bench.mjs build-web/site build-web/bin/veldano-node.js build-bench/bin/veldano

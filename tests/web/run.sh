#!/usr/bin/env bash
# The web tests: builds the web site (scripts/web.sh --build-only), checks the
# web build's own binary128 operators and its plots' pixel map under node, and plays the scenarios in
# headless Chromium against the headless run under node.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/web.sh --build-only
cd tests/web
npm ci --no-audit --no-fund --loglevel=error
# The desktop program of the sanitizer build, where scripts/test.sh made it,
# for the pictures the page must make as the desktop does.
for program in ../../build-test/bin/veldano ../../build/bin/veldano; do
  if [ -z "${VELDANO_NATIVE_PROGRAM:-}" ] && [ -x "$program" ]; then export VELDANO_NATIVE_PROGRAM="$PWD/$program"; fi
done
[ "${1:-}" = --only ] || node binary128_test.mjs ../../build-web/bin/veldano-binary128-test.js
[ "${1:-}" = --only ] || node pixel_test.mjs ../../build-web/bin/veldano-pixel-test.js
exec node web_test.mjs ../../build-web/site ../../build-web/bin/veldano-node.js "$@"

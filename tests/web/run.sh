#!/usr/bin/env bash
# The web tests: builds the web site (scripts/web.sh --build-only) and plays
# the scenarios in headless Chromium against the headless run under node.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/web.sh --build-only
cd tests/web
npm ci --no-audit --no-fund --loglevel=error
exec node web_test.mjs ../../build-web/site ../../build-web/bin/veldano-node.js "$@"

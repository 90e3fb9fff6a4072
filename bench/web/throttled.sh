#!/usr/bin/env bash
# The first visit over a slow school link (1.6 Mbit/s, 150 ms latency, in
# Chromium's network throttling): builds the site and serves it as
# scripts/web.sh does, or measures the server at --url URL (one set up as
# docs/web.md says), and prints the median times to the title screen.
#   --url URL   measure this server's copy of the site instead
#   --runs N    page loads to take the median of (5)
set -euo pipefail
cd "$(dirname "$0")/../.."

url=""
runs=5
while [ $# -gt 0 ]; do
  case "$1" in
    --url) url="${2:?--url needs an address}"; shift 2 ;;
    --runs) runs="${2:?--runs needs a number}"; shift 2 ;;
    *) echo "throttled.sh: unknown option $1 (--url URL, --runs N)" >&2; exit 2 ;;
  esac
done

(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
if [ -z "$url" ]; then
  bash scripts/web.sh --build-only
  port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
  python3 scripts/serve-site.py build-web/site "$port" 2>/dev/null &
  server=$!
  trap 'kill "$server"' EXIT
  url="http://127.0.0.1:$port/"
  for _ in $(seq 50); do
    python3 -c "import urllib.request; urllib.request.urlopen('$url')" 2>/dev/null && break
    sleep 0.1
  done
fi
node bench/web/throttled_load.mjs "$url" "$runs"

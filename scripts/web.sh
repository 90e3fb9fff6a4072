#!/usr/bin/env bash
# Builds VELDANO for the browser into build-web/site/ and serves that folder
# on http://127.0.0.1:8080/ (stop with Ctrl+C), its files compressed where
# the browser takes them. Installs what is missing first.
#   --port N       serve on another port
#   --build-only   build, do not serve
set -euo pipefail
cd "$(dirname "$0")/.."

port=8080
serve=1
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port="${2:?--port needs a number}"; shift 2 ;;
    --port=*) port="${1#--port=}"; shift ;;
    --build-only) serve=0; shift ;;
    *) echo "web.sh: unknown option $1 (--port N, --build-only)" >&2; exit 2 ;;
  esac
done

bash scripts/install-deps.sh web

jobs="$(nproc)"
[ "$jobs" -gt 6 ] && jobs=6

# The font converter runs on this machine while the web build is made.
cmake -S . -B build-web/host -DCMAKE_BUILD_TYPE=Release -DVELDANO_TESTS=OFF -DVELDANO_BENCHMARKS=OFF \
  -DVELDANO_SDL=OFF >/dev/null
cmake --build build-web/host -j"$jobs" --target veldano_font_convert >/dev/null

# This emscripten finds its node modules only here.
export NODE_PATH=/usr/share/nodejs
# Optimised for speed at -O2: emcc's -Os also turns inlining off, which
# costs the redraws a fifth of their time; the site is some 8 % larger.
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DVELDANO_HOST_FONT_CONVERT="$PWD/build-web/host/platform/veldano_font_convert" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node);--no-experimental-fetch" >/dev/null
cmake --build build-web -j"$jobs"

[ "$serve" -eq 1 ] || exit 0
echo "VELDANO: http://127.0.0.1:$port/ (Ctrl+C stops the server)"
# The compressed copies the build made go out where the browser takes them.
exec python3 scripts/serve-site.py build-web/site "$port"

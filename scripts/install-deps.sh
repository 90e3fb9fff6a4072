#!/usr/bin/env bash
# Installs the Debian packages a task needs, only those that are missing:
#   run      building and running the program (scripts/run.sh)
#   web      that, and emscripten and node for the web build (scripts/web.sh)
#   package  that, and the tools of the Debian package (scripts/package.sh)
#   test     everything: the test, lint, fuzzing and browser tool chains too
#            (scripts/test.sh; the default)
set -euo pipefail

task="${1:-test}"

# What the build uses: the compiler, CMake and pkg-config, Python for the
# build's generators, zlib, SDL2 and cairo's headers, the console fonts the
# build converts.
run_packages=(
  build-essential cmake pkg-config python3
  zlib1g-dev libsdl2-dev libcairo2-dev
  console-setup-linux
)
# Brotli: the build writes .br copies of the site where it is there.
web_packages=(emscripten brotli)
package_packages=(dpkg-dev file)
test_packages=(
  clang-format clang-tidy clang-14 libclang-rt-14-dev
  googletest libgtest-dev libbenchmark-dev libpng-dev
  xvfb xdotool imagemagick gettext chromium
  lintian desktop-file-utils appstream groff-base
  libmpfr-dev
)

packages=("${run_packages[@]}")
case "$task" in
  run) ;;
  web) packages+=("${web_packages[@]}") ;;
  package) packages+=("${package_packages[@]}") ;;
  test) packages+=("${web_packages[@]}" "${package_packages[@]}" "${test_packages[@]}") ;;
  *) echo "install-deps.sh: unknown task $task (run, web, package, test)" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# node and npm may come from elsewhere (a node that brings its own npm).
if [ "$task" = web ] || [ "$task" = test ]; then
  command -v node >/dev/null || missing+=(nodejs)
fi
if [ "$task" = test ]; then
  command -v npm >/dev/null || missing+=(npm)
fi
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"

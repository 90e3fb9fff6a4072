#!/usr/bin/env bash
# Renders the icon PNGs from their SVGs (rsvg-convert, Debian librsvg2-bin):
# the small drawing up to 32 pixels, the full one above. Run after changing an SVG.
set -euo pipefail
cd "$(dirname "$0")/../data/icons"
for size in 16 22 24 32 48 64 128 256; do
  svg=veldano.svg
  [ "$size" -le 32 ] && svg=veldano-small.svg
  mkdir -p "${size}x${size}"
  rsvg-convert -w "$size" -h "$size" "$svg" -o "${size}x${size}/veldano.png"
done

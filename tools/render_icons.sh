#!/usr/bin/env bash
# Renders the PNG sizes of the program icons from their SVGs (rsvg-convert, Debian package
# librsvg2-bin). The PNGs are committed, so that a build needs no SVG renderer; run this after
# changing an SVG in dist/icons/.
set -euo pipefail
cd "$(dirname "$0")/../dist/icons"
command -v rsvg-convert >/dev/null || { echo "rsvg-convert missing: apt-get install librsvg2-bin" >&2; exit 1; }
for svg in *.svg; do
  name=${svg%.svg}
  for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "hicolor/${size}x${size}/apps"
    rsvg-convert -w "$size" -h "$size" "$svg" -o "hicolor/${size}x${size}/apps/$name.png"
  done
done

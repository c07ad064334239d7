#!/bin/sh
# Renders the menu icons from the one picture, platform/desktop/icons/scalable/tinymeadow.svg, at
# the sizes desktops look for (hicolor NxN folders). Run it after changing the SVG and commit the
# PNGs: building the game needs no SVG renderer. Needs rsvg-convert (Debian: librsvg2-bin).
set -eu
here="$(cd "$(dirname "$0")/.." && pwd)"
icons="$here/platform/desktop/icons"
command -v rsvg-convert >/dev/null 2>&1 || {
  echo "render-icons: rsvg-convert is missing; install it with: sudo apt-get install librsvg2-bin" >&2
  exit 1
}
for size in 48 64 128 256; do
  mkdir -p "$icons/${size}x${size}"
  rsvg-convert -w "$size" -h "$size" "$icons/scalable/tinymeadow.svg" -o "$icons/${size}x${size}/tinymeadow.png"
done
echo "render-icons: wrote 48, 64, 128 and 256 pixel icons under $icons"

#!/usr/bin/env bash
# Renders the application icon's PNG sizes from its SVG drawings into data/icons/.
# The PNGs are committed, so building needs no SVG renderer; run this after changing
# an SVG (needs rsvg-convert, from librsvg2-bin).
set -euo pipefail
icons="$(cd "$(dirname "$0")/../data/icons" && pwd)"
for size in 16 22 24 32 48 64 128 256; do
  # The small sizes have a drawing of their own on the 16 px grid.
  if [ "$size" -le 24 ]; then src="$icons/sonomarkrix-16.svg"; else src="$icons/sonomarkrix.svg"; fi
  rsvg-convert -w "$size" -h "$size" "$src" -o "$icons/sonomarkrix-$size.png"
done

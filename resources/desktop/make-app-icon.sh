#!/usr/bin/env bash
# Draws the program's application icon (a price tag over a rising price line on a blue tile)
# at 256 px with ImageMagick and scales it to the sizes desktops ask for. The PNGs are kept in
# the tree so a build needs no ImageMagick; run this again after changing the drawing.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

draw() { # size, output
  local s=$1 out=$2
  convert -size 1024x1024 xc:none \
    -fill '#1f5fa8' -stroke '#174a84' -strokewidth 16 -draw "roundrectangle 40,40 984,984 170,170" \
    -fill '#2f78c8' -stroke none -draw "roundrectangle 72,72 952,520 140,140" \
    -fill none -stroke '#ffffff' -strokewidth 60 -draw "stroke-linecap round" -draw "stroke-linejoin round" \
      -draw "line 150,800 380,580" -draw "line 380,580 540,690" -draw "line 540,690 820,380" \
    -fill '#ffffff' -stroke none -draw "polygon 915,275 895,455 735,310" \
    -fill '#f2b632' -stroke '#9a6a12' -strokewidth 20 \
      -draw "polygon 170,180 420,180 560,320 420,460 170,460" \
    -fill '#1f5fa8' -stroke none -draw "circle 250,320 250,282" \
    -filter Lanczos -resize "${s}x${s}" "png32:$out"
}

for s in 16 22 24 32 48 64 128 256; do
  mkdir -p "icons/${s}x${s}"
  draw "$s" "icons/${s}x${s}/bidlark.png"
done
cp icons/32x32/bidlark.png ../icons/app.png

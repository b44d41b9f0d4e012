#!/usr/bin/env bash
# Draws Quenlow's icon (a magnifier over ".*" on a blue tile) in the sizes
# the program ships, and gathers them into the icon group the program
# carries (256 x 256 as PNG, the others at 32 bits per pixel, which is how
# ImageMagick writes an .ico). Needs ImageMagick; the images are committed,
# so this runs only when the artwork changes.
set -euo pipefail
cd "$(dirname "$0")"
convert -size 256x256 xc:none \
    -fill '#1d5fa8' -draw 'roundrectangle 8,8 248,248 40,40' \
    -fill '#3b82d6' -draw 'roundrectangle 8,8 248,140 40,40' \
    -fill '#1d5fa8' -draw 'rectangle 8,100 248,140' \
    -fill white -font DejaVu-Sans-Mono-Bold -pointsize 120 -gravity northwest -annotate +36+8 '.*' \
    -stroke '#ffd54a' -strokewidth 16 -fill none -draw 'circle 164,164 164,206' \
    -stroke '#ffd54a' -strokewidth 22 -draw 'line 195,195 228,228' \
    PNG32:quenlow-256.png
for size in 48 32 24 16; do
    convert quenlow-256.png -resize ${size}x${size} PNG32:quenlow-${size}.png
done
convert quenlow-256.png quenlow-48.png quenlow-32.png quenlow-24.png quenlow-16.png Quenlow.ico

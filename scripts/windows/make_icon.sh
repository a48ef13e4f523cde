#!/usr/bin/env bash
# Draws the program's icon (a tuning dial over a signal meter) and writes it as
# src/main/kovarel.ico with the six sizes of the executable's icon group.
# The .ico is checked in; run this only to redraw it (needs ImageMagick).
set -euo pipefail
cd "$(dirname "$0")/../.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert -size 256x256 xc:none \
    -fill '#1d2733' -draw 'roundrectangle 8,8 247,247 40,40' \
    -fill none -stroke '#f2a33a' -strokewidth 14 -draw 'circle 128,136 128,56' \
    -strokewidth 10 -draw 'line 128,136 178,86' \
    -stroke none -fill '#f2a33a' -draw 'circle 128,136 128,122' \
    -fill '#6fd0ff' -draw 'rectangle 40,206 56,226' -draw 'rectangle 68,196 84,226' \
    -draw 'rectangle 96,186 112,226' \
    -depth 8 "$work/icon.png"
convert "$work/icon.png" -depth 8 -define icon:auto-resize=256,64,48,32,24,16 src/main/kovarel.ico
identify src/main/kovarel.ico

#!/usr/bin/env bash
# Fetches Dear ImGui 1.86 from Debian's own source package into third_party/imgui-src.
# Debian's prebuilt libimgui uses 16-bit characters; we compile the sources ourselves
# with 32-bit characters so emoji above U+FFFF render.
set -euo pipefail
cd "$(dirname "$0")/.."
dest=third_party/imgui-src
if [ -f "$dest/imgui.h" ]; then
    exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash scripts/debian_source.sh imgui "$work/imgui" >/dev/null
grep -q 'IMGUI_VERSION *"1.86' "$work/imgui/imgui.h" || { echo "fetch_imgui: not ImGui 1.86" >&2; exit 1; }
rm -rf "$dest"
mv "$work/imgui" "$dest"
echo "fetch_imgui: ImGui $(grep -o 'IMGUI_VERSION *"[^"]*"' "$dest/imgui.h") in $dest"

#!/usr/bin/env bash
# Fetches Dear ImGui 1.86 from Debian's own source package into third_party/imgui-src,
# through a private apt configuration so the system's apt sources stay untouched.
# Debian's prebuilt libimgui uses 16-bit characters; we compile the sources ourselves
# with 32-bit characters so emoji above U+FFFF render.
set -euo pipefail
cd "$(dirname "$0")/.."
dest=third_party/imgui-src
if [ -f "$dest/imgui.h" ]; then
    exit 0
fi
apt_dir=$(pwd)/third_party/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/sources"
cat >"$apt_dir/sources/src.sources" <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/sources"
      -o "Dir::State::Lists=$apt_dir/lists")
apt-get "${opts[@]}" update -q >/dev/null
work=$(mktemp -d)
(cd "$work" && apt-get "${opts[@]}" source --download-only imgui >/dev/null)
dsc=$(ls "$work"/imgui_*.dsc | head -n 1)
dpkg-source --no-check -x "$dsc" "$work/imgui" >/dev/null
grep -q 'IMGUI_VERSION *"1.86' "$work/imgui/imgui.h" || { echo "fetch_imgui: not ImGui 1.86" >&2; exit 1; }
rm -rf "$dest"
mv "$work/imgui" "$dest"
rm -rf "$work"
echo "fetch_imgui: ImGui $(grep -o 'IMGUI_VERSION *"[^"]*"' "$dest/imgui.h") in $dest"

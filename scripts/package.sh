#!/usr/bin/env bash
# Builds the Debian package out/linux/kovarel_<version>_<arch>.deb from the release build
# (build/, or the folder given): the console and kovarel-sim in /usr/bin, the menu entry, the
# icon in the hicolor theme at every size the Windows icon holds, the AppStream metainfo and
# the licences, with Depends computed by dpkg-shlibdeps. An existing build is reused.
# Usage: package.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=$(realpath -m "${1:-build}")
start=$SECONDS
app_id=org.kovarel.Kovarel

version=$(sed -n 's/^project(kovarel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
# The release date is the last commit's, so that the same tree gives the same metainfo.
release_date=$(git log -1 --format=%cs 2>/dev/null || date -u +%F)

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target kovarel kovarel-sim

stage=$build/deb-stage
rm -rf "$stage"
install -d "$stage/DEBIAN" "$stage/usr/bin" "$stage/usr/share/applications" \
    "$stage/usr/share/metainfo" "$stage/usr/share/doc/kovarel"
install -m 0755 "$build/src/main/kovarel" "$build/tools/kovarel-sim" "$stage/usr/bin/"
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$stage/usr/bin/"*
install -m 0644 "packaging/linux/$app_id.desktop" "$stage/usr/share/applications/"
sed -e "s/@VERSION@/$version/" -e "s/@DATE@/$release_date/" \
    "packaging/linux/$app_id.metainfo.xml.in" >"$stage/usr/share/metainfo/$app_id.metainfo.xml"
chmod 0644 "$stage/usr/share/metainfo/$app_id.metainfo.xml"

# One PNG per image of the Windows icon, each in its size's folder.
icons=$(mktemp -d)
trap 'rm -rf "$icons"' EXIT
icotool --extract --output="$icons" src/main/kovarel.ico
for png in "$icons"/*.png; do
    size=$(file -b "$png" | sed -n 's/.*, \([0-9]*\) x \([0-9]*\),.*/\1x\2/p')
    [ -n "$size" ] || { echo "package: cannot read the size of $png" >&2; exit 1; }
    install -D -m 0644 "$png" "$stage/usr/share/icons/hicolor/$size/apps/kovarel.png"
done

{
    cat packaging/linux/copyright
    echo
    echo "License: Expat"
    sed 's/^$/./; s/^/ /' third_party/imgui-src/LICENSE.txt
} >"$stage/usr/share/doc/kovarel/copyright"
chmod 0644 "$stage/usr/share/doc/kovarel/copyright"

# dpkg-shlibdeps reads the package list of a source tree: a minimal one, out of the stage.
shlib_tree=$(mktemp -d)
trap 'rm -rf "$icons" "$shlib_tree"' EXIT
mkdir -p "$shlib_tree/debian"
printf 'Source: kovarel\n\nPackage: kovarel\nArchitecture: any\n' >"$shlib_tree/debian/control"
depends=$(cd "$shlib_tree" && dpkg-shlibdeps -O "$stage/usr/bin/kovarel" "$stage/usr/bin/kovarel-sim" |
    sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "package: dpkg-shlibdeps found no dependency" >&2; exit 1; }
# SDL opens OpenGL at run time, and fontconfig must find the console's text face.
depends="$depends, libgl1, fonts-dejavu-core"

installed_kib=$(du -sk --exclude=DEBIAN "$stage" | cut -f1)
cat >"$stage/DEBIAN/control" <<CONTROL
Package: kovarel
Version: $version
Architecture: $arch
Maintainer: Kovarel developers <kovarel@localhost>
Installed-Size: $installed_kib
Depends: $depends
Recommends: fonts-noto-color-emoji, fonts-symbola, zenity
Section: hamradio
Priority: optional
Description: control console for Icom transceivers (CI-V)
 Kovarel drives an Icom IC-7300, IC-705, IC-9700, IC-7100 or IC-7610 over CI-V on its USB
 serial port: both VFOs and the modes, reception and transmit metering, the spectrum scope
 and its waterfall, memories and the EiBi schedule in SQLite, a call launcher, and a
 Hamlib-compatible network CAT server or a serial CAT bridge for other programs.
 .
 kovarel-sim, a simulated transceiver on a pseudo-terminal, comes with it.
CONTROL

mkdir -p out/linux
deb=out/linux/kovarel_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
printf '=== package: %s (%s KiB) in %ds\n' "$deb" $(($(stat -c %s "$deb") / 1024)) $((SECONDS - start))

#!/usr/bin/env bash
# build_installer.sh [OUT_DIR]: packs build-win/kovarel.exe, the MP3 decoder's DLL and the
# licences of what it links into OUT_DIR/setup_kovarel_v<version>.exe (default out/windows)
# with NSIS.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
win=$root/build-win
out=$(mkdir -p "${1:-out/windows}" && realpath "${1:-out/windows}")
start=$SECONDS
version=$(sed -n 's/^project(kovarel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
stage=$win/stage
rm -rf "$stage"
mkdir -p "$stage/licenses"
cp "$win/kovarel.exe" "$win/libmpg123-0.dll" src/main/kovarel.ico "$stage/"
cp "$win/licenses/"*.txt "$stage/licenses/"
# One text for the installer's licence page (UTF-8 with its byte-order mark, as NSIS wants).
combined="$stage/licenses/Kovarel third-party licences.txt"
{
    printf '\xef\xbb\xbf'
    echo "Kovarel $version contient les bibliothèques suivantes / includes the following libraries:"
    for f in "$stage/licenses/"*.txt; do
        [ "$f" = "$combined" ] && continue
        printf '\r\n==== %s ====\r\n\r\n' "$(basename "$f" .txt)"
        sed 's/$/\r/' "$f"
    done
} >"$combined.tmp"
mv "$combined.tmp" "$combined"
setup=$out/setup_kovarel_v$version.exe
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$setup" packaging/windows/kovarel.nsi
printf '=== installer: %s (%s KiB) in %ds\n' "$(basename "$setup")" $(($(stat -c %s "$setup") / 1024)) \
    $((SECONDS - start))

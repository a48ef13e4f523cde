#!/usr/bin/env bash
# Cross-builds kovarel.exe (GUI subsystem, icon and version record, no DLL beyond Windows' own
# but libmpg123's, which is LGPL and ships beside it) into build-win/app against the libraries
# of scripts/windows/build_deps.sh.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
win=$root/build-win
start=$SECONDS
bash scripts/fetch_imgui.sh
cmake -S . -B "$win/app" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DKOVAREL_WIN_PREFIX="$win/prefix" -DCMAKE_BUILD_TYPE=Release \
    -DKOVAREL_TESTS=OFF -DKOVAREL_BENCH=OFF >"$win/app-configure.log" 2>&1 ||
    { tail -n 60 "$win/app-configure.log"; exit 1; }
nice cmake --build "$win/app" --target kovarel kovarel-port-check -j"$(nproc)"
exe=$win/app/src/main/kovarel.exe
x86_64-w64-mingw32-strip -o "$win/kovarel.exe" "$exe"
x86_64-w64-mingw32-strip -o "$win/kovarel-port-check.exe" "$win/app/tools/kovarel-port-check.exe"
x86_64-w64-mingw32-strip -o "$win/libmpg123-0.dll" "$win/prefix/bin/libmpg123-0.dll"

# Every DLL the program imports must be one that Windows itself provides, or the MP3 decoder
# shipped beside it.
imports=$(x86_64-w64-mingw32-objdump -p "$win/kovarel.exe" | awk '/DLL Name:/{print tolower($3)}' | sort -u)
allowed='^(libmpg123-0|advapi32|bcrypt|comdlg32|crypt32|gdi32|imm32|kernel32|msvcrt|ole32|oleaut32|opengl32|setupapi|shell32|shlwapi|user32|version|winmm|ws2_32|iphlpapi|normaliz|secur32|wldap32|dwmapi|uxtheme|hid|cfgmgr32|api-ms-win-[a-z0-9-]+)\.dll$'
unexpected=$(grep -Ev "$allowed" <<<"$imports" || true)
if [ -n "$unexpected" ]; then
    echo "build_app: kovarel.exe needs DLLs that Windows does not provide: $unexpected" >&2
    exit 1
fi
x86_64-w64-mingw32-objdump -f "$win/kovarel.exe" | grep -q 'pei-x86-64' ||
    { echo "build_app: not a 64-bit Windows executable" >&2; exit 1; }
subsystem=$(x86_64-w64-mingw32-objdump -p "$win/kovarel.exe" | awk '/^Subsystem/{print $2}')
[ "$subsystem" = 00000002 ] || { echo "build_app: subsystem $subsystem, not GUI (2)" >&2; exit 1; }

# Licences of what is linked in, for the installer.
mkdir -p "$win/licenses"
cp "$win/prefix/licenses/"*.txt "$win/licenses/"
cp third_party/imgui-src/LICENSE.txt "$win/licenses/Dear ImGui.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$win/licenses/mingw-w64 runtime.txt"
printf '=== app: kovarel.exe (%s KiB, imports: %s) in %ds\n' "$(($(stat -c %s "$win/kovarel.exe") / 1024))" \
    "$(tr '\n' ' ' <<<"$imports")" $((SECONDS - start))

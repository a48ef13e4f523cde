#!/usr/bin/env bash
# The Debian package as a user gets it: built from the release build by scripts/package.sh,
# installed with apt-get, its menu entry and metainfo validated, the installed console started
# once under Xvfb as the menu starts it (a first run in an empty home: the data folder and the
# 23 memories are created, alt+F4 ends it with status 0), then removed.
# Needs root (or sudo) for apt-get. Usage: install_test.sh [build folder]
set -u
cd "$(dirname "$0")/../.."
root=$(pwd)
build=${1:-build}
source tests/e2e/x_session.sh

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
apt_get() { DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -q "$@"; }
app_id=org.kovarel.Kovarel
WORK=$(mktemp -d)
installed=no
trap 'kill "${CONSOLE_PID:-}" 2>/dev/null; x_session_stop
      [ "$installed" = yes ] && apt_get remove -y kovarel >/dev/null
      [ "$failures" -eq 0 ] && rm -rf "$WORK" || echo "kept $WORK"' EXIT

bash scripts/package.sh "$build" || { echo "FAIL package.sh"; exit 1; }
version=$(sed -n 's/^project(kovarel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb=out/linux/kovarel_${version}_$(dpkg --print-architecture).deb
check "package: built" "$([ -f "$deb" ] && echo yes)" "yes"

# What the package holds: the two programs, the menu entry, the metainfo, the licences, and the
# icon at every size of the Windows icon.
contents=$(dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|')
for path in /usr/bin/kovarel /usr/bin/kovarel-sim /usr/share/applications/$app_id.desktop \
    /usr/share/metainfo/$app_id.metainfo.xml /usr/share/doc/kovarel/copyright; do
    check "package: holds $path" "$(echo "$contents" | grep -cx "$path")" "1"
done
for size in $(icotool -l src/main/kovarel.ico | sed -n 's/.*--width=\([0-9]*\) --height=\([0-9]*\).*/\1x\2/p'); do
    check "package: icon $size" \
        "$(echo "$contents" | grep -cx "/usr/share/icons/hicolor/$size/apps/kovarel.png")" "1"
done
depends=$(dpkg-deb --field "$deb" Depends)
check "package: Depends names SDL2, SQLite and libcurl" \
    "$(echo "$depends" | grep -o 'libsdl2-2.0-0\|libsqlite3-0\|libcurl4' | sort -u | tr '\n' ' ')" \
    "libcurl4 libsdl2-2.0-0 libsqlite3-0 "

apt_get install -y --no-install-recommends "./$deb" >"$WORK/apt.log" 2>&1 && installed=yes
check "apt-get install" "$installed" "yes"
[ "$installed" = yes ] || { tail -20 "$WORK/apt.log"; exit 1; }
check "installed: desktop-file-validate" \
    "$(desktop-file-validate /usr/share/applications/$app_id.desktop 2>&1)" ""
check "installed: appstreamcli validate" \
    "$(appstreamcli validate --no-net /usr/share/metainfo/$app_id.metainfo.xml >"$WORK/as.log" 2>&1 && echo valid)" "valid"
check "installed: kovarel --version" "$(/usr/bin/kovarel --version)" "kovarel $version"

# Started as the menu starts it: the desktop entry's command, from a folder that is not the
# data folder, in a home of its own.
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/$app_id.desktop)
read -r -a command <<<"$exec_line"
check "menu entry: runs /usr/bin/kovarel" "$(command -v "${command[0]}")" "/usr/bin/kovarel"
mkdir -p "$WORK/home" "$WORK/elsewhere"
x_session_start
(cd "$WORK/elsewhere" && exec env HOME="$WORK/home" XDG_DATA_HOME="$WORK/home/data" \
    XDG_CACHE_HOME="$WORK/home/cache" "${command[@]}" >"$WORK/console.out" 2>"$WORK/console.err") &
CONSOLE_PID=$!
BAR_WINDOW=$(wait_window "$CONSOLE_PID" "Kovarel - V$version" 30)
check "installed console: main window shown" "$([ -n "$BAR_WINDOW" ] && echo shown)" "shown"
db="$WORK/home/data/kovarel/memories.db"
for _ in $(seq 200); do
    [ "$(sqlite3 "$db" 'SELECT COUNT(*) FROM memories' 2>/dev/null)" = 23 ] && break
    sleep 0.1
done
check "first run: the data folder holds the 23 memories" \
    "$(sqlite3 "$db" 'SELECT COUNT(*) FROM memories' 2>&1)" "23"
close_and_wait "$CONSOLE_PID" "$BAR_WINDOW" 30
check "installed console: exit status on alt+F4" "$EXIT_STATUS" "0"
check "installed console: nothing written where it was started" "$(ls -A "$WORK/elsewhere")" ""

apt_get remove -y kovarel >"$WORK/apt-remove.log" 2>&1 && installed=no
check "apt-get remove" "$installed" "no"
check "removed: /usr/bin/kovarel is gone" "$([ -e /usr/bin/kovarel ] && echo present)" ""

echo "$failures failure(s)"
[ "$failures" -eq 0 ]

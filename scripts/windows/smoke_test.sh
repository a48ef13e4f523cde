#!/usr/bin/env bash
# smoke_test.sh [KOVAREL_EXE] [OUT_DIR] [KOVAREL_SIM] [INSTALLER]
# Runs the Windows console under Wine on a private X display (Xvfb + openbox + Mesa); first
# --version and --help, which answer without a window; then:
#   1. the executable carries its icon group and version record;
#   2. started in an empty folder, the main window "Kovarel - V<version>" and the three
#      first-run windows (VFO, reception, bands) appear, drawn with SDL's software renderer,
#      which the console chooses since Wine's GL is Mesa's CPU rasterizer;
#   3. the simulated transceiver's pty, mapped to COM7 in Wine's registry, answers the Windows
#      serial layer (kovarel-port-check.exe beside KOVAREL_EXE) and is listed among the ports;
#   4. closing the main window ends the process with status 0 and leaves memories.db with the
#      23 seed memories and the settings, whose port is the first one Windows lists;
#   5. a second start with port COM7, forced onto OpenGL, a click on the bar's rightmost button
#      turns the link lamp from red to green and the simulator's log shows the 30-command state
#      push; then the call launcher's loop, started with a click, keys the radio with data mode
#      and plays slot 01's MP3 through libmpg123-0.dll and SDL's disk audio driver, and its stop
#      ends with PTT off, data off;
#   6. a third start forced onto the software renderer (KOVAREL_RENDERER=software) draws the
#      main window and the reception window (neither one flat colour), and the bar's
#      "Menu Principal" matches the same label drawn with OpenGL by the second start;
#   7. given the installer, a silent install puts the program, its licences, the uninstaller
#      and a Start-menu shortcut that starts in the per-user data folder; a silent uninstall
#      removes the program and keeps the data folder.
# Screenshots and logs go to OUT_DIR (default out/windows). Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
exe=$(realpath "${1:-build-win/kovarel.exe}")
out=$(mkdir -p "${2:-out/windows}" && realpath "${2:-out/windows}")
sim=${3:-}
installer=${4:+$(realpath "$4")}
start=$SECONDS
version=$(sed -n 's/^project(kovarel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
main_title="Kovarel - V$version"
first_run_titles=("🎛 Double VFO & Modes" "📊 Réception & Métrologie" "📋 Bandes, Mémoires & Base EiBi")

step() { printf '=== smoke: %s (%ds)\n' "$1" $((SECONDS - start)); }
fail() {
    echo "smoke: FAIL $*" >&2
    [ -n "${DISPLAY:-}" ] && import -window root "$out/failure.png" 2>/dev/null || true
    exit 1
}

tmp=$(mktemp -d)
pids=()
cleanup() {
    if [ -n "${WINEPREFIX:-}" ]; then wineserver -k 2>/dev/null || true; fi
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

# The simulated transceiver is a Linux program: build it natively unless one is given.
if [ -z "$sim" ]; then
    step "building the simulated transceiver"
    cmake -S . -B build-win/native -DCMAKE_BUILD_TYPE=Release -DKOVAREL_GUI=OFF -DKOVAREL_TESTS=OFF \
        -DKOVAREL_BENCH=OFF >"$out/native-configure.log" 2>&1 || { tail -n 30 "$out/native-configure.log"; exit 1; }
    nice cmake --build build-win/native --target kovarel-sim -j"$(nproc)" >"$out/native-build.log" 2>&1 ||
        { tail -n 30 "$out/native-build.log"; exit 1; }
    sim=build-win/native/tools/kovarel-sim
fi
sim=$(realpath "$sim")

step "resources of $(basename "$exe")"
python3 scripts/windows/check_resources.py "$exe" "$version" || fail "resources"

step "display"
exec 5>"$tmp/display"
Xvfb -displayfd 5 -screen 0 1600x1000x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
pids+=($!)
exec 5>&-
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$tmp/display")"
openbox --sm-disable >"$out/openbox.log" 2>&1 &
pids+=($!)

step "wine prefix"
export WINEPREFIX=$tmp/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
wine wineboot --init >"$out/wineboot.log" 2>&1 || fail "wineboot"
wineserver -w

step "command line: --version and --help answer without a window"
version_status=0
wine "$exe" --version >"$tmp/version.txt" 2>"$out/version.err" || version_status=$?
[ "$version_status" -eq 0 ] || fail "--version ended with status $version_status"
[ "$(tr -d '\r' <"$tmp/version.txt")" = "kovarel $version" ] ||
    fail "--version printed '$(cat "$tmp/version.txt")'"
wine "$exe" --help >"$tmp/help.txt" 2>"$out/help.err" || fail "--help ended with an error"
grep -q -- "--user-data-folder" "$tmp/help.txt" || fail "--help does not list --user-data-folder"

step "simulated transceiver on COM7"
"$sim" --link "$tmp/radio" --log "$out/sim.log" >"$out/sim.stdout" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -e "$tmp/radio" ] && break; sleep 0.1; done
pty=$(readlink -f "$tmp/radio") || true
[ -c "$pty" ] || fail "kovarel-sim made no pty"
wine reg add 'HKLM\Software\Wine\Ports' /v COM7 /d "$pty" /f >/dev/null 2>&1 || fail "wine reg add COM7"
wineserver -k
wineserver -w
port_check=$(dirname "$exe")/kovarel-port-check.exe
wine "$port_check" COM7 >"$out/port-check.log" 2>&1 || fail "serial layer on COM7: $(tr '\n' ' ' <"$out/port-check.log")"
grep -q ' RX FE FE 94 E0 03 FD' "$out/sim.log" || fail "the simulator's log shows no frequency query"
echo "smoke: COM7: $(tr -d '\r' <"$out/port-check.log" | tr '\n' ' ')"
ports=$(tr -d '\r' <"$out/port-check.log" | sed -n 's/^ports: *//p')
grep -qw COM7 <<<"$ports" || fail "COM7 is not among the ports Windows lists: $ports"
first_port=${ports%% *} # what the console must choose on first run

# Closes the main window as the operator would and checks the exit status.
close_console() {
    step "closing the main window"
    xdotool windowactivate --sync "$main_window" 2>/dev/null || xdotool windowfocus --sync "$main_window"
    sleep 0.5
    xdotool key --clearmodifiers alt+F4
    local status=
    for _ in $(seq 60); do
        if ! kill -0 "$app" 2>/dev/null; then
            wait "$app" && status=0 || status=$?
            break
        fi
        sleep 0.5
    done
    [ -n "$status" ] || { import -window root "$out/close.png"; fail "kovarel.exe still running 30 s after closing"; }
    [ "$status" = 0 ] || fail "kovarel.exe exit status $status: $(tail -n 5 "$out/kovarel.stderr")"
}

# The dominant colour of the main bar's link lamp: red, green or none.
lamp_colour() {
    import -window "$main_window" -crop 300x1+120+19 +repage -depth 8 txt:- 2>/dev/null |
        awk -F'[(),]' 'NR > 1 { r = $3 + 0; g = $4 + 0; b = $5 + 0
            if (r > 150 && g < 90 && b < 90) red++; if (g > 120 && r < 100 && b < 120) green++ }
            END { print (green > 2 ? "green" : (red > 2 ? "red" : "none")) }'
}

# The renderer a start drew with, as its start-up trace (KOVAREL_STARTUP_TRACE=1) tells it.
renderer_chosen() { # renderer_chosen STDERR_FILE
    tr -d '\r' <"$1" | sed -n 's/.*renderer chosen: \([a-z]*\).*/\1/p' | tail -n 1
}
export KOVAREL_STARTUP_TRACE=1

step "first start in an empty folder"
run=$out/run
rm -rf "$run"
mkdir -p "$run"
(cd "$run" && exec wine "$exe" >"$out/kovarel.stdout" 2>"$out/kovarel.stderr") &
app=$!
pids+=($app)

# Wine names every window's class after the executable; titles are read as UTF-8.
window_titles() {
    local id
    for id in $(xdotool search --onlyvisible --classname '^kovarel\.exe$' 2>/dev/null); do
        printf '%s\t%s\n' "$id" "$(xdotool getwindowname "$id" 2>/dev/null)"
    done
}
wanted=("$main_title" "${first_run_titles[@]}")
missing=("${wanted[@]}")
for _ in $(seq 120); do
    kill -0 "$app" 2>/dev/null || fail "kovarel.exe ended early: $(tail -n 5 "$out/kovarel.stderr")"
    titles=$(window_titles)
    missing=()
    for title in "${wanted[@]}"; do
        grep -qxF "$title" <(cut -f2- <<<"$titles") || missing+=("$title")
    done
    ((${#missing[@]} == 0)) && break
    sleep 0.5
done
printf '%s\n' "$titles" >"$out/windows.txt"
((${#missing[@]} == 0)) || fail "windows missing: ${missing[*]} (found: $(cut -f2- <<<"$titles" | tr '\n' '|'))"
echo "smoke: windows: $(cut -f2- <<<"$titles" | tr '\n' '|')"
main_window=$(awk -F'\t' -v t="$main_title" '$2 == t {print $1; exit}' <<<"$titles")
sleep 2 # a few frames so every window has drawn
import -window root "$out/01-first-run.png"
renderer=$(renderer_chosen "$out/kovarel.stderr")
echo "smoke: first start drawn with the $renderer renderer"
[ "$renderer" = software ] || fail "first start drawn with '$renderer', expected software (Wine's GL is llvmpipe)"

close_console

step "memories.db"
db=$run/memories.db
[ -f "$db" ] || fail "no memories.db in the working folder"
memories=$(sqlite3 "$db" 'SELECT count(*) FROM memories')
settings=$(sqlite3 "$db" 'SELECT count(*) FROM settings')
port=$(sqlite3 "$db" "SELECT value FROM settings WHERE key = 'port_name'")
echo "smoke: memories.db: $memories memories, $settings settings, port_name=$port"
[ "$memories" = 23 ] || fail "$memories memories, expected the 23 seed memories"
[ "$settings" -gt 0 ] || fail "no settings saved"
[ "$port" = "$first_port" ] || fail "port_name '$port', expected the first port listed, $first_port"
[ -f "$run/info.txt" ] || fail "no info.txt written"

step "second start, connecting on COM7"
# The operator's port choice, as the configuration window stores it; the call launcher open
# with a 2 s tone in slot 01 (made with lame), 3 s keyed, 2 s listening.
sqlite3 "$db" "UPDATE settings SET value = 'COM7' WHERE key = 'port_name'"
python3 - "$run/tone.wav" <<'PY'
import math, struct, sys, wave
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(22050)
    w.writeframes(b"".join(struct.pack("<h", int(8000 * math.sin(2 * math.pi * 600 * i / 22050)))
                           for i in range(2 * 22050)))
PY
lame --quiet "$run/tone.wav" "$run/call.mp3" || fail "lame made no MP3"
sqlite3 "$db" "INSERT OR REPLACE INTO settings VALUES ('show_keyer_window', '1'),
    ('keyer_window_width', '760'), ('keyer_window_height', '470'), ('keyer_mp3path_0', 'call.mp3'),
    ('keyer_duration_0', '3'), ('keyer_interval_0', '2'), ('keyer_datamode_0', '1')"
(cd "$run" && KOVAREL_RENDERER=gl SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=played.raw exec wine "$exe" \
    >"$out/kovarel-2.stdout" 2>"$out/kovarel-2.stderr") &
app=$!
pids+=($app)
main_window=
for _ in $(seq 120); do
    main_window=$(window_titles | awk -F'\t' -v t="$main_title" '$2 == t {print $1; exit}')
    [ -n "$main_window" ] && break
    sleep 0.5
done
[ -n "$main_window" ] || fail "main window missing on the second start"
sleep 2
lamp=$(lamp_colour)
[ "$lamp" = red ] || fail "link lamp '$lamp' before connecting, expected red"
rx_before=$(grep -c ' RX ' "$out/sim.log" || true)
xdotool mousemove --window "$main_window" 880 19 click 1 # the bar's rightmost button
for _ in $(seq 40); do [ "$(lamp_colour)" = green ] && break; sleep 0.5; done
# The push goes out at one command per 20 ms; give it up to 10 s, then 1 s more for strays.
pushed_so_far() {
    tail -n +"$((rx_before + 1))" "$out/sim.log" | grep ' RX ' >"$out/sim-after-connect.log" || true
    python3 scripts/windows/count_state_push.py "$out/sim-after-connect.log" 2>"$out/state-push.txt"
}
for _ in $(seq 20); do [ "$(pushed_so_far)" -ge 30 ] && break; sleep 0.5; done
sleep 1
import -window root "$out/02-connected.png"
lamp=$(lamp_colour)
pushed=$(pushed_so_far)
echo "smoke: link lamp $lamp; $pushed setting commands pushed to the simulator"
[ "$lamp" = green ] || fail "link lamp '$lamp' after connecting, expected green"
[ "$pushed" = 30 ] || fail "$pushed setting commands after coming on line, expected the 30-command state push"
renderer=$(renderer_chosen "$out/kovarel-2.stderr")
[ "$renderer" = gl ] || fail "second start drawn with '$renderer', expected gl (KOVAREL_RENDERER=gl)"
import -window "$main_window" "$out/02-main-window-gl.png"

step "call launcher: one call of slot 01"
keyer_window=$(window_titles | awk -F'\t' '$2 == "🎙 Lanceur d'"'"'Appel / Balise" {print $1; exit}')
[ -n "$keyer_window" ] || fail "call launcher window missing"
rx_before=$(grep -c ' RX ' "$out/sim.log" || true) # the loop's frames come after this
# The loop button: 160 x 32 points at (190, 323) in the window, brought above the others.
xdotool windowactivate --sync "$keyer_window" 2>/dev/null || xdotool windowfocus --sync "$keyer_window"
sleep 0.5
xdotool mousemove --window "$keyer_window" 270 339 click 1
sleep 2
import -window root "$out/03-call-launcher.png"
xdotool mousemove --window "$keyer_window" 271 339 click 1
sleep 1.5
tail -n +"$((rx_before + 1))" "$out/sim.log" | awk '$2 == "RX" {s = ""; for (i = 7; i < NF; i++) s = s (s == "" ? "" : " ") $i; print s}' |
    grep -xE '1C 00 0[01]|1A 06 0[01] 0[0-9]' | sed -n '/^1A 06 01 01$/,$p' >"$out/call-launcher-frames.txt" || true
frames=$(paste -sd'|' "$out/call-launcher-frames.txt")
echo "smoke: call launcher frames: $frames"
[ "$frames" = "1A 06 01 01|1C 00 01|1C 00 00|1A 06 00 00" ] ||
    fail "call launcher frames '$frames', expected data on, PTT on, PTT off, data off"
played=$(od -An -v -tx1 "$run/played.raw" 2>/dev/null | tr ' ' '\n' | grep -cv '^00$\|^$' || true)
echo "smoke: call launcher: $played non-silent bytes played"
[ "${played:-0}" -gt 10000 ] || fail "the MP3 was not played ($played non-silent bytes)"
close_console

step "third start, on the software renderer"
(cd "$run" && KOVAREL_RENDERER=software exec wine "$exe" >"$out/kovarel-3.stdout" 2>"$out/kovarel-3.stderr") &
app=$!
pids+=($app)
reception_title=${first_run_titles[1]}
main_window=
reception_window=
for _ in $(seq 120); do
    kill -0 "$app" 2>/dev/null || fail "kovarel.exe ended early: $(tail -n 5 "$out/kovarel-3.stderr")"
    titles=$(window_titles)
    main_window=$(awk -F'\t' -v t="$main_title" '$2 == t {print $1; exit}' <<<"$titles")
    reception_window=$(awk -F'\t' -v t="$reception_title" '$2 == t {print $1; exit}' <<<"$titles")
    [ -n "$main_window" ] && [ -n "$reception_window" ] && break
    sleep 0.5
done
[ -n "$main_window" ] && [ -n "$reception_window" ] || fail "main or reception window missing on the software renderer"
sleep 2
import -window root "$out/04-software-renderer.png"
import -window "$main_window" "$out/04-main-window-software.png"
import -window "$reception_window" "$out/04-reception-software.png"
renderer=$(renderer_chosen "$out/kovarel-3.stderr")
echo "smoke: third start drawn with the $renderer renderer"
[ "$renderer" = software ] || fail "third start drawn with '$renderer', expected software (KOVAREL_RENDERER=software)"
# The share of a picture's pixels in its most common colour: 1 for a window that drew nothing.
flat_share() {
    convert "$1" -format %c histogram:info:- |
        awk '{ n = $1 + 0; total += n; if (n > top) top = n } END { printf "%.3f", total ? top / total : 1 }'
}
for picture in main-window reception; do
    share=$(flat_share "$out/04-$picture-software.png")
    echo "smoke: software renderer, $picture: $share of its pixels in one colour"
    awk -v s="$share" 'BEGIN { exit !(s < 0.98) }' || fail "the $picture drew nothing on the software renderer ($share in one colour)"
done
# The bar's first button, "📂 Menu Principal" (Wine has no emoji font: a fallback glyph stands
# for the 📂): the words as OpenGL drew them on the second start are looked for in the software
# renderer's picture of the main window. Both are blurred by a pixel first, since GL filters the
# glyphs and SDL's software renderer does not, and the search spans the bar's left end, since the
# two may place a glyph a pixel apart. Measured: 0.997 for the label (0.89 while the buttons shrank
# 13 px glyphs to 11), 0.51 with the label painted over, 0 for a flat picture.
label_box=84x12+35+13
convert "$out/02-main-window-gl.png" -crop "$label_box" +repage -colorspace Gray "$out/menu-label-gl.png"
share=$(flat_share "$out/menu-label-gl.png")
awk -v s="$share" 'BEGIN { exit !(s < 0.9) }' || fail "no label at $label_box on the OpenGL picture ($share in one colour)"
convert "$out/menu-label-gl.png" -blur 0x1 "$tmp/label.png"
convert "$out/04-main-window-software.png" -crop 200x45+0+0 +repage -colorspace Gray -blur 0x1 "$tmp/bar.png"
match=$(compare -dissimilarity-threshold 1 -metric NCC -subimage-search "$tmp/bar.png" "$tmp/label.png" null: 2>&1 || true)
correlation=${match%% *}
echo "smoke: \"Menu Principal\" found on the software renderer's bar: correlation $match"
awk -v c="$correlation" 'BEGIN { exit !(c + 0 >= 0.75) }' ||
    fail "\"Menu Principal\" is not on the software renderer's bar (best correlation $match)"
close_console

if [ -n "$installer" ]; then
    step "installer $(basename "$installer")"
    wine "$installer" /S >"$out/installer.log" 2>&1 || fail "silent install"
    wineserver -w
    local_app_data=$(wine cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')
    unix_path() { winepath -u "$1" 2>/dev/null; }
    program=$(unix_path "$local_app_data\\Programs\\Kovarel")
    data=$(unix_path "$local_app_data\\Kovarel")
    shortcut=$(unix_path "$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')\\Microsoft\\Windows\\Start Menu\\Programs\\Kovarel.lnk")
    for f in kovarel.exe libmpg123-0.dll uninstall.exe "licenses/SDL2.txt" "licenses/curl.txt" \
        "licenses/FreeType.txt" "licenses/SQLite.txt" "licenses/libmpg123.txt" "licenses/Dear ImGui.txt"; do
        [ -f "$program/$f" ] || fail "installer did not install $f in $program"
    done
    cmp -s "$program/kovarel.exe" "$exe" || fail "installed kovarel.exe differs from the one built"
    [ -d "$data" ] || fail "installer made no data folder $data"
    [ -f "$shortcut" ] || fail "no Start-menu shortcut $shortcut"
    # A shortcut stores its working folder as text; it must be the data folder.
    python3 - "$shortcut" "$local_app_data\\Kovarel" <<'PY' || fail "shortcut does not start in the data folder"
import sys
raw = open(sys.argv[1], "rb").read()
folder = sys.argv[2]
sys.exit(0 if folder.encode("utf-16-le") in raw or folder.encode("latin-1") in raw else 1)
PY
    touch "$data/memories.db"
    wine "$program/uninstall.exe" /S >>"$out/installer.log" 2>&1 || fail "silent uninstall"
    wineserver -w
    for _ in $(seq 40); do [ -e "$program/kovarel.exe" ] || break; sleep 0.5; done
    [ ! -e "$program/kovarel.exe" ] || fail "uninstaller left kovarel.exe"
    [ ! -e "$program/libmpg123-0.dll" ] || fail "uninstaller left libmpg123-0.dll"
    [ ! -e "$shortcut" ] || fail "uninstaller left the shortcut"
    [ -f "$data/memories.db" ] || fail "uninstaller removed the operator's data"
    echo "smoke: installer: installed in $local_app_data\\Programs\\Kovarel, data in $local_app_data\\Kovarel, uninstalled"
fi

printf '=== smoke: passed in %ds\n' $((SECONDS - start))

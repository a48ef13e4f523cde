#!/usr/bin/env bash
# End to end: the spectrum's overlays against the simulated transceiver, under Xvfb with
# openbox, driven by xdotool. The band plan's strip shows the CW and digital segments around
# 14 074 kHz; a memory, a broadcast and a DX-cluster spot (from a cluster of the test's own on
# 127.0.0.1) inside the span show as markers in their colours; a click on each makes the
# simulator receive its frequency and mode.
# Usage: spectrum_overlays_e2e.sh <kovarel binary> <kovarel-sim binary> <screenshot folder>
set -u
KOVAREL=$(realpath "$1")
SIM=$(realpath "$2")
SHOTS=$(realpath -m "$3")
mkdir -p "$SHOTS"
source "$(dirname "$0")/x_session.sh"
source "$(dirname "$0")/connection_helpers.sh"

WORK=$(mktemp -d)
CLUSTER_PID=
trap '[ -n "$CLUSTER_PID" ] && kill "$CLUSTER_PID" 2>/dev/null; stop_sim; x_session_stop;
      [ "$failures" -eq 0 ] && rm -rf "$WORK" || echo "kept $WORK"' EXIT
cd "$WORK"
x_session_start

# A spot at 14 095 kHz, in the span once the dial is on the broadcast (14 055-14 105 kHz).
python3 -u "$(dirname "$0")/local_cluster.py" cluster.port cluster.calls \
    "DX de F5XYZ:     14095.0  JA1ABC       FT4 -12 dB                     1234Z" &
CLUSTER_PID=$!
for _ in $(seq 100); do [ -s cluster.port ] && break; sleep 0.05; done

SCOPE_TITLE="📈 Analyseur de Spectre & Waterfall"

start_sim overlays
seed_settings "$WORK/radio"
# The spectrum window at a known place; the dial at 14 074 kHz with a 50 kHz span
# (14 049-14 099 kHz); one memory and one broadcast on the air all day inside it.
sqlite3 memories.db "INSERT INTO settings VALUES ('scope_show_window', '1');
    INSERT INTO settings VALUES ('scope_window_x', '700');
    INSERT INTO settings VALUES ('scope_window_y', '420');
    INSERT INTO settings VALUES ('scope_window_width', '640');
    INSERT INTO settings VALUES ('scope_window_height', '480');
    INSERT INTO settings VALUES ('cluster_enabled', '1'), ('cluster_host', '127.0.0.1'),
        ('cluster_port', '$(cat cluster.port)'), ('cluster_callsign', 'F4ABC');
    CREATE TABLE memories (id INTEGER PRIMARY KEY AUTOINCREMENT, category TEXT NOT NULL,
        name TEXT NOT NULL, frequency INTEGER NOT NULL, mode TEXT NOT NULL);
    INSERT INTO memories (category, name, frequency, mode) VALUES ('Essai', 'Balise Essai', 14060000, 'CW');
    CREATE TABLE eibi (id INTEGER PRIMARY KEY AUTOINCREMENT, frequency INTEGER NOT NULL,
        station TEXT NOT NULL, time TEXT NOT NULL, language TEXT NOT NULL, target TEXT NOT NULL);
    INSERT INTO eibi (frequency, station, time, language, target) VALUES (14080000, 'Radio Essai', '0000-2400', 'F', 'Eu');"
start_console overlays
SCOPE_WINDOW=$(wait_window $CONSOLE_PID "$SCOPE_TITLE" 20)
check "the spectrum window is shown" "$([ -n "$SCOPE_WINDOW" ] && echo shown)" "shown"
read -r CX CY CW CH < <(xwininfo -id "$SCOPE_WINDOW" |
    awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2}
         /Height:/ {h=$2} END {print x, y, w, h}')

click_bar_button connect
wait_until 60 ptt_count_above sim-overlays.log 0 # on line: the state push ends with PTT off
xdotool mousemove 400 30
# The window's picture in scope.png, and its pixels as text in scope.txt for the helpers below.
shoot_scope() {
    import -window root -crop "${CW}x${CH}+${CX}+${CY}" -depth 8 scope.png
    convert scope.png -depth 8 txt:- >scope.txt
}

# pixels_of <colour as #RRGGBB>: "x y" of each pixel of the window in that colour.
pixels_of() {
    awk -v c="$1" -F'[,: ]+' 'NR > 1 && index($0, c) { print $1, $2 }' scope.txt
}
count_of() { pixels_of "$1" | wc -l; }
# "x y" of each pixel within $SPOT_LEVELS levels a channel of r g b.
pixels_near() {
    awk -v r="$1" -v g="$2" -v b="$3" -v d="$SPOT_LEVELS" -F'[(,)]' 'NR > 1 {
        split($0, at, /[,:]/)
        if (($3 - r) ^ 2 <= d * d && ($4 - g) ^ 2 <= d * d && ($5 - b) ^ 2 <= d * d) print at[1], at[2] }' scope.txt
}
# The spot fades to 30 % over its 30 minutes: about 1 level a channel every 10 s at first, and
# the screenshot comes up to a minute after the spot arrived on a slow machine.
SPOT_LEVELS=10
# The middle of the pixels of a colour on the screen: where a click finds that marker's label.
middle_of() {
    pixels_of "$1" | sort -n -k1 | awk -v cx="$CX" -v cy="$CY" '{ x[NR] = $1; y[NR] = $2 }
        END { if (NR == 0) exit; m = int((NR + 1) / 2); print x[m] + cx, y[m] + cy }'
}

# The overlays are drawn once the strip's two segments and the memory's and the broadcast's
# markers are all on the screen.
overlays_drawn() {
    shoot_scope
    [ "$(count_of '#4287F5')" -ge 200 ] && [ "$(count_of '#AB47BC')" -ge 200 ] &&
        [ "$(count_of '#64C8FF')" -ge 20 ] && [ "$(count_of '#FFB74D')" -ge 20 ]
}
wait_until 30 overlays_drawn
import -window root "$SHOTS/spectrum_overlays.png"
# tuned_by_click: the radio received a frequency and a mode since the last `tunes_mark`.
tunes_mark() {
    sets_before=$(received_payloads sim-overlays.log | grep -c '^05 ')
    modes_before=$(received_payloads sim-overlays.log | grep -c '^06 ')
}
tuned_by_click() {
    [ "$(received_payloads sim-overlays.log | grep -c '^05 ')" -gt "$sets_before" ] &&
        [ "$(received_payloads sim-overlays.log | grep -c '^06 ')" -gt "$modes_before" ]
}
# marker_moved <colour> <x y>: the middle of that colour's marker is no longer at x y on the
# screen (the span has followed the dial); leaves the new picture in scope.png.
marker_moved() {
    shoot_scope
    local now
    now=$(middle_of "$1")
    [ -n "$now" ] && [ "$now" != "$2" ]
}

check "strip: the CW segment 14 049-14 070 kHz is coloured" \
    "$(count_of '#4287F5' | awk '{print ($1 >= 200) ? "yes" : "no"}')" "yes"
check "strip: the digital segment 14 070-14 099 kHz is coloured" \
    "$(count_of '#AB47BC' | awk '{print ($1 >= 200) ? "yes" : "no"}')" "yes"
check "the memory's marker is drawn" \
    "$(count_of '#64C8FF' | awk '{print ($1 >= 20) ? "yes" : "no"}')" "yes"
check "the broadcast's marker is drawn" \
    "$(count_of '#FFB74D' | awk '{print ($1 >= 20) ? "yes" : "no"}')" "yes"

# A click on the memory's label recalls it: 14 060 000 Hz in CW.
read -r MX MY < <(middle_of '#64C8FF')
BROADCAST_BEFORE=$(middle_of '#FFB74D')
tunes_mark
click_in scope_window "$MX" "$MY"
xdotool mousemove 400 30
wait_until 20 tuned_by_click
check "memory marker: the radio tuned to the memory" \
    "$(received_payloads sim-overlays.log | grep -E '^05 ' | tail -1)" "05 00 00 06 14 00"
check "memory marker: in its mode (CW)" \
    "$(received_payloads sim-overlays.log | grep -E '^06 ' | tail -1)" "06 03 01"

# The span follows the dial (14 035-14 085 kHz): the broadcast, 20 kHz up, is still in it.
wait_until 20 marker_moved '#FFB74D' "$BROADCAST_BEFORE"
read -r BX BY < <(middle_of '#FFB74D')
tunes_mark
click_in scope_window "$BX" "$BY"
xdotool mousemove 400 30
wait_until 20 tuned_by_click
check "broadcast marker: the radio tuned to the broadcast" \
    "$(received_payloads sim-overlays.log | grep -E '^05 ' | tail -1)" "05 00 00 08 14 00"
check "broadcast marker: in AM" \
    "$(received_payloads sim-overlays.log | grep -E '^06 ' | tail -1)" "06 02 01"

# The cluster's spot, 15 kHz above the dial, is a marker of its own colour; a click tunes to it
# with its segment's mode (USB). It is drawn once the cluster's line has reached the console.
wait_until 20 marker_moved '#FFB74D' "$BX $BY"
spot_drawn() {
    shoot_scope
    [ "$(pixels_near 244 143 177 | wc -l)" -ge 20 ]
}
wait_until 30 spot_drawn
import -window root "$SHOTS/spectrum_overlays_spot.png"
check "the spot's marker is drawn" \
    "$(pixels_near 244 143 177 | wc -l | awk '{print ($1 >= 20) ? "yes" : "no"}')" "yes"
read -r SX SY < <(pixels_near 244 143 177 | sort -n -k1 | awk -v cx="$CX" -v cy="$CY" \
    '{ x[NR] = $1; y[NR] = $2 } END { if (NR) { m = int((NR + 1) / 2); print x[m] + cx, y[m] + cy } }')
tunes_mark
click_in scope_window "${SX:-0}" "${SY:-0}"
xdotool mousemove 400 30
wait_until 20 tuned_by_click
check "spot marker: the radio tuned to the spot" \
    "$(received_payloads sim-overlays.log | grep -E '^05 ' | tail -1)" "05 00 50 09 14 00"
check "spot marker: in USB, from its segment" \
    "$(received_payloads sim-overlays.log | grep -E '^06 ' | tail -1)" "06 01 01"

close_and_wait $CONSOLE_PID "$BAR_WINDOW" 15
check "exit status" "$EXIT_STATUS" "0"
check "the settings keep the overlays' keys" \
    "$(sqlite3 memories.db "SELECT value FROM settings WHERE key IN ('scope_band_plan_region',
        'scope_show_eibi', 'scope_show_memories') ORDER BY key" | tr '\n' ' ')" "1 1 1 "

echo "$failures failure(s); screenshots in $SHOTS"
[ "$failures" -eq 0 ]

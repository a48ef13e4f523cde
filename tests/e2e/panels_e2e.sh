#!/usr/bin/env bash
# End to end: the VFO, reception and gains windows of the real console against the simulated
# transceiver, under Xvfb with openbox, driven by xdotool. A quick run of wheel notches over the
# frequency display reaches the radio at most every 50 ms and ends on the console's frequency;
# LSB writes its mode and data-mode frames; dragging the AF slider writes AF gain sets; the S
# meter's bar follows the simulator's meter.
# Usage: panels_e2e.sh <kovarel binary> <kovarel-sim binary> <screenshot folder>
set -u
KOVAREL=$(realpath "$1")
SIM=$(realpath "$2")
SHOTS=$(realpath -m "$3")
mkdir -p "$SHOTS"
source "$(dirname "$0")/x_session.sh"
source "$(dirname "$0")/connection_helpers.sh"
source "$(dirname "$0")/panels_helpers.sh"

WORK=$(mktemp -d)
trap 'stop_sim; x_session_stop; [ "$failures" -eq 0 ] && rm -rf "$WORK" || echo "kept $WORK"' EXIT
cd "$WORK"
x_session_start

start_sim run1
seed_settings "$WORK/radio"
start_console run1
click_bar_button connect
wait_until 60 ptt_count_above sim-run1.log 0 # on line: the state push ends with PTT off
check "connect: no error line" "$(cat run1.err)" ""
VFO=$(wait_window $CONSOLE_PID "🎛 Double VFO & Modes" 10)
MID=$(wait_window $CONSOLE_PID "📊 Réception & Métrologie" 10)
bring_forward "$VFO" vfo_window
read -r vx vy <<<"$(client_origin "$VFO")"
# box_drawn <window> <colour> [ymin] [xmax]: the window's picture holds that colour.
box_drawn() { [ -n "$(colour_box "$@")" ]; }

# ---- 1. Thirty wheel notches in quick succession over the frequency display ----
wait_until 10 box_drawn "$VFO" 050C08
read -r dx0 dy0 dx1 dy1 <<<"$(colour_box "$VFO" 050C08)"
check "the frequency display is drawn" "$([ -n "${dx1:-}" ] && echo drawn)" "drawn"
rest_pointer_in vfo_window $((vx + (dx0 + dx1) / 2)) $((vy + (dy0 + dy1) / 2))
mark=$(log_lines sim-run1.log)
xdotool click --repeat 30 --delay 12 4
# wheel_settled: the sets have stopped: the radio's log, on its own clock, runs on a whole second
# past the last one (the console polls meanwhile), where they come at least every 50 ms.
wheel_settled() {
    local last now
    last=$(frames_after sim-run1.log "$mark" | awk '$2 == "05" { t = $1 } END { printf "%.0f", t }')
    now=$(awk 'END { printf "%.0f", $1 }' sim-run1.log)
    [ "$last" -gt 0 ] && [ $((now - last)) -ge 1000000 ]
}
wait_until 30 wheel_settled
frames_after sim-run1.log "$mark" | awk '$2 == "05"' >wheel_sets.txt
sets=$(grep -c "" wheel_sets.txt)
check "wheel: several frequency sets" "$([ "$sets" -ge 3 ] && echo several)" "several"
closest=$(awk 'NR > 1 { gap = ($1 - last) / 1000; if (min == "" || gap < min) min = gap }
    { last = $1 } END { printf "%d", min }' wheel_sets.txt)
echo "     wheel: $sets frequency sets, closest two $closest ms apart"
check "wheel: no two sets closer than 50 ms" "$([ "${closest:-0}" -ge 50 ] && echo spaced)" "spaced"
last_set=$(tail -n 1 wheel_sets.txt | cut -d" " -f2-)
import -window root "$SHOTS/panels_after_wheel.png"

# ---- 2. LSB: SetMode with the current filter, then SetDataMode ----
read -r gx0 gy0 gx1 gy1 <<<"$(colour_box "$VFO" 00E676 300)" # the lit USB button
usb_width=$((gx1 - gx0))
mark=$(log_lines sim-run1.log)
click_in vfo_window $((vx + (gx0 + gx1) / 2 - usb_width - 6)) $((vy + (gy0 + gy1) / 2))
commands_after_mark_at_least() {
    [ "$(frames_after sim-run1.log "$mark" | cut -d" " -f2- | without_polls | grep -c "")" -ge "$1" ]
}
wait_until 20 commands_after_mark_at_least 2
check "LSB: mode then data mode on the wire" \
    "$(frames_after sim-run1.log "$mark" | cut -d" " -f2- | without_polls | head -n 2 | paste -sd'|')" \
    "06 00 01|1A 06 00 00"

# ---- 3. The S meter follows the simulator ----
bring_forward "$MID" mid_window
read -r mx my <<<"$(client_origin "$MID")"
wait_until 10 box_drawn "$MID" 0A2D19
read -r _ sy0 _ sy1 <<<"$(colour_box "$MID" 0A2D19)" # unlit green segments: the bar's row
counts=""
s_mark=$(log_lines sim-run1.log)
# The bar's lit pixels, read until two readings differ: the simulator's meter wanders, and the
# bar follows it.
bar_has_moved() {
    counts="$counts $(colour_count "$MID" 00E676 "$sy0")"
    [ "$(echo $counts | tr ' ' '\n' | sort -u | grep -c "")" -ge 2 ]
}
wait_until 30 bar_has_moved
distinct=$(echo $counts | tr ' ' '\n' | sort -u | grep -c "")
echo "     S meter lit pixels:$counts"
check "S meter: the bar moves" "$([ "$distinct" -ge 2 ] && echo moves)" "moves"
s_readings=$(replies_after sim-run1.log "$s_mark" | awk '$2 == "15" && $3 == "02" { print $4, $5 }' | sort -u | grep -c "")
import -window root "$SHOTS/panels_meter.png"

# ---- 4. The AF slider: dragging it writes AF gain sets ----
read -r bx0 by0 bx1 by1 <<<"$(colour_box "$MID" 2D2D32 $((sy1 + 4)))" # the gains button
click_in mid_window $((mx + (bx0 + bx1) / 2)) $((my + by1 - 12))
GAINS=$(wait_window $CONSOLE_PID "🎚 Réglages Gains & Niveaux" 10)
check "gains window shown" "$([ -n "$GAINS" ] && echo shown)" "shown"
bring_forward "$GAINS" gains_window
read -r gx gy <<<"$(client_origin "$GAINS")"
wait_until 10 box_drawn "$GAINS" 0D47A1 0 60
read -r tx0 ty0 _ _ <<<"$(colour_box "$GAINS" 0D47A1 0 60)" # the AF track's filled part
width=$(xwininfo -id "$GAINS" | awk '/Width:/ {print $2}')
track_right=$((width - tx0))
mark=$(log_lines sim-run1.log)
af_set_count() { frames_after sim-run1.log "$mark" | cut -d" " -f2- | grep -cxE '14 01 [0-9]{2} [0-9]{2}'; }
af_sets_above() { [ "$(af_set_count)" -gt "$1" ]; }
# The drag goes on a step at a time, as a hand drags, each step once the radio has its set.
rest_pointer_in gains_window $((gx + tx0 + 2)) $((gy + ty0 + 6))
xdotool mousedown 1
for step in $(seq 1 10); do
    sent=$(af_set_count)
    xdotool mousemove $((gx + tx0 + 2 + step * (track_right - tx0 - 4) / 10)) $((gy + ty0 + 6))
    wait_until 10 af_sets_above "$sent"
done
sent=$(af_set_count)
xdotool mousemove $((gx + track_right + 20)) $((gy + ty0 + 6)) # on past the end: full scale
wait_until 10 af_sets_above "$sent"
xdotool mouseup 1
af_sets=$(frames_after sim-run1.log "$mark" | cut -d" " -f2- | grep -cxE '14 01 [0-9]{2} [0-9]{2}')
echo "     AF slider: $af_sets AF gain sets"
check "AF slider: several 14 01 sets" "$([ "$af_sets" -ge 3 ] && echo several)" "several"
check "AF slider: the last set is full scale" \
    "$(frames_after sim-run1.log "$mark" | cut -d" " -f2- | grep -xE '14 01 [0-9]{2} [0-9]{2}' | tail -n 1)" \
    "14 01 02 55"
import -window root "$SHOTS/panels_gains.png"

# ---- 5. Close: the saved frequency is the last one the radio received ----
close_and_wait $CONSOLE_PID "$BAR_WINDOW" 15
check "close: exit status" "$EXIT_STATUS" "0"
saved=$(sqlite3 memories.db "SELECT value FROM settings WHERE key='frequency'")
check "wheel: the last set is the console's frequency" "$(bcd_hz "$last_set")" "$saved"
check "wheel: the console moved by at most 30 steps of 10 Hz" \
    "$([ "$saved" -gt 14074000 ] && [ "$saved" -le 14074300 ] && echo within)" "within"
check "S meter: the simulator's meter moved meanwhile" "$([ "$s_readings" -ge 2 ] && echo moved)" "moved"

echo "$failures failure(s); screenshots in $SHOTS"
[ "$failures" -eq 0 ]

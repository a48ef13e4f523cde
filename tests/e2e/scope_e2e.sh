#!/usr/bin/env bash
# End to end: the spectrum window against the simulated transceiver streaming 15 sweeps a
# second, under Xvfb with openbox, driven by xdotool. Switch the stream on, watch the waterfall
# fill and move, click the left edge of the waterfall to tune, and read the history file after
# the exit.
# Usage: scope_e2e.sh <kovarel binary> <kovarel-sim binary> <screenshot folder>
set -u
KOVAREL=$(realpath "$1")
SIM=$(realpath "$2")
SHOTS=$(realpath -m "$3")
mkdir -p "$SHOTS"
source "$(dirname "$0")/x_session.sh"
source "$(dirname "$0")/connection_helpers.sh"

WORK=$(mktemp -d)
trap 'stop_sim; x_session_stop; [ "$failures" -eq 0 ] && rm -rf "$WORK" || echo "kept $WORK"' EXIT
cd "$WORK"
x_session_start

SCOPE_TITLE="📈 Analyseur de Spectre & Waterfall"
PAD=8 # the panel's margin around the window's content

start_sim scope --scope-rate 15
seed_settings "$WORK/radio"
# The spectrum window shown, at a known place and size, clear of the first-run windows.
sqlite3 memories.db "INSERT INTO settings VALUES ('scope_show_window', '1');
    INSERT INTO settings VALUES ('scope_window_x', '700');
    INSERT INTO settings VALUES ('scope_window_y', '420');
    INSERT INTO settings VALUES ('scope_window_width', '640');
    INSERT INTO settings VALUES ('scope_window_height', '480');"
start_console scope
SCOPE_WINDOW=$(wait_window $CONSOLE_PID "$SCOPE_TITLE" 20)
check "the spectrum window is shown" "$([ -n "$SCOPE_WINDOW" ] && echo shown)" "shown"
read -r CX CY CW CH < <(xwininfo -id "$SCOPE_WINDOW" |
    awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2}
         /Height:/ {h=$2} END {print x, y, w, h}')

click_bar_button connect
wait_until 60 ptt_count_above sim-scope.log 0 # on line: the state push ends with PTT off
check "connect: the push leaves the stream off" "$(received_payloads sim-scope.log | grep -x '27 11 00' | head -1)" "27 11 00"

# waterfall_rows_since <mark> <count>: the console wrote `count` sweeps into the waterfall (its
# texture is one sweep, 475 points, wide) after line <mark> of its draw trace.
waterfall_rows_since() {
    awk -v mark="$1" -v want="$2" 'NR > mark && $2 == "texture" && $4 == 475 { n += $3 }
        END { exit !(n >= want) }' "$DRAW_TRACE"
}
# The stream button sits at the right end of the first row, 150 x 22 points.
mark=$(trace_mark)
click_in scope_window $((CX + CW - PAD - 75)) $((CY + PAD + 11))
xdotool mousemove 400 30
wait_until 60 waterfall_rows_since "$mark" 100 # 100 rows: the waterfall is full
mark=$(trace_mark)
wait_until 10 presented_since "$mark" scope_window # and on the screen
check "stream on: the scope is switched on" "$(received_payloads sim-scope.log | grep -x '27 10 01' | head -1)" "27 10 01"
check "stream on: its output over CI-V too" "$(received_payloads sim-scope.log | grep -x '27 11 01' | head -1)" "27 11 01"
check "stream on: sweeps flow" \
    "$(awk '$2 == "TX" && $7 == "27" && $8 == "00" && $10 == "11"' sim-scope.log | wc -l |
        awk '{print ($1 >= 20) ? "yes" : "no"}')" "yes"

# The waterfall fills the window's lower part; 30 points are kept free below it. A band of
# its rows must hold colour (the noise floor is dark blue, the stations brighter), and must
# change as the sweeps scroll down.
BAND_TOP=$((CY + CH - 30 - PAD - 120))
waterfall_band() {
    import -window root -crop "$((CW - 2 * PAD))x100+$((CX + PAD))+$BAND_TOP" -depth 8 "$1"
}
coloured_rows() { # rows holding 10 pixels or more brighter than the window's dark panel
    convert "$1" -depth 8 txt:- | awk -F'[,:() ]+' 'NR > 1 && ($3 >= 40 || $4 >= 40 || $5 >= 40) { n[$2]++ }
        END { c = 0; for (r in n) if (n[r] >= 10) c++; print c }'
}
waterfall_band first.png
# Twenty more sweeps, on the screen, before the second picture.
mark=$(trace_mark)
wait_until 30 waterfall_rows_since "$mark" 20
mark=$(trace_mark)
wait_until 10 presented_since "$mark" scope_window
waterfall_band second.png
import -window root "$SHOTS/waterfall.png"
echo "coloured rows: $(coloured_rows first.png) and $(coloured_rows second.png) of 100"
check "waterfall: rows in colour" "$(coloured_rows first.png | awk '{print ($1 >= 50) ? "yes" : "no"}')" "yes"
check "waterfall: it moves" "$(compare -metric AE first.png second.png null: 2>&1 |
    awk '{print ($1 > 1000) ? "yes" : "no"}')" "yes"

# A click at the waterfall's left edge tunes half the span (50 kHz) down: 14 049 000 Hz.
tunes_before=$(received_payloads sim-scope.log | grep -c '^05 ')
click_in scope_window $((CX + PAD)) $((BAND_TOP + 50))
xdotool mousemove 400 30
wait_until 20 eval '[ "$(received_payloads sim-scope.log | grep -c "^05 ")" -gt "$tunes_before" ]'
check "left edge click: the radio tuned to dial - span/2" \
    "$(received_payloads sim-scope.log | grep -E '^05 ' | tail -1)" "05 00 90 04 14 00"

close_and_wait $CONSOLE_PID "$BAR_WINDOW" 15
check "exit status" "$EXIT_STATUS" "0"
size=$(stat -c %s waterfall_history.bin 2>/dev/null || echo 0)
check "history: whole 475-byte lines" "$([ "$size" -gt 0 ] && [ $((size % 475)) -eq 0 ] && echo whole)" "whole"
check "history: the depth's 100 lines at most" "$([ "$size" -le 47500 ] && echo within)" "within"
check "history: no temporary file left" "$(ls waterfall_history.bin.tmp 2>/dev/null)" ""

echo "$failures failure(s); screenshots in $SHOTS"
[ "$failures" -eq 0 ]

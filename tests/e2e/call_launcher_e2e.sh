#!/usr/bin/env bash
# End to end: the call launcher's beacon loop against the simulated transceiver, under Xvfb with
# openbox. Slot 01 holds a 3 s MP3 (made here with lame), 5 s keyed and 10 s listening; the
# console plays through SDL's disk audio driver. The loop is started and stopped with clicks;
# the simulator's frame log gives the commands and their times.
# Prints the phase timing error (PTT frames against the planned phase edges) and the console's
# CPU during each phase.
# Usage: call_launcher_e2e.sh <kovarel binary> <kovarel-sim binary> <screenshot folder>
set -u
KOVAREL=$(realpath "$1")
SIM=$(realpath "$2")
SHOTS=$(realpath -m "$3")
mkdir -p "$SHOTS"
source "$(dirname "$0")/x_session.sh"
source "$(dirname "$0")/connection_helpers.sh"
source "$(dirname "$0")/process_cpu.sh"

WORK=$(mktemp -d)
trap 'stop_sim; x_session_stop; [ "$failures" -eq 0 ] && rm -rf "$WORK" || echo "kept $WORK"' EXIT
cd "$WORK"
x_session_start

# A 3 s tone, 22.05 kHz mono, as an MP3.
python3 - <<'PY'
import math, struct, wave
with wave.open("tone.wav", "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(22050)
    w.writeframes(b"".join(struct.pack("<h", int(8000 * math.sin(2 * math.pi * 600 * i / 22050)))
                           for i in range(3 * 22050)))
PY
lame --quiet tone.wav call.mp3
check "a 3 s MP3 was made" "$([ -s call.mp3 ] && echo yes)" "yes"

start_sim beacon
seed_settings "$WORK/radio"
sqlite3 memories.db "INSERT INTO settings VALUES ('connect_at_start', '1'),
    ('show_keyer_window', '1'), ('keyer_window_x', '300'), ('keyer_window_y', '100'),
    ('keyer_window_width', '760'), ('keyer_window_height', '470'),
    ('keyer_mp3path_0', 'call.mp3'), ('keyer_duration_0', '5'), ('keyer_interval_0', '10'),
    ('keyer_datamode_0', '1');"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/played.raw"
start_console beacon
KEYER=$(wait_window "$CONSOLE_PID" "🎙 Lanceur d'Appel / Balise" 60)
check "the call launcher is open" "$([ -n "$KEYER" ] && echo yes)" "yes"
# On line: the state push ends with PTT off.
wait_until 60 ptt_count_above sim-beacon.log 0

# The loop button: 160 x 32 points, at (190, 323) in the window (left column, separator, then
# the editor column's rows above it).
loop_button() {
    local x y
    x=$(xwininfo -id "$KEYER" | awk '/Absolute upper-left X/ {print $4}')
    y=$(xwininfo -id "$KEYER" | awk '/Absolute upper-left Y/ {print $4}')
    click_in keyer_window $((x + 270)) $((y + 339))
    xdotool mousemove $((x + 700)) $((y + 20))
}

# The console's CPU seconds (user + system) so far.
console_cpu_seconds() {
    printf "%.2f" "$(cpu_seconds "$CONSOLE_PID")"
}

cpu_idle_start=$(console_cpu_seconds)
sleep 3 # the CPU figure's span: the console left alone, loop stopped
cpu_idle=$(echo "$(console_cpu_seconds) - $cpu_idle_start" | bc)
before_start=$(received_payloads sim-beacon.log | wc -l)

# The loop's frames: data mode and PTT commands received after the start click, with times.
loop_frames() {
    tail -n +1 sim-beacon.log | awk -v skip="$before_start" '
        $2 == "RX" && $3 == "FE" && $4 == "FE" && $5 == "94" && $6 == "E0" {
            n++; if (n <= skip) next
            s = ""; for (i = 7; i < NF; i++) s = s (s == "" ? "" : " ") $i
            if (s ~ /^1C 00 0[01]$/ || s ~ /^1A 06 0[01] 0[0-9]$/) print $1, s }'
}
# loop_has <count> <payload>: the loop's frames hold at least `count` of that payload.
loop_has() {
    [ "$(loop_frames | cut -d' ' -f2- | grep -cx "$2")" -ge "$1" ]
}

# The sound reached the device: the disk driver's file holds non-silent audio.
mp3_played() {
    local loud
    loud=$(od -An -v -tx1 played.raw 2>/dev/null | tr ' ' '\n' | grep -cv '^00$\|^$')
    [ "${loud:-0}" -gt 100000 ]
}

# Each phase is followed on the radio's side: the script waits on the loop's frames, never on
# its own clock, so a slow screenshot or a busy machine cannot move the stop click out of the
# third call.
loop_started=$(trace_mark)
loop_button
wait_until 60 loop_has 1 "1C 00 01"
import -window root "$SHOTS/transmitting.png"
cpu_tx_start=$(console_cpu_seconds)
sleep 3 # the CPU figure's span, inside the 5 s transmit phase
cpu_tx=$(echo "$(console_cpu_seconds) - $cpu_tx_start" | bc)
wait_until 60 loop_has 1 "1C 00 00" # into the listen phase
cpu_rx_start=$(console_cpu_seconds)
sleep 6 # the CPU figure's span, inside the 10 s listen phase
cpu_rx=$(echo "$(console_cpu_seconds) - $cpu_rx_start" | bc)
wait_until 60 loop_has 3 "1C 00 01" # into the third call: edges at 5, 15, 20 and 30 s
# The device is opened again for each call: the file holds the third call's sound once it plays.
wait_until 15 mp3_played
loop_button
wait_until 60 loop_has 1 "1A 06 00 00"
loop_stopped=$(trace_mark)
import -window root "$SHOTS/stopped.png"
loop_frames >loop.txt
check "start: data mode, then PTT on" "$(head -2 loop.txt | cut -d' ' -f2- | paste -sd'|')" "1A 06 01 01|1C 00 01"
check "the cycle's PTT and data frames" "$(cut -d' ' -f2- loop.txt | paste -sd'|')" \
    "1A 06 01 01|1C 00 01|1C 00 00|1A 06 01 01|1C 00 01|1C 00 00|1A 06 01 01|1C 00 01|1C 00 00|1A 06 00 00"
check "stop: PTT off, then data mode off, last" "$(tail -2 loop.txt | cut -d' ' -f2- | paste -sd'|')" "1C 00 00|1A 06 00 00"

# Each PTT edge against its plan from the first key (+5 s off, +15 s on, +20 s off, +30 s on),
# and each phase's length between consecutive PTT frames, on the radio's clock.
errors=$(awk '$2 " " $3 " " $4 == "1C 00 01" || $2 " " $3 " " $4 == "1C 00 00" { t[++n] = $1 }
    END {
        split("0 5 15 20 30", plan, " ")
        for (i = 2; i <= 5 && i <= n; i++) {
            e = (t[i] - t[1]) / 1000 - plan[i] * 1000; if (e < 0) e = -e; printf "%.0f\n", e }
    }' loop.txt)
lengths=$(awk '$2 " " $3 " " $4 == "1C 00 01" || $2 " " $3 " " $4 == "1C 00 00" { t[++n] = $1 }
    END { for (i = 2; i <= 5 && i <= n; i++) {
        e = (t[i] - t[i - 1]) / 1000 - (i % 2 == 0 ? 5000 : 10000); printf "%+.0f ", e } }' loop.txt)
echo "phase edge errors from the first key (ms): $(echo "$errors" | paste -sd' ')"
echo "phase length errors, PTT frame to PTT frame (ms): $lengths"
worst=$(echo "$errors" | sort -n | tail -1)
check "four phase edges" "$(echo "$errors" | grep -c .)" "4"
# The loop keeps its edges on the plan's grid and steps once a frame, at least every 50 ms, so a
# PTT frame is late by the console's frame gap at its edge and the link's wait for its turn, and
# a phase's length is off by at most the worst of both. Both are measured over the loop, by the
# clocks that saw them: the longest gap between the console's frames of the launcher (its draw
# trace) and the longest gap between the frames the radio received (its log). On a quiet machine
# that is about a tenth of a second; a loaded machine widens it by exactly the stalls it caused.
frame_gap=$(awk -v from="$loop_started" -v to="$loop_stopped" 'NR > from && NR <= to &&
        $2 == "built" && $3 == "keyer_window" { if (n++ && $1 - last > gap) gap = $1 - last; last = $1 }
    END { printf "%.0f", gap }' "$DRAW_TRACE")
link_gap=$(awk -v skip="$before_start" '$2 == "RX" && $3 == "FE" && $4 == "FE" && $5 == "94" && $6 == "E0" {
        if (++n <= skip) next; if (n > skip + 1 && $1 - last > gap) gap = $1 - last; last = $1 }
    END { printf "%.0f", gap / 1000 }' sim-beacon.log)
tolerance=$((frame_gap + link_gap))
echo "lateness measured over the loop (ms): console frames ${frame_gap}, radio link ${link_gap}"
check "each edge on its plan, within the measured lateness" \
    "$([ "${worst:-99999}" -le "$tolerance" ] && echo yes || echo "off by ${worst:-?} ms, over $tolerance")" "yes"
check "each phase lasts its plan, within the measured lateness" \
    "$(echo "$lengths" | tr ' ' '\n' | grep . | awk -v t="$tolerance" '{ e = $1 < 0 ? -$1 : $1; if (e > t) bad = bad " " $1 }
        END { print bad == "" ? "yes" : "off by" bad " ms, over " t }')" "yes"
echo "console CPU: loop stopped ${cpu_idle} s over 3 s, transmit phase ${cpu_tx} s over 3 s," \
    "listen phase ${cpu_rx} s over 6 s"

# The sound reached the device.
check "the MP3 was played" "$(mp3_played && echo yes)" "yes"
# SDL's disk driver announces itself on standard error; nothing else may be there.
check "no error line" "$(grep -v '^CRITICAL: .*SDL disk\|^CRITICAL:  Writing to file' beacon.err)" ""

close_and_wait "$CONSOLE_PID" "$BAR_WINDOW" 30
check "exit status" "$EXIT_STATUS" "0"
echo "$failures failure(s); screenshots in $SHOTS"
[ "$failures" -eq 0 ]

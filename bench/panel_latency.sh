#!/usr/bin/env bash
# Prints how long an operator's action on the VFO window takes to reach the radio as a frame:
# from the moment xdotool has handed a wheel notch (or a mode click) to the X server, to the
# simulated radio's receive timestamp of the frequency set (or mode set). Both clocks are the
# system's monotonic clock. 30 isolated actions of each kind, 300 ms apart, on the real console
# under Xvfb + openbox; prints p50, p95 and the worst, in milliseconds.
# Usage: bench/panel_latency.sh [build folder]   (needs the kovarel and kovarel-sim targets)
set -u
BUILD=$(realpath "${1:-build}")
KOVAREL=$BUILD/src/main/kovarel
SIM=$BUILD/tools/kovarel-sim
HERE=$(dirname "$(realpath "$0")")
source "$HERE/../tests/e2e/x_session.sh"
source "$HERE/../tests/e2e/connection_helpers.sh"
source "$HERE/../tests/e2e/panels_helpers.sh"
ACTIONS=${ACTIONS:-30}

WORK=$(mktemp -d)
trap 'stop_sim; x_session_stop; [ -n "${KEEP:-}" ] && echo "kept $WORK" || rm -rf "$WORK"' EXIT
cd "$WORK"
x_session_start
echo "load average before: $(cut -d" " -f1-3 /proc/loadavg) on $(nproc) cores"

# Feeds xdotool, already running and connected, one line per action read from stdin ("pause S"
# waits, "mousemove X Y" is not timed; any other line is an xdotool command whose monotonic time
# in µs, taken just before it is handed over, is printed). A new xdotool per action would add
# its start-up, hundreds of milliseconds on a loaded machine, between the time and the event.
drive_xdotool() {
    python3 -c 'import subprocess, sys, time
tool = subprocess.Popen(["xdotool", "-"], stdin=subprocess.PIPE, text=True)
for line in sys.stdin:
    word = line.split()
    if word[0] == "pause":
        time.sleep(float(word[1]))
        continue
    if word[0] != "mousemove":
        print(time.monotonic_ns() // 1000, flush=True)
    tool.stdin.write(line)
    tool.stdin.flush()
tool.stdin.close()
tool.wait()'
}

# latencies <log> <payload regex> < injection times: for each injection, the ms until the
# first frame matching the regex that the radio received after it.
latencies() {
    awk -v re="^($2)" 'NR == FNR { t[++n] = $1; next }
        $2 == "RX" && $3 == "FE" && $4 == "FE" && $5 == "94" && $6 == "E0" {
            s = ""; for (i = 7; i < NF; i++) s = s (s == "" ? "" : " ") $i;
            if (s ~ re) rx[++m] = $1 }
        END { j = 1; for (i = 1; i <= n; i++) {
                while (j <= m && rx[j] < t[i]) j++;
                if (j <= m) printf "%.1f\n", (rx[j] - t[i]) / 1000 } }' /dev/stdin "$1"
}

summary() {
    sort -n | awk -v label="$1" '{ v[++n] = $1 }
        END { p50 = v[int((n + 1) * 0.50)]; p95 = v[int((n * 0.95) + 0.999)];
              printf "%s: %d actions, p50 %.1f ms, p95 %.1f ms, worst %.1f ms\n", label, n, p50, p95, v[n] }'
}

start_sim run
seed_settings "$WORK/radio"
start_console run
click_bar_button connect
sleep 3
VFO=$(wait_window $CONSOLE_PID "🎛 Double VFO & Modes" 10)
bring_forward "$VFO"
read -r vx vy <<<"$(client_origin "$VFO")"
read -r dx0 dy0 dx1 dy1 <<<"$(colour_box "$VFO" 050C08)"
read -r ux0 uy0 ux1 uy1 <<<"$(colour_box "$VFO" 00E676 300)" # the lit USB button
usb_x=$((vx + (ux0 + ux1) / 2))
lsb_x=$((usb_x - (ux1 - ux0) - 6))
button_y=$((vy + (uy0 + uy1) / 2))

# Wheel notches over the display, alternately up and down.
xdotool mousemove $((vx + (dx0 + dx1) / 2)) $((vy + (dy0 + dy1) / 2))
sleep 0.5
for i in $(seq $ACTIONS); do
    echo "click $((4 + i % 2))"
    echo "pause 0.3"
done | drive_xdotool >wheel_times
sleep 0.5
latencies sim-run.log "05 " <wheel_times | summary "wheel notch -> 05 frequency set"

# Mode clicks, LSB and USB in turn (the pointer moves first: only the click is timed).
for i in $(seq $ACTIONS); do
    if [ $((i % 2)) -eq 1 ]; then x=$lsb_x; else x=$usb_x; fi
    echo "mousemove $x $button_y"
    echo "pause 0.15"
    echo "click 1"
    echo "pause 0.3"
done | drive_xdotool >mode_times
sleep 0.5
latencies sim-run.log "06 0[01] 01" <mode_times | summary "mode click -> 06 mode set"
close_and_wait $CONSOLE_PID "$BAR_WINDOW" 15

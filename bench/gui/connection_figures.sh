#!/usr/bin/env bash
# Figures of the connected console (printed, not checked): space bar to PTT frame on the wire
# (press -> 1C 00 01, release -> 1C 00 00; p50/p95 over 50 presses, from the key event's
# arrival at the X server to the simulator's receive time, both on the monotonic clock: the key is
# injected with XTEST from this script and a round trip to the server bounds its arrival), and the console's
# CPU and the X server's over 60 s while connected and polling with the first-run windows shown.
# Usage: connection_figures.sh <kovarel binary> <kovarel-sim binary> [presses] [cpu seconds]
set -u
KOVAREL=$(realpath "$1")
SIM=$(realpath "$2")
PRESSES=${3:-50}
CPU_SECONDS=${4:-60}
E2E=$(dirname "$(realpath "$0")")/../../tests/e2e
source "$E2E/x_session.sh"
source "$E2E/connection_helpers.sh"
source "$E2E/process_cpu.sh"

WORK=$(mktemp -d)
trap 'stop_sim; x_session_stop; rm -rf "$WORK"' EXIT
cd "$WORK"
x_session_start
start_sim figures
seed_settings "$WORK/radio"
start_console console
click_bar_button connect
sleep 3
green_status_pixels || echo "warning: the console does not look on line"
xdotool mousemove 400 30

/usr/bin/python3 - "$WORK/sim-figures.log" "$PRESSES" <<'PY'
import sys, time
from Xlib import X, XK, display
from Xlib.ext import xtest
log, presses = sys.argv[1], int(sys.argv[2])
x = display.Display()
space = x.keysym_to_keycode(XK.string_to_keysym("space"))

log_file = open(log)
log_file.seek(0, 2)

def wait_frame(payload):
    """Receive time (µs) of the next RX frame with this payload in the log's new lines."""
    wanted = "FE FE 94 E0 " + payload + " FD"
    deadline = time.monotonic() + 2.0
    while time.monotonic() < deadline:
        for line in log_file.readlines():
            parts = line.rstrip("\n").split(" ", 2)
            if len(parts) == 3 and parts[1] == "RX" and parts[2] == wanted:
                return int(parts[0])
        time.sleep(0.001)
    return None

def key(action, payload):
    log_file.seek(0, 2)
    t0 = time.monotonic_ns() // 1000
    xtest.fake_input(x, X.KeyPress if action == "keydown" else X.KeyRelease, space)
    x.sync()  # the server has taken the event when this returns
    received = wait_frame(payload)
    # The arrival lies between t0 and `arrived` (a round trip, well under a millisecond on a quiet
    # server); measuring from t0 counts that round trip against the console.
    return None if received is None else (received - t0) / 1000.0

def pct(values, p):
    v = sorted(values)
    return v[min(len(v) - 1, int(round(p / 100.0 * (len(v) - 1))))]

press, release, lost = [], [], 0
for _ in range(presses):
    for action, payload, out in (("keydown", "1C 00 01", press), ("keyup", "1C 00 00", release)):
        ms = key(action, payload)
        if ms is None:
            lost += 1
        else:
            out.append(ms)
        time.sleep(0.25)
for name, values in (("press -> 1C 00 01", press), ("release -> 1C 00 00", release)):
    if values:
        print(f"PTT latency {name}: p50 {pct(values, 50):.1f} ms, p95 {pct(values, 95):.1f} ms, "
              f"max {max(values):.1f} ms over {len(values)} (goal p95 <= 40 ms)")
if lost:
    print(f"PTT frames not seen within 2 s: {lost}")
PY

ticks=$(getconf CLK_TCK)
cpu() { cpu_ticks "${1:-$CONSOLE_PID}"; }
before=$(cpu)
x_before=$(cpu "$XVFB_PID")
sleep "$CPU_SECONDS"
after=$(cpu)
x_after=$(cpu "$XVFB_PID")
echo "windows shown: $(viewable_count $CONSOLE_PID)"
awk -v t="$((after - before))" -v hz="$ticks" -v s="$CPU_SECONDS" \
    'BEGIN { printf "console CPU over %d s connected and polling: %.1f %% of one core\n", s, 100 * t / hz / s }'
awk -v t="$((x_after - x_before))" -v hz="$ticks" -v s="$CPU_SECONDS" \
    'BEGIN { printf "X server CPU over the same time: %.1f %% of one core\n", 100 * t / hz / s }'
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
close_window "$BAR_WINDOW"
wait_exit $CONSOLE_PID 15

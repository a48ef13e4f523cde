#!/usr/bin/env bash
# Prints the console's figures under Xvfb + openbox (llvmpipe, no GPU):
#   idle CPU over 10 s with the first-run windows, start-up time from exec to the first frame
#   on screen (cold and warm font atlas cache, a first start in a new folder and a start in a
#   folder used before, and a first start with no cache at all), peak RSS with every window
#   shown, CPU at 60 redraw requests per second with the first-run windows (main bar + 3 = 4
#   windows).
# The console's cache folder is a private one ($XDG_CACHE_HOME), so the figures do not depend on
# the user's cache and the user's cache is not touched. It also holds Mesa's shader cache,
# which the first run fills: llvmpipe compiles the drawing shaders with LLVM otherwise.
# Usage: bench/gui_figures.sh [build folder]   (needs the kovarel and console_probe targets)
set -u
BUILD=$(realpath "${1:-build}")
KOVAREL=$BUILD/src/main/kovarel
PROBE=$BUILD/bench/console_probe
source "$(dirname "$0")/../tests/e2e/x_session.sh"
source "$(dirname "$0")/../tests/e2e/process_cpu.sh"

WORK=$(mktemp -d)
trap 'x_session_stop; rm -rf "$WORK"' EXIT
x_session_start
echo "load average before: $(cut -d" " -f1-3 /proc/loadavg) on $(nproc) cores"
export XDG_CACHE_HOME=$WORK/cache


fresh_dir() {
    rm -rf "$WORK/run" && mkdir -p "$WORK/run" && cd "$WORK/run"
}

# ---- idle CPU, the real program ----
fresh_dir
"$KOVAREL" >/dev/null 2>&1 &
PID=$!
wait_window $PID "🎛 Double VFO & Modes" 10 >/dev/null
sleep 2
before=$(cpu_seconds $PID)
sleep 10
after=$(cpu_seconds $PID)
echo "idle CPU over 10 s, first-run windows: $(awk -v a="$before" -v b="$after" 'BEGIN {printf "%.1f", (b - a) * 10}') %"
close_window "$(window_of $PID "Kovarel - V16.0.10")"
wait_exit $PID 15

# ---- start-up time, exec to the first frame presented, 5 runs each ----
# Prints the label, the five times sorted and their median. $2 runs before each start.
startup_runs() {
    local label=$1 prepare=$2 times=() i start first sorted
    for i in 1 2 3 4 5; do
        eval "$prepare"
        start=$(date +%s%N)
        first=$("$PROBE" --seconds 4 --settle 1 2>/dev/null | sed -n 's/^first_frame_realtime_ns=//p')
        times+=($(((first - start) / 1000000)))
    done
    sorted=$(printf '%s\n' "${times[@]}" | sort -n | tr '\n' ' ')
    echo "start-up, $label (ms): $sorted-> median $(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p) ms"
}
echo "load average before the start-up runs: $(cut -d" " -f1-3 /proc/loadavg)"
startup_runs "cold font cache, new folder" 'rm -rf "$XDG_CACHE_HOME/kovarel"; fresh_dir'
startup_runs "warm font cache, new folder" 'fresh_dir'
startup_runs "warm font cache, folder used before" 'cd "$WORK/run"'
startup_runs "no font or shader cache, new folder" \
    'rm -rf "$XDG_CACHE_HOME"; fresh_dir'
echo "load average after the start-up runs: $(cut -d" " -f1-3 /proc/loadavg)"

# ---- peak RSS with every window shown ----
fresh_dir
rss=$("$PROBE" --seconds 4 --settle 2 --all-windows 2>/dev/null | sed -n 's/^peak_rss_kb=//p')
echo "peak RSS, main bar + every floating window: $((rss / 1024)) MB"

# ---- CPU at 60 redraw requests per second, 4 windows ----
fresh_dir
cpu=$("$PROBE" --seconds 12 --settle 2 --redraw-hz 60 2>/dev/null | sed -n 's/^cpu_percent=//p')
echo "CPU at 60 redraws/s, main bar + 3 windows: $cpu %"

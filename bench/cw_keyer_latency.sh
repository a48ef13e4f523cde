#!/usr/bin/env bash
# Prints how long a key on the CW keyer's window takes to reach the radio's keyer: from the
# moment xdotool has handed the key (F8, a macro; or Return on the text line) to the X server,
# to the simulated radio's receive timestamp of the first 17 frame. Both clocks are the system's
# monotonic clock. 30 presses of each, each followed by Escape, on the real console under Xvfb
# + openbox with the radio in CW; prints p50, p95 and the worst, in milliseconds.
# Usage: bench/cw_keyer_latency.sh [build folder]   (needs the kovarel and kovarel-sim targets)
set -u
BUILD=$(realpath "${1:-build}")
KOVAREL=$BUILD/src/main/kovarel
SIM=$BUILD/tools/kovarel-sim
HERE=$(dirname "$(realpath "$0")")
source "$HERE/../tests/e2e/x_session.sh"
source "$HERE/../tests/e2e/connection_helpers.sh"
source "$HERE/../tests/e2e/panels_helpers.sh"
PRESSES=${PRESSES:-30}

WORK=$(mktemp -d)
trap 'stop_sim; x_session_stop; [ -n "${KEEP:-}" ] && echo "kept $WORK" || rm -rf "$WORK"' EXIT
cd "$WORK"
x_session_start
echo "load average before: $(cut -d" " -f1-3 /proc/loadavg) on $(nproc) cores"

# xdotool fed one line per action ("pause S" waits); the monotonic time in µs of each action,
# taken just before it is handed over, is printed.
drive_xdotool() {
    python3 -c 'import subprocess, sys, time
tool = subprocess.Popen(["xdotool", "-"], stdin=subprocess.PIPE, text=True)
for line in sys.stdin:
    word = line.split()
    if word[0] == "pause":
        time.sleep(float(word[1]))
        continue
    print(time.monotonic_ns() // 1000, flush=True)
    tool.stdin.write(line)
    tool.stdin.flush()
tool.stdin.close()
tool.wait()'
}

# latencies <log> < key times: for each key, the ms until the first 17 frame received after it.
latencies() {
    awk 'NR == FNR { t[++n] = $1; next }
        $2 == "RX" && $3 == "FE" && $4 == "FE" && $5 == "94" && $6 == "E0" && $7 == "17" &&
        $8 != "FF" { rx[++m] = $1 }
        END { j = 1; for (i = 1; i <= n; i++) {
                while (j <= m && rx[j] < t[i]) j++;
                if (j <= m) printf "%.1f\n", (rx[j] - t[i]) / 1000 } }' /dev/stdin "$1"
}

summary() {
    sort -n | awk -v label="$1" '{ v[++n] = $1 }
        END { p50 = v[int((n + 1) * 0.50)]; p95 = v[int((n * 0.95) + 0.999)];
              printf "%s: %d presses, p50 %.1f ms, p95 %.1f ms, worst %.1f ms\n", label, n, p50, p95, v[n] }'
}

start_sim run
rm -f memories.db*
sqlite3 memories.db "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
    INSERT INTO settings VALUES ('port_name', '$WORK/radio'),
    ('show_vfo_window', '0'), ('show_mid_window', '0'), ('show_right_window', '0'),
    ('show_menu_window', '1'), ('menu_window_x', '660'), ('menu_window_y', '60'),
    ('mode', 'CW'), ('mode_a', 'CW'), ('mode_b', 'CW'), ('frequency', '7030000'),
    ('frequency_a', '7030000'), ('frequency_b', '7030000'),
    ('station_callsign', 'F4ABC'), ('cw_macro_text_8', 'TEST');"
start_console run
click_bar_button connect
sleep 3
xdotool mousemove 680 260 click 1 # menu: "⌨ Manipulateur CW"
KEYER=$(wait_window $CONSOLE_PID "⌨ Manipulateur CW" 10)
bring_forward "$KEYER"

# F8: the macro "TEST"; only the F8 presses are timed (every other line is Escape).
for _ in $(seq $PRESSES); do
    echo "key F8"
    echo "pause 0.4"
    echo "key Escape"
    echo "pause 0.3"
done | drive_xdotool | awk 'NR % 2 == 1' >f8_times
sleep 0.5
latencies sim-run.log <f8_times | summary "F8 (macro) -> first 17 frame"

# Return on the text line, after a click in it (Escape leaves it) and typing "tu": only the
# Return is timed (the fourth of each five lines).
read -r kx ky <<<"$(client_origin "$KEYER")"
for _ in $(seq $PRESSES); do
    echo "mousemove $((kx + 200)) $((ky + 95))"
    echo "click 1"
    echo "pause 0.2"
    echo "type tu"
    echo "pause 0.2"
    echo "key Return"
    echo "pause 0.4"
    echo "key Escape"
    echo "pause 0.3"
done | drive_xdotool | awk 'NR % 5 == 4' >return_times
sleep 0.5
latencies sim-run.log <return_times | summary "Return (text line) -> first 17 frame"
echo "load average after: $(cut -d" " -f1-3 /proc/loadavg)"
close_and_wait $CONSOLE_PID "$BAR_WINDOW" 15

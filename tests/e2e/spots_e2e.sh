#!/usr/bin/env bash
# End to end: the DX-cluster client of the real console against a cluster of the test's own on
# 127.0.0.1 and the simulated transceiver, under Xvfb with openbox, driven by xdotool. The
# console logs in with the call, the spot shows in the "SPOTS" tab, and a click on it makes the
# radio receive the spot's frequency and the mode of its segment.
# Usage: spots_e2e.sh <kovarel binary> <kovarel-sim binary> <screenshot folder>
set -u
KOVAREL=$(realpath "$1")
SIM=$(realpath "$2")
SHOTS=$(realpath -m "$3")
HERE=$(dirname "$(realpath "$0")")
mkdir -p "$SHOTS"
source "$HERE/x_session.sh"
source "$HERE/connection_helpers.sh"

WORK=$(mktemp -d)
CLUSTER_PID=
trap '[ -n "$CLUSTER_PID" ] && kill "$CLUSTER_PID" 2>/dev/null; stop_sim; x_session_stop;
      [ "$failures" -eq 0 ] && rm -rf "$WORK" || echo "kept $WORK"' EXIT
cd "$WORK"
x_session_start

python3 -u "$HERE/local_cluster.py" cluster.port cluster.calls \
    "DX de F5XYZ:     14025.0  UA9XYZ       CW 599 tnx                     1234Z" &
CLUSTER_PID=$!
for _ in $(seq 100); do [ -s cluster.port ] && break; sleep 0.05; done
CLUSTER_PORT=$(cat cluster.port)

start_sim run1
rm -f memories.db*
sqlite3 memories.db "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
    INSERT INTO settings VALUES ('port_name', '$WORK/radio'),
    ('show_vfo_window', '0'), ('show_mid_window', '0'),
    ('right_window_x', '1100'), ('right_window_y', '60'),
    ('right_window_width', '420'), ('right_window_height', '900'),
    ('cluster_enabled', '1'), ('cluster_host', '127.0.0.1'),
    ('cluster_port', '$CLUSTER_PORT'), ('cluster_callsign', 'f4abc');"
start_console run1
click_bar_button connect
for _ in $(seq 100); do [ -s cluster.calls ] && break; sleep 0.1; done
check "the cluster is answered with the call" "$(head -1 cluster.calls)" "F4ABC"
wait_until 60 ptt_count_above sim-run1.log 0 # on line: the state push ends with PTT off

commands() { push_frames sim-run1.log 100000; }
# mode_after <frequency frame> <mode frame>: the radio received that mode right after it.
mode_after() { [ "$(commands | grep -A1 "^$1\$" | tail -1)" = "$2" ]; }

click_in right_window 1262 94 # "SPOTS"
# The spot has reached the console once its row shows the call in orange (255, 200, 100).
wait_until 30 screen_shows 400x20+1100+124 FFC864 5
import -window root "$SHOTS/spots_tab.png"
click_in right_window 1250 132 # the one spot
wait_until 20 mode_after "05 00 50 02 14 00" "06 03 01"
check "spot: the radio receives its frequency" \
    "$(received_payloads sim-run1.log | grep -c '^05 00 50 02 14 00$')" "1"
check "spot: then CW, from its segment" "$(commands | grep -A1 '^05 00 50 02 14 00$' | tail -1)" "06 03 01"

close_and_wait $CONSOLE_PID "$BAR_WINDOW" 30
check "exit status" "$EXIT_STATUS" "0"
echo "$failures failure(s); screenshots in $SHOTS"
[ "$failures" -eq 0 ]

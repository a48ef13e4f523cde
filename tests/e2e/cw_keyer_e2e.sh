#!/usr/bin/env bash
# End to end: the CW keyer of the real console against the simulated transceiver and a DX
# cluster of the test's own, under Xvfb with openbox, driven by xdotool. A click on a spot makes
# its call the correspondent (and tunes the radio to CW); F5 sends the macro "{CALL} DE
# {MYCALL}", which reaches the simulator's log expanded; Escape stops the radio's keyer.
# Usage: cw_keyer_e2e.sh <kovarel binary> <kovarel-sim binary> <screenshot folder>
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
    ('show_menu_window', '1'), ('menu_window_x', '660'), ('menu_window_y', '60'),
    ('right_window_x', '1100'), ('right_window_y', '60'),
    ('right_window_width', '420'), ('right_window_height', '900'),
    ('cluster_enabled', '1'), ('cluster_host', '127.0.0.1'),
    ('cluster_port', '$CLUSTER_PORT'), ('station_callsign', 'F4ABC');"
start_console run1
click_bar_button connect
for _ in $(seq 100); do [ -s cluster.calls ] && break; sleep 0.1; done
check "the cluster takes the station's call" "$(head -1 cluster.calls)" "F4ABC"
wait_until 60 ptt_count_above sim-run1.log 0 # on line: the state push ends with PTT off

cw_events() { grep -a ' EV cw ' sim-run1.log | sed 's/^[0-9]* EV cw //'; }
cw_event_count_above() { [ "$(cw_events | grep -c "")" -gt "$1" ]; }
cw_mode_count_above() { [ "$(push_frames sim-run1.log 100000 | grep -c '^06 03 01$')" -gt "$1" ]; }

click_in right_window 1262 94 # "SPOTS"
# The spot has reached the console once its row shows the call in orange (255, 200, 100).
wait_until 30 screen_shows 400x20+1100+124 FFC864 5
click_in right_window 1250 132 # the one spot: its call becomes the correspondent, the radio goes to CW
wait_until 20 cw_mode_count_above 0
check "spot: the radio is in CW" "$(push_frames sim-run1.log 100000 | grep -c '^06 03 01$')" "1"

click_in menu_window 680 260 # menu: "⌨ Manipulateur CW"
KEYER_WINDOW=$(wait_window $CONSOLE_PID "⌨ Manipulateur CW" 10)
check "the keyer's window opens" "$([ -n "$KEYER_WINDOW" ] && echo open)" "open"
xdotool windowactivate --sync "$KEYER_WINDOW" >/dev/null 2>&1
wait_until 10 window_is_active "$KEYER_WINDOW" # the keys go to the focused window
import -window root "$SHOTS/cw_keyer.png"
xdotool key F5
wait_until 20 cw_event_count_above 0
check "F5: the macro reaches the radio expanded" "$(cw_events | head -1)" "UA9XYZ DE F4ABC"
xdotool key Escape
wait_until 20 cw_event_count_above 1
check "Escape: the radio's keyer is stopped" "$(cw_events | tail -1)" "stop"

# The close is asked again while the console runs: an alt+F4 can land before the window
# manager has moved the focus to the bar from the window used last.
close_and_wait $CONSOLE_PID "$BAR_WINDOW" 15
check "exit status" "$EXIT_STATUS" "0"
echo "$failures failure(s); screenshots in $SHOTS"
[ "$failures" -eq 0 ]

#!/usr/bin/env bash
# End to end: the demo command's console (scripts/demo.sh) under Xvfb with openbox. Nobody
# touches it: it must come up connected to the simulator (lamp and status text green), stream
# the scope into the spectrum window, lay its windows out without one covering another, and give
# the radio's frequency to a Hamlib client through its network CAT server.
# Usage: demo_e2e.sh <kovarel binary> <kovarel-sim binary> <screenshot folder>
set -u
KOVAREL=$(realpath "$1")
SIM=$(realpath "$2")
SHOTS=$(realpath -m "$3")
DEMO=$(realpath "$(dirname "$0")/../../scripts/demo.sh")
mkdir -p "$SHOTS"
source "$(dirname "$0")/x_session.sh"
source "$(dirname "$0")/connection_helpers.sh"

WORK=$(mktemp -d)
trap 'kill "${DEMO_PID:-}" 2>/dev/null; x_session_stop; [ "$failures" -eq 0 ] && rm -rf "$WORK" || echo "kept $WORK"' EXIT
cd "$WORK"
x_session_start

# A port of our own for the server, so that a server already on 4532 elsewhere cannot interfere.
PORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
mkdir -p demo
sqlite3 demo/memories.db "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
    INSERT INTO settings VALUES ('network_cat_port', '$PORT');"

bash "$DEMO" "$KOVAREL" "$SIM" demo "$WORK/sim.log" >demo.out 2>demo.err &
DEMO_PID=$!
for _ in $(seq 200); do
    CONSOLE_PID=$(pgrep -P "$DEMO_PID" -x kovarel) && break
    sleep 0.05
done
BAR_WINDOW=$(wait_window "$CONSOLE_PID" "Kovarel - V16.0.10" 20)
# Connecting takes a few frames, and more on a loaded machine drawing the waterfall in software.
for _ in $(seq 150); do green_status_pixels && break; sleep 0.2; done
check "demo: status text in green, without a click" "$(green_status_pixels && echo green)" "green"
# A few sweeps into the waterfall before the picture.
sweeps_above() { [ "$(awk '$2 == "TX" && $7 == "27" && $8 == "00"' sim.log | wc -l)" -gt "$1" ]; }
wait_until 30 sweeps_above 10
import -window root "$SHOTS/demo.png"
check "demo: no error line" "$(cat demo.err)" ""
# Every window of the first screen, frames and title bars included, on its own part of the
# 1600 x 1000 screen.
rectangles=""
for title in "Kovarel - V16.0.10" "🎛 Double VFO & Modes" "📊 Réception & Métrologie" \
    "📋 Bandes, Mémoires & Base EiBi" "📈 Analyseur de Spectre & Waterfall"; do
    w=$(wait_window "$CONSOLE_PID" "$title" 10)
    check "demo: window shown: $title" "$([ -n "$w" ] && echo shown)" "shown"
    [ -n "$w" ] && rectangles+="$(frame_rectangle "$w") $title"$'\n'
done
printf '%s' "$rectangles" >windows.txt
check "demo: no window covers another" "$(awk '{
        x1[NR] = $1; y1[NR] = $2; x2[NR] = $3; y2[NR] = $4
        $1 = $2 = $3 = $4 = ""; name[NR] = substr($0, 5)
    } END {
        for (i = 1; i <= NR; i++) for (j = i + 1; j <= NR; j++)
            if (x1[i] < x2[j] && x1[j] < x2[i] && y1[i] < y2[j] && y1[j] < y2[i])
                printf "%s over %s; ", name[i], name[j]
    }' windows.txt)" ""
check "demo: the windows sit within the screen's width" \
    "$(awk '$1 < 0 || $3 > 1600 {print}' windows.txt)" ""
check "demo: the console polls the radio's frequency" \
    "$(received_payloads sim.log | grep -cx '03' | awk '{print ($1 > 0) ? "yes" : "no"}')" "yes"
check "demo: the scope is switched on" "$(received_payloads sim.log | grep -x '27 10 01' | head -1)" "27 10 01"
check "demo: the scope streams" \
    "$(awk '$2 == "TX" && $7 == "27" && $8 == "00"' sim.log | wc -l | awk '{print ($1 > 10) ? "yes" : "no"}')" "yes"
check "demo: the frequency, read by a Hamlib client" \
    "$(timeout 10 rigctl -m 2 -r "127.0.0.1:$PORT" f 2>&1)" "14074000"
check "demo: the working folder is the demo's" \
    "$(sqlite3 demo/memories.db "SELECT value FROM settings WHERE key='port_name'")" "$WORK/demo/radio"
SIM_OF_DEMO=$(pgrep -P "$DEMO_PID" -x kovarel-sim)
close_and_wait "$DEMO_PID" "$BAR_WINDOW" 30 # the demo command ends with the console's status
check "demo: exit status" "$EXIT_STATUS" "0"
wait_until 10 eval '! kill -0 "$SIM_OF_DEMO" 2>/dev/null'
check "demo: the simulator ends with the console" "$(kill -0 "$SIM_OF_DEMO" 2>/dev/null && echo running)" ""

echo "$failures failure(s); screenshots in $SHOTS"
[ "$failures" -eq 0 ]

#!/usr/bin/env bash
# End to end: the real console and the simulated transceiver on a pty, under Xvfb with openbox,
# driven by xdotool. Connect from the bar, power on with a re-enumerating radio, the same with
# the port gone, disconnect and close while transmitting.
# Usage: connection_e2e.sh <kovarel binary> <kovarel-sim binary> <screenshot folder>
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

# The 32 commands of the state push for the console's first-run state, as the 35 frames they
# put on the wire (IC-7300 at 94h): VFO A then B (select, frequency, mode, data), the active VFO,
# split, the 15 levels and switches, scope off (27 10 and 27 11), span 50 kHz (centre mode 27 14,
# then +-25 kHz), USB levels, the keyer's speed (22 WPM) and break-in (semi), PTT off.
EXPECTED_PUSH="07 00|05 00 40 07 14 00|06 01 01|1A 06 00 00|07 01|05 00 40 07 14 00|06 01 01|1A 06 00 00|07 00|0F 00|14 01 00 60|14 02 02 55|14 03 00 00|14 0B 01 28|14 0A 01 28|14 0E 01 28|14 15 01 28|16 02 00|11 00|16 12 02|1C 01 00|16 22 00|16 40 00|14 12 01 28|14 06 01 28|27 10 00|27 11 00|27 14 00 00|27 15 00 00 50 02 00 00|1A 05 00 60 01 28|1A 05 00 65 01 28|14 0C 00 99|16 47 01|1C 00 00"

# The push's frame count: the waits below last until that many are in.
PUSH_LENGTH=$(echo "$EXPECTED_PUSH" | tr '|' '\n' | wc -l)

# ---- 1. Connect from the bar ----
start_sim run1
seed_settings "$WORK/radio"
start_console run1
click_bar_button connect
wait_until 60 push_written sim-run1.log "$PUSH_LENGTH"
wait_until 20 green_status_pixels
check "connect: no error line" "$(cat run1.err)" ""
check "connect: status text in green" "$(green_status_pixels && echo green)" "green"
import -window root "$SHOTS/connected.png"
check "connect: the 32-command push in order" "$(push_frames sim-run1.log 35 | paste -sd'|')" "$EXPECTED_PUSH"

# ---- 2. Disconnect while transmitting: the release reaches the radio before the port closes ----
rest_pointer_on_bar
xdotool keydown space
wait_until 20 last_ptt_is sim-run1.log "1C 00 01"
check "space bar keys the transmitter" "$(ptt_frames sim-run1.log | tail -1)" "1C 00 01"
click_bar_button disconnect
wait_until 20 eval '! console_holds_port'
xdotool keyup space
check "disconnect: the port closed" "$(console_holds_port && echo open || echo closed)" "closed"
check "disconnect while transmitting: PTT released last" "$(ptt_frames sim-run1.log | tail -1)" "1C 00 00"
before=$(grep -c " RX " sim-run1.log)
sleep 1 # the behaviour checked: a whole second with nothing written
check "disconnect: nothing written after it" "$(grep -c " RX " sim-run1.log)" "$before"

# ---- 3. Close the console while transmitting: PTT released, settings saved ----
ptt_before=$(ptt_frames sim-run1.log | wc -l)
click_bar_button connect
# The push ends with PTT off: once it is in, the space bar keys a connected radio.
wait_until 60 ptt_count_above sim-run1.log "$ptt_before"
wait_until 20 green_status_pixels
rest_pointer_on_bar
xdotool keydown space
wait_until 20 last_ptt_is sim-run1.log "1C 00 01"
check "transmitting again" "$(ptt_frames sim-run1.log | tail -1)" "1C 00 01"
close_and_wait $CONSOLE_PID "$BAR_WINDOW" 30
xdotool keyup space
check "close while transmitting: exit status" "$EXIT_STATUS" "0"
check "close while transmitting: PTT released" "$(ptt_frames sim-run1.log | tail -1)" "1C 00 00"
check "close: settings saved" "$(sqlite3 memories.db "SELECT value FROM settings WHERE key='port_name'")" "$WORK/radio"
stop_sim

# ---- 4. "Allumer" with the radio off; its port re-enumerates on power-on ----
start_sim run2 --off --reenumerate --replug-delay 1000
start_console run2
click_bar_button power_on
wait_until 90 push_written_after_replug sim-run2.log "$PUSH_LENGTH"
wait_until 20 green_status_pixels
check "power on: status text in green after the reconnection" "$(green_status_pixels && echo green)" "green"
import -window root "$SHOTS/powered_on.png"
check "power on: no error line" "$(cat run2.err)" ""
check "power on: port re-enumerated" "$(grep -c "EV unplug re-enumeration" sim-run2.log)" "1"
check "power on: state pushed after the reconnection" \
    "$(after_replug sim-run2.log | push_frames /dev/stdin 35 | paste -sd'|')" "$EXPECTED_PUSH"
close_and_wait $CONSOLE_PID "$BAR_WINDOW" 30
stop_sim

# ---- 5. The same with the port still absent at the reconnection ----
start_sim run3 --off --reenumerate --replug-delay 30000
start_console run3
click_bar_button power_on
wait_until 60 test -s run3.err
lines=$(grep -c "" run3.err)
check "port absent: one error line" "$lines" "1"
check "port absent: the line" "$(head -1 run3.err | cut -d: -f1-2)" "Échec reconnexion automatique : Erreur d'ouverture"
sleep 5 # the behaviour checked: five seconds without a second retry
check "port absent: no second retry" "$(grep -c "" run3.err)" "1"
close_and_wait $CONSOLE_PID "$BAR_WINDOW" 30
check "port absent: exit status" "$EXIT_STATUS" "0"

echo "$failures failure(s); screenshots in $SHOTS"
[ "$failures" -eq 0 ]

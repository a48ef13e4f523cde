#!/usr/bin/env bash
# End to end: the station log of the real console under Xvfb with openbox, driven by xdotool.
# A "QSO Logged" datagram, as WSJT-X sends it, reaches the console's listener on 127.0.0.1,
# lands in memories.db with nothing typed and shows in "📒 Journal de trafic"; "Exporter ADIF"
# then writes it to journal.adi.
# Usage: station_log_e2e.sh <kovarel binary> <screenshot folder>
set -u
KOVAREL=$(realpath "$1")
SHOTS=$(realpath -m "$2")
HERE=$(dirname "$(realpath "$0")")
mkdir -p "$SHOTS"
source "$HERE/x_session.sh"
source "$HERE/connection_helpers.sh"

WORK=$(mktemp -d)
trap 'x_session_stop; [ "$failures" -eq 0 ] && rm -rf "$WORK" || echo "kept $WORK"' EXIT
cd "$WORK"
x_session_start

# A port no one holds, for the listener (2237 may be taken on the machine running the test).
PORT=$(python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

rm -f memories.db*
sqlite3 memories.db "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
    INSERT INTO settings VALUES ('show_menu_window', '1'), ('show_vfo_window', '0'),
    ('show_mid_window', '0'), ('show_right_window', '0'),
    ('menu_window_x', '660'), ('menu_window_y', '60'),
    ('wsjtx_enabled', '1'), ('wsjtx_port', '$PORT');"
start_console run1
# Pixels of the calls' orange (the dark theme's warm heading) in a picture of the window.
call_pixels() {
    import -window "$LOG_WINDOW" "$1"
    convert "$1" -fuzz 12% -fill white -opaque "rgb(255,200,100)" -fill black +opaque white \
        -format "%[fx:round(mean*w*h)]" info:
}

xdotool mousemove 680 238 click 1 # menu: "📒 Journal de trafic"
LOG_WINDOW=$(wait_window $CONSOLE_PID "📒 Journal de trafic" 10)
check "the log's window opens from the menu" "$([ -n "$LOG_WINDOW" ] && echo shown)" "shown"
[ -n "$LOG_WINDOW" ] || exit 1
xdotool windowmove "$LOG_WINDOW" 0 300
# The window has come to rest where it was moved and shown its first picture.
log_window_moved() { [ "$(frame_geometry "$LOG_WINDOW" | cut -d' ' -f1)" -le 10 ]; }
wait_until 10 log_window_moved
wait_until 10 presented_since 0 station_log_window
before=$(call_pixels "$SHOTS/log_empty.png")
check "an empty log draws no call" "$before" "0"

# "QSO Logged" (type 5), schema 3: F4ABC on FT8, 14.074 MHz, 2027-01-03 17:40:00 to 17:41:05 UTC,
# after a datagram that does not parse.
python3 - "$PORT" <<'PY'
import socket, struct, sys
def text(s):
    b = s.encode()
    return struct.pack(">I", len(b)) + b
def utc(julian_day, ms):
    return struct.pack(">qIB", julian_day, ms, 1)
datagram = (struct.pack(">III", 0xADBCCBDA, 3, 5) + text("WSJT-X") + utc(2461409, 63665000)
            + text("F4ABC") + text("JN18") + struct.pack(">Q", 14074000) + text("FT8")
            + text("-10") + text("-12") + text("50") + text("tnx") + text("Jean")
            + utc(2461409, 63600000) + text("") + text("F1XYZ") + text("JN05"))
out = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
out.sendto(b"\xad\xbc\xcb\xda not a datagram", ("127.0.0.1", int(sys.argv[1])))
out.sendto(datagram, ("127.0.0.1", int(sys.argv[1])))
PY
stored=""
for _ in $(seq 50); do
    stored=$(sqlite3 memories.db "SELECT call, qso_date, time_on, band, mode, source FROM qso_log" 2>/dev/null)
    [ -n "$stored" ] && break
    sleep 0.1
done
check "the contact is stored with nothing typed" "$stored" "F4ABC|20270103|174000|20m|FT8|WSJT-X"
call_drawn() { [ "$(call_pixels "$SHOTS/log_with_contact.png")" -gt 20 ]; }
wait_until 20 call_drawn
after=$(call_pixels "$SHOTS/log_with_contact.png")
check "the row's call is drawn in the window" "$([ "$after" -gt 20 ] && echo drawn || echo "$after")" "drawn"

# "Exporter ADIF" (to journal.adi, the field's default), in the focused window, once the console
# has drawn it with the pointer over the button.
xdotool windowactivate --sync "$LOG_WINDOW" >/dev/null 2>&1
wait_until 10 window_is_active "$LOG_WINDOW"
mark=$(trace_mark)
xdotool mousemove --window "$LOG_WINDOW" 513 381
wait_until 10 built_since "$mark" station_log_window 2
xdotool click 1
wait_until 20 test -s journal.adi
check "export: the header names the program" "$(grep -c '<PROGRAMID:7>Kovarel' journal.adi)" "1"
check "export: the contact's record" \
    "$(grep -o '<CALL:5>F4ABC <BAND:3>20m <FREQ:6>14.074 <MODE:3>FT8' journal.adi)" \
    "<CALL:5>F4ABC <BAND:3>20m <FREQ:6>14.074 <MODE:3>FT8"
import -window "$LOG_WINDOW" "$SHOTS/log_exported.png"
# The close is asked again while the console runs: an alt+F4 can land before the window
# manager has moved the focus to the bar from the window used last.
close_and_wait $CONSOLE_PID "$BAR_WINDOW" 15
check "exit status" "$EXIT_STATUS" "0"
echo "$failures failure(s); screenshots in $SHOTS"
[ "$failures" -eq 0 ]

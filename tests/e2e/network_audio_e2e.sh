#!/usr/bin/env bash
# End to end, the network link's audio: the real console and the simulated IC-705's network side
# on loopback UDP, under Xvfb with openbox, inside a Secret Service of the script's own, SDL's disk
# audio driver on the console's side (what it plays goes to a file, what it captures comes from
# one). The operator types the password when asked, looks at the audio page, connects; the
# simulator's tone plays for 10 s in order; the space bar held 3 s sends the capture to the
# radio, none of it before the key or after the release; the call beacon's MP3 reaches the radio
# during its transmit phase; then the same tone with 5 % of the datagrams lost. The password is
# then in no file and no output.
# Usage: network_audio_e2e.sh <kovarel binary> <kovarel-sim binary> <screenshot folder>
set -u
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${KOVAREL_NETWORK_E2E_BUS:-}" ]; then
    root=$(mktemp -d "${TMPDIR:-/tmp}/kovarel-network-audio-e2e-XXXXXX")
    mkdir -p "$root/home" "$root/data" "$root/config" "$root/cache"
    mkdir -m 700 "$root/run"
    export HOME=$root/home XDG_DATA_HOME=$root/data XDG_CONFIG_HOME=$root/config \
        XDG_CACHE_HOME=$root/cache XDG_RUNTIME_DIR=$root/run KOVAREL_NETWORK_E2E_BUS=1
    unset DBUS_SESSION_BUS_ADDRESS GNOME_KEYRING_CONTROL
    dbus-run-session -- sh -c \
        'printf %s keyring-of-this-test | gnome-keyring-daemon --unlock --components=secrets >/dev/null &&
         gdbus wait --session --timeout 30 org.freedesktop.secrets &&
         exec bash "$0" "$@"' "$0" "$@"
    status=$?
    rm -rf "$root"
    exit $status
fi

KOVAREL=$(realpath "$1")
SIM=$(realpath "$2")
SHOTS=$(realpath -m "$3")
mkdir -p "$SHOTS"
source "$here/x_session.sh"
source "$here/connection_helpers.sh"
source "$here/panels_helpers.sh"
source "$here/network_sim.sh"
check_audio() { python3 "$here/network_audio_check.py" "$@"; }

PASSWORD='Kv705-audio#pw' # never on a check line
RATE=16000                # the console's default, both ways
TONE_HZ=997               # not a divisor of a 20 ms frame: a lost frame shows in the phase
WORK=$(mktemp -d)
trap 'stop_sim; x_session_stop; [ "$failures" -eq 0 ] && rm -rf "$WORK" || echo "kept $WORK"' EXIT
cd "$WORK"
check_audio capture capture.raw 240 "$RATE"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/played.raw" SDL_DISKAUDIOFILEIN="$WORK/capture.raw"
x_session_start

# A 3 s tone as an MP3, for the beacon.
python3 - <<'PY'
import math, struct, wave
with wave.open("tone.wav", "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(22050)
    w.writeframes(b"".join(struct.pack("<h", int(8000 * math.sin(2 * math.pi * 600 * i / 22050)))
                           for i in range(3 * 22050)))
PY
lame --quiet tone.wav call.mp3

# start_audio_sim <name> [options...]: the network side with the tone and the TX file, on one
# port kept for the whole script (the console's settings point at it).
SIM_PORT=
KEEP_SIM_PORT=1
start_audio_sim() {
    local name=$1
    shift
    rm -f "tx-$name.txt"
    start_network_sim "$name" "$PASSWORD" --tone "$TONE_HZ" --tx-audio "$PWD/tx-$name.txt" "$@"
}

# PTT frames the IC-705 (A4h) received: "<µs> 1C 00 0x".
ptt_of() {
    awk '$2 == "RX" && $3 == "FE" && $4 == "FE" && $5 == "A4" && $6 == "E0" && $7 == "1C" && $8 == "00" {
        print $1, $7, $8, $9 }' "$1"
}
ptt_count() { ptt_of "$1" | grep -c " 1C 00 $2\$"; }
ptt_count_at_least() { [ "$(ptt_count "$1" "$2")" -ge "$3" ]; }
lines_of() { [ -f "$1" ] && wc -l <"$1" || echo 0; }
# played_for <seconds>: the console has played that much audio since its device opened.
played_for() { [ "$(stat -c %s played.raw 2>/dev/null || echo 0)" -ge $(($1 * RATE * 2)) ]; }
figure() { awk -v n="$1" '$1 == n { print $2 }' <<<"$2"; }

start_audio_sim run1
check "simulator serving" "$(grep -c "network serving" sim-run1.log)" "1"
rm -f memories.db memories.db-wal memories.db-shm
# The radio's address as the operator entered it before, and the call launcher's slot 01 with
# its MP3 and its window where the loop button is clicked below.
sqlite3 memories.db "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
    INSERT INTO settings VALUES ('selected_radio', 'IC-705'), ('link_kind', '1'),
        ('network_host', '127.0.0.1'), ('network_control_port', '$SIM_PORT'),
        ('network_user', 'beer'),
        ('show_keyer_window', '1'), ('keyer_window_x', '300'), ('keyer_window_y', '100'),
        ('keyer_window_width', '760'), ('keyer_window_height', '470'),
        ('keyer_mp3path_0', 'call.mp3'), ('keyer_duration_0', '5'), ('keyer_interval_0', '10'),
        ('keyer_datamode_0', '1');"
start_console run1

# ---- 1. The password typed when asked; the audio page looked at; the connect ----
click_bar_button connect
CONFIG=$(wait_window $CONSOLE_PID "Paramètres de Communication" 15)
check "no password: the configuration window opens" "$([ -n "$CONFIG" ] && echo open)" "open"
bring_forward "$CONFIG"
xdotool type --delay 30 "$PASSWORD"
sleep 0.3
# The page buttons on the window's first row: "Liaison", then "Audio réseau" 12 points after it.
read -r cx cy <<<"$(client_origin "$CONFIG")"
link_page=$(import -window "$CONFIG" rgb:- | md5sum)
xdotool mousemove $((cx + 90)) $((cy + 14)) click 1
sleep 0.8
import -window "$CONFIG" "$SHOTS/audio_page.png"
check "the audio page replaces the link's form" \
    "$([ "$(import -window "$CONFIG" rgb:- | md5sum)" != "$link_page" ] && echo shown)" "shown"
xdotool mousemove $((cx + 30)) $((cy + 14)) click 1 # back to "Liaison"
sleep 0.3
click_bar_button connect
wait_until 30 green_status_pixels
check "connect: status in green" "$(green_status_pixels && echo green)" "green"
check "connect: logged in" "$(grep -c "network login beer accepted" sim-run1.log)" "1"

# ---- 2. The tone for 10 s: every sample in its place ----
wait_until 40 played_for 13
tone=$(check_audio tone played.raw "$RATE" "$TONE_HZ" 10)
echo "     0 % loss, 10 s of tone: $(echo "$tone" | paste -sd' ') (nproc $(nproc), load $(cut -d' ' -f1 /proc/loadavg))"
check "0 %: 10 s of tone heard" "$(figure heard "$tone")" "10.00"
check "0 %: the tone in order (no skip, no repeat)" "$(figure jumps "$tone")" "0"
check "0 %: lost samples under 1 %" "$(($(figure lost "$tone") * 100 < RATE * 10 ? 1 : 0))" "1"

# ---- 3. The space bar held 3 s over the bar: the capture reaches the radio, only meanwhile ----
wait_until 20 ptt_count_at_least sim-run1.log 00 1 # the state push ends with PTT off
before=$(lines_of tx-run1.txt)
check "receiving: no TX audio sent" "$before" "0"
rest_pointer_on_bar
xdotool keydown space
wait_until 20 ptt_count_at_least sim-run1.log 01 1
sleep 3
xdotool keyup space
wait_until 20 ptt_count_at_least sim-run1.log 00 2
sleep 1
keyed_ms=$(ptt_of sim-run1.log | awk '$4 == "01" && !on { on = $1 } $4 == "00" && on { print int(($1 - on) / 1000); exit }')
tx=$(check_audio tx tx-run1.txt 1)
echo "     space bar: keyed ${keyed_ms} ms at the radio; TX file: $(echo "$tx" | paste -sd' ')"
check "space bar: the capture reached the radio" "$([ "$(figure capture_frames "$tx")" -ge 50 ] && echo yes)" "yes"
check "space bar: nothing while the radio was not transmitting" "$(figure unkeyed "$tx")" "0"
check "space bar: one unbroken run of the capture" "$(figure capture_breaks "$tx")" "0"
check "space bar: no more audio than the time keyed" \
    "$([ $(($(figure capture_samples "$tx") * 1000 / RATE)) -le $((keyed_ms + 20)) ] && echo yes)" "yes"
check "space bar: the capture alone" "$(figure other_loud_frames "$tx")" "0"
after_release=$(lines_of tx-run1.txt)
sleep 1
check "released: nothing more sent" "$(lines_of tx-run1.txt)" "$after_release"

# ---- 4. The beacon: its MP3 reaches the radio during its transmit phase ----
KEYER=$(wait_window "$CONSOLE_PID" "🎙 Lanceur d'Appel / Balise" 20)
loop_button() {
    local x y
    x=$(xwininfo -id "$KEYER" | awk '/Absolute upper-left X/ {print $4}')
    y=$(xwininfo -id "$KEYER" | awk '/Absolute upper-left Y/ {print $4}')
    xdotool mousemove $((x + 270)) $((y + 339)) click 1
    sleep 0.2
    xdotool mousemove $((x + 700)) $((y + 20))
}
beacon_from=$((after_release + 1))
beacon_heard() { [ "$(figure other_loud_frames "$(check_audio tx tx-run1.txt "$beacon_from")")" -ge 100 ]; }
bring_forward "$KEYER"
import -window "$KEYER" "$SHOTS/call_launcher_network.png"
loop_button
wait_until 30 ptt_count_at_least sim-run1.log 01 2
wait_until 15 beacon_heard
wait_until 20 ptt_count_at_least sim-run1.log 00 3 # into the listen phase
loop_button                                         # stop
sleep 1
beacon=$(check_audio tx tx-run1.txt "$beacon_from")
echo "     beacon: $(echo "$beacon" | paste -sd' ')"
check "beacon: its MP3 reached the radio (2 s of its 3 s at least)" \
    "$([ "$(figure other_loud_frames "$beacon")" -ge 100 ] && echo yes)" "yes"
check "beacon: nothing while listening" "$(figure unkeyed "$beacon")" "0"
import -window root "$SHOTS/after_beacon.png"
check "no error line but the password asked for" "$(grep -cv '^CRITICAL: \|^Mot de passe réseau de la radio requis$' run1.err)" "0"
close_window "$BAR_WINDOW"
wait_exit $CONSOLE_PID 15
check "close: exit status" "$EXIT_STATUS" "0"
stop_sim

# ---- 5. The tone with 5 % of the datagrams lost both ways: the losses counted ----
start_audio_sim run2 --loss 5
rm -f played.raw
start_console run2
click_bar_button connect
wait_until 40 green_status_pixels
wait_until 40 played_for 13
tone=$(check_audio tone played.raw "$RATE" "$TONE_HZ" 10)
echo "     5 % loss, 10 s of tone: $(echo "$tone" | paste -sd' ')"
check "5 %: 10 s of tone heard" "$(figure heard "$tone")" "10.00"
check "5 %: the tone in order (no skip, no repeat)" "$(figure jumps "$tone")" "0"
check "5 %: lost samples under 5 %" "$(($(figure lost "$tone") * 100 < RATE * 10 * 5 ? 1 : 0))" "1"
close_window "$BAR_WINDOW"
wait_exit $CONSOLE_PID 15
check "5 %: exit status" "$EXIT_STATUS" "0"
stop_sim

check "password absent from the working folder and the outputs" \
    "$(printf %s "$PASSWORD" | python3 "$here/../platform/secret_absent.py" "$WORK" >/dev/null && echo absent)" "absent"
echo "$failures failure(s); screenshots in $SHOTS"
[ "$failures" -eq 0 ]

#!/usr/bin/env bash
# End to end over the network link: the real console and the simulated IC-705's network side
# on loopback UDP, under Xvfb with openbox, inside a Secret Service of the script's own (a
# private session bus with gnome-keyring in a temporary home: no keyring of this machine is
# touched). With 5 % of the datagrams lost both ways: the console asks for the password at the
# first connect, connects, shows the radio's dial, tunes it with the wheel, answers rigctl
# through its network CAT server, loses the network for 5 s and comes back by itself; a second
# console finds the password in the keyring and is told when the radio refuses it. The
# password is then in no file of the working folder and in no output of the consoles.
# Usage: network_e2e.sh <kovarel binary> <kovarel-sim binary> <screenshot folder>
set -u
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${KOVAREL_NETWORK_E2E_BUS:-}" ]; then
    root=$(mktemp -d "${TMPDIR:-/tmp}/kovarel-network-e2e-XXXXXX")
    mkdir -p "$root/home" "$root/data" "$root/config" "$root/cache"
    mkdir -m 700 "$root/run"
    export HOME=$root/home XDG_DATA_HOME=$root/data XDG_CONFIG_HOME=$root/config \
        XDG_CACHE_HOME=$root/cache XDG_RUNTIME_DIR=$root/run KOVAREL_NETWORK_E2E_BUS=1
    unset DBUS_SESSION_BUS_ADDRESS GNOME_KEYRING_CONTROL
    # The daemon takes its bus name after --unlock returns: the console starts once it has.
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

# The radio's network password, never on a check line.
PASSWORD='Kv705-lan#pw'
WORK=$(mktemp -d)
trap 'stop_sim; x_session_stop; [ "$failures" -eq 0 ] && rm -rf "$WORK" || echo "kept $WORK"' EXIT
cd "$WORK"
# The network link plays and captures the radio's audio: on SDL's dummy driver here.
export SDL_AUDIODRIVER=dummy
x_session_start


# The console pointed at the simulator's network side, its network CAT server on CAT_PORT.
seed_network_settings() {
    rm -f memories.db memories.db-wal memories.db-shm
    sqlite3 memories.db "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
        INSERT INTO settings VALUES ('selected_radio', 'IC-705'), ('link_kind', '1'),
            ('network_host', '127.0.0.1'), ('network_control_port', '$SIM_PORT'),
            ('network_user', 'beer'), ('network_cat_enabled', '1'),
            ('network_cat_port', '$CAT_PORT');"
}

# Frames the IC-705 (A4h) received after line <mark> of <log>: "<µs> <payload>".
radio_frames_after() {
    awk -v mark="$2" 'NR > mark && $2 == "RX" && $3 == "FE" && $4 == "FE" && $5 == "A4" &&
        $6 == "E0" { s = ""; for (i = 7; i < NF; i++) s = s (s == "" ? "" : " ") $i; print $1, s }' "$1"
}

# Waits up to $1 seconds for the bar's on-line green; prints the milliseconds since $2 (a
# `date +%s%N` instant; now when not given). The bar is looked at every 100 ms or so.
wait_green() {
    local start=${2:-$(date +%s%N)} now
    for _ in $(seq $(($1 * 5))); do
        if green_status_pixels; then
            now=$(date +%s%N)
            echo $(((now - start) / 1000000))
            return 0
        fi
        sleep 0.1
    done
    return 1
}

rig() { # rig <rigctl command...>: through the console's network CAT server
    timeout 10 rigctl -m 2 -r "127.0.0.1:$CAT_PORT" "$@" 2>&1
}

CAT_PORT=$((20000 + ($$ * 11 + RANDOM) % 30000))

# ---- 1. First connect: no password kept, the console asks for it ----
start_network_sim run1 "$PASSWORD" --control "$PWD/control" --loss 5
check "simulator serving" "$(grep -c "network serving" sim-run1.log)" "1"
seed_network_settings
start_console run1
click_bar_button power_on
CONFIG=$(wait_window $CONSOLE_PID "Paramètres de Communication" 15)
check "no password: the configuration window opens" "$([ -n "$CONFIG" ] && echo open)" "open"
check "no password: said on the error output" "$(grep -c "^Mot de passe réseau de la radio requis$" run1.err)" "1"
check "no password: nothing sent to the radio" "$(grep -c "network hello" sim-run1.log)" "0"
bring_forward "$CONFIG"
xdotool type --delay 30 "$PASSWORD"
sleep 0.5
import -window "$CONFIG" "$SHOTS/password_typed.png"

# ---- 2. Connect: the radio's dial shows, the figure from the click to the status in green ----
clicked=$(date +%s%N)
click_bar_button power_on
took=$(wait_green 30 "$clicked") && echo "     click on power on to the radio's state shown: $took ms (5 % loss, nproc $(nproc), load $(cut -d' ' -f1 /proc/loadavg))"
check "connect: status in green" "$([ -n "$took" ] && echo green)" "green"
import -window root "$SHOTS/network_connected.png"
check "connect: logged in once" "$(grep -c "network login beer accepted" sim-run1.log)" "1"
# The radio's own knob: the console reads it at its next poll of the dial.
echo "frequency 7100000" >control
for _ in $(seq 20); do [ "$(rig f)" = "7100000" ] && break; sleep 0.5; done
check "rigctl f: the radio's dial through the network link" "$(rig f)" "7100000"

# ---- 3. A wheel notch over the VFO's frequency display tunes the radio ----
VFO=$(wait_window $CONSOLE_PID "🎛 Double VFO & Modes" 10)
bring_forward "$VFO"
read -r vx vy <<<"$(client_origin "$VFO")"
read -r dx0 dy0 dx1 dy1 <<<"$(colour_box "$VFO" 050C08)"
check "the frequency display is drawn" "$([ -n "${dx1:-}" ] && echo drawn)" "drawn"
xdotool mousemove $((vx + (dx0 + dx1) / 2)) $((vy + (dy0 + dy1) / 2))
sleep 0.5
mark=$(log_lines sim-run1.log)
xdotool click 4
sleep 1.5
check "wheel: a frequency set reaches the radio" \
    "$(radio_frames_after sim-run1.log "$mark" | awk '$2 == "05"' | head -n 1 | cut -d' ' -f2)" "05"
xdotool mousemove 400 30

# ---- 4. rigctl F through the network CAT server over the network link ----
rig F 14074000 >/dev/null
sleep 1
check "rigctl F then f" "$(rig f)" "14074000"
check "rigctl F: the set reached the radio" \
    "$(radio_frames_after sim-run1.log 0 | awk '$2 == "05"' | tail -n 1 | cut -d' ' -f2-)" "05 00 40 07 14 00"
check "5 % loss: no error line so far" "$(grep -cv "^Mot de passe réseau de la radio requis$" run1.err)" "0"
sleep 5 # a whole poll cycle: the console's dial follows the set

# ---- 5. The network gone for 5 s: lost, then the reconnection once the radio answers ----
echo "drop-all 5" >control
sleep 4
check "drop-all: the loss on the error output" "$(grep -c "^Liaison réseau perdue$" run1.err)" "1"
back=$(wait_green 30)
check "drop-all: on line again by itself" "$([ -n "$back" ] && echo green)" "green"
check "drop-all: logged in again" "$(grep -c "network login beer accepted" sim-run1.log)" "2"
check "after the reconnection: rigctl f" "$(rig f)" "14074000"
close_window "$BAR_WINDOW"
wait_exit $CONSOLE_PID 15
check "close: exit status" "$EXIT_STATUS" "0"
check "close: the radio's dial saved" "$(sqlite3 memories.db "SELECT value FROM settings WHERE key='frequency'")" "14074000"
stop_sim

# ---- 6. A second console takes the password from the keyring: the figure without loss (the
# connect button: "Allumer" waits for the radio to boot) ----
start_network_sim run2 "$PASSWORD" --control "$PWD/control"
sqlite3 memories.db "UPDATE settings SET value = '$SIM_PORT' WHERE key = 'network_control_port'"
start_console run2
clicked=$(date +%s%N)
click_bar_button connect
took=$(wait_green 30 "$clicked") && echo "     click on connect to the radio's state shown: $took ms (no loss, nproc $(nproc), load $(cut -d' ' -f1 /proc/loadavg))"
check "keyring: on line with no prompt" "$([ -n "$took" ] && echo green)" "green"
check "keyring: no error line" "$(cat run2.err)" ""
check "the keyring holds it (the store was used)" \
    "$(secret-tool lookup application kovarel host 127.0.0.1 user beer | cmp -s - <(printf %s "$PASSWORD") && echo kept)" "kept"
close_window "$BAR_WINDOW"
wait_exit $CONSOLE_PID 15
stop_sim

# ---- 7. The radio refuses the keyring's password: said once, never tried again, dropped ----
start_network_sim run3 "another-password" --control "$PWD/control"
sqlite3 memories.db "UPDATE settings SET value = '$SIM_PORT' WHERE key = 'network_control_port'"
start_console run3
click_bar_button power_on
sleep 6
check "refused: said on the error output" "$(grep -c "^Identifiant ou mot de passe refusé par la radio$" run3.err)" "1"
check "refused: the keyring's password was tried (no prompt)" "$(grep -c "requis" run3.err)" "0"
sleep 5
check "refused: never tried again" "$(grep -c "network login beer" sim-run3.log)" "1"
check "refused: dropped from the keyring" \
    "$(secret-tool lookup application kovarel host 127.0.0.1 user beer | wc -c)" "0"
click_bar_button power_on
for _ in $(seq 100); do grep -q "requis" run3.err && break; sleep 0.1; done
check "refused: the next connect asks for the password" "$(grep -c "^Mot de passe réseau de la radio requis$" run3.err)" "1"
check "refused: the next connect sends no password" "$(grep -c "network login beer" sim-run3.log)" "1"
close_window "$BAR_WINDOW"
wait_exit $CONSOLE_PID 15
stop_sim

# ---- 8. The password in no file of the working folder and no output of the consoles ----
check "password absent from the working folder and the outputs" \
    "$(printf %s "$PASSWORD" | python3 "$here/../platform/secret_absent.py" "$WORK" >/dev/null && echo absent)" "absent"

echo "$failures failure(s); screenshots in $SHOTS"
[ "$failures" -eq 0 ]

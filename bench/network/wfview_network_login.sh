#!/usr/bin/env bash
# Proof that a real client of Icom's network remote protocol accepts kovarel-sim --network:
# Debian 12's wfview (1.60) logs in over "LAN" under Xvfb, reads the simulated IC-705's
# frequency, follows a change made on the radio's own panel, and tunes it. What wfview shows
# is read through its own rigctld server (rigctl -m 2), what it sent from the simulator's log
# (05 frames from wfview). Prints a verdict line per step; exits non-zero when one fails.
# wfview is installed by whoever runs this (apt-get install wfview), not by the setup.
# Usage: wfview_network_login.sh [build folder] [control port]
set -uo pipefail
BUILD=$(realpath "${1:-build}")
PORT=${2:-50101}
SIM=$BUILD/tools/kovarel-sim
CONF=${KOVAREL_PEER_CONF:-$(dirname "$(realpath "$0")")/../../../shared/peers/wfview.conf}
for tool in wfview Xvfb rigctl; do
    command -v $tool >/dev/null || { echo "$tool is not installed" >&2; exit 2; }
done
[ -x "$SIM" ] || { echo "no simulator at $SIM" >&2; exit 2; }
[ -f "$CONF" ] || { echo "no wfview configuration at $CONF (set KOVAREL_PEER_CONF)" >&2; exit 2; }

WORK=$(mktemp -d)
USER_NAME=shack
# A throw-away password for the simulated radio, never printed.
PASSWORD=$(head -c 9 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 10)
RIGCTL_PORT=$((PORT + 40))
DISPLAY_NUMBER=$((90 + PORT % 7))
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    if [ -n "${KOVAREL_KEEP:-}" ]; then echo "kept $WORK"; else rm -rf "$WORK"; fi
}
trap cleanup EXIT

Xvfb ":$DISPLAY_NUMBER" -screen 0 1600x1000x24 -nolisten tcp >"$WORK/xvfb.out" 2>&1 &
pids+=($!)
"$SIM" --network --model IC-705 --control-port "$PORT" --user "$USER_NAME" --password "$PASSWORD" \
    --vfo-a 7074000 --log "$WORK/sim.log" --control "$WORK/control" >"$WORK/sim.out" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q 'EV network serving' "$WORK/sim.log" 2>/dev/null && break; sleep 0.05; done

# wfview's own home: the measured configuration, switched to the network link, with its rigctld
# on. No ALSA device is offered: the audio stream carries no samples yet, and an ALSA null
# device (no clock) made wfview 1.60 abort with std::bad_alloc two seconds after login.
HOME_DIR=$WORK/home
mkdir -p "$HOME_DIR/.config/wfview" "$HOME_DIR/run"
chmod 700 "$HOME_DIR/run"
sed -e "s#^EnableLAN=.*#EnableLAN=true#" -e "s#^IPAddress=.*#IPAddress=127.0.0.1#" \
    -e "s#^ControlLANPort=.*#ControlLANPort=$PORT#" -e "s#^Username=.*#Username=$USER_NAME#" \
    -e "s#^Password=.*#Password=$PASSWORD#" -e "s#^AudioRXCodec=.*#AudioRXCodec=4#" \
    -e "s#^RigCIVuInt=.*#RigCIVuInt=0#" -e "s#^EnableRigCtlD=.*#EnableRigCtlD=true#" \
    -e "s#^RigCtlPort=.*#RigCtlPort=$RIGCTL_PORT#" -e "s#@PORT@#/dev/null#" \
    "$CONF" >"$HOME_DIR/.config/wfview/wfview.conf"
started=$(date +%s.%N)
DISPLAY=":$DISPLAY_NUMBER" HOME=$HOME_DIR XDG_RUNTIME_DIR=$HOME_DIR/run wfview >"$WORK/wfview.out" 2>&1 &
pids+=($!)

failed=0
verdict() { # name, condition result
    if [ "$2" = 0 ]; then echo "ok   $1"; else echo "FAIL $1"; failed=1; fi
}
wait_log() { # pattern, seconds
    for _ in $(seq $(($2 * 20))); do grep -q "$1" "$WORK/sim.log" && return 0; sleep 0.05; done
    return 1
}

wait_log 'EV network login shack accepted' 20; verdict "wfview logged in" $?
wait_log 'EV network conninfo granted' 10; verdict "wfview asked for the streams with the radio's GUID" $?
wait_log 'EV network civ open' 10; verdict "wfview opened the CI-V stream" $?
wait_log 'TX FE FE E1 A4 03 ' 15; verdict "the simulator answered wfview's frequency query" $?
connected=$(date +%s.%N)

rig() { rigctl -m 2 -r "127.0.0.1:$RIGCTL_PORT" "$@" 2>/dev/null; }
shown=""
for _ in $(seq 100); do shown=$(rig f); [ "$shown" = 7074000 ] && break; sleep 0.1; done
[ "$shown" = 7074000 ]; verdict "wfview shows 7074000 Hz (rigctl f: ${shown:-nothing})" $?

echo "frequency 14250000" >"$WORK/control"
for _ in $(seq 100); do shown=$(rig f); [ "$shown" = 14250000 ] && break; sleep 0.1; done
[ "$shown" = 14250000 ]; verdict "wfview follows the radio's panel to 14250000 Hz (rigctl f: ${shown:-nothing})" $?

rig F 7100000 >/dev/null
wait_log 'RX FE FE A4 E1 0[05] 00 00 10 07 00 FD' 10; verdict "wfview tuned the radio to 7100000 Hz (an 05 or 00 frame in the log)" $?
for _ in $(seq 50); do shown=$(rig f); [ "$shown" = 7100000 ] && break; sleep 0.1; done
[ "$shown" = 7100000 ]; verdict "wfview shows the new frequency (rigctl f: ${shown:-nothing})" $?

if [ -n "${KOVAREL_WFVIEW_SCREENSHOT:-}" ] && command -v import >/dev/null; then
    DISPLAY=":$DISPLAY_NUMBER" import -window root "$KOVAREL_WFVIEW_SCREENSHOT" 2>/dev/null
fi
grep -q "$PASSWORD" "$WORK/sim.log"; [ $? -ne 0 ]; verdict "the password is nowhere in the simulator's log" $?

echo "login to CI-V answered: $(echo "$connected - $started" | bc) s"
echo "CI-V frames from wfview: $(grep -c ' RX ' "$WORK/sim.log"), to it: $(grep -c ' TX ' "$WORK/sim.log")"
echo "frequency sets from wfview (05 or 00): $(grep -c ' RX FE FE A4 E1 0[05] ' "$WORK/sim.log")"
echo "session events: $(grep ' EV network' "$WORK/sim.log" | cut -d' ' -f3- | sort | uniq -c | sed 's/^ *//' | paste -sd';')"
[ $failed = 0 ] || { echo "--- wfview output"; tail -20 "$WORK/wfview.out"; }
exit $failed

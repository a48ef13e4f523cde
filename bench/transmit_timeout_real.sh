#!/usr/bin/env bash
# The real console against the simulated IC-7300 under Xvfb, with tx_timeout_s = 10: a Hamlib
# client keys through the network CAT server and never releases; prints the time from the limit
# to the release on the wire, read from the simulator's log. Then a browser's POST is sent to the
# server (nothing may reach the radio) and rigctl must still answer.
# Usage: transmit_timeout_real.sh <build folder>
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d /tmp/kovarel-txtimeout.XXXXXX)
display=$((200 + $$ % 500))
port=$((20000 + $$ % 20000))
cleanup() {
    [ -n "${console_pid:-}" ] && kill "$console_pid" 2>/dev/null && wait "$console_pid" 2>/dev/null
    [ -n "${sim_pid:-}" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
    true
}
trap cleanup EXIT
cd "$work"
Xvfb ":$display" -screen 0 1600x1000x24 >/dev/null 2>&1 &
xvfb_pid=$!
"$build/tools/kovarel-sim" --model IC-7300 --link "$work/radio" --log "$work/sim.log" >sim.out 2>&1 &
sim_pid=$!
for _ in $(seq 100); do [ -e radio ] && break; sleep 0.05; done
sqlite3 memories.db "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
    INSERT OR REPLACE INTO settings VALUES
        ('port_name', '$work/radio'), ('selected_radio', 'IC-7300'), ('baud_rate', '115200'),
        ('network_cat_enabled', '1'), ('network_cat_port', '$port'), ('connect_at_start', '1'),
        ('tx_timeout_s', '10');"
DISPLAY=":$display" "$build/src/main/kovarel" >console.out 2>console.err &
console_pid=$!
rig() { timeout 20 rigctl -m 2 -r "127.0.0.1:$port" "$@"; }
for _ in $(seq 200); do rig f >/dev/null 2>&1 && break; sleep 0.1; done
sleep 3 # the console pushes its state (ending with a release) once the radio first answers
echo "rigctl against the console: $(rig f F 7074000 f M PKTUSB 0 m | tr '\n' ' ')"

# A client that keys and stays connected without ever releasing (rigctl would release by leaving).
exec 3<>"/dev/tcp/127.0.0.1/$port"
printf 'T 1\n' >&3
sleep 13
exec 3>&-
key_us=$(awk '$2 == "RX" && $0 ~ /FE FE 94 E0 1C 00 01 FD/ {print $1; exit}' sim.log)
release_us=$(awk -v k="$key_us" '$2 == "RX" && $1 > k && $0 ~ /FE FE 94 E0 1C 00 00 FD/ {print $1; exit}' sim.log)
echo "keyed at ${key_us} us, released at ${release_us} us (simulator's clock)"
awk -v k="$key_us" -v r="$release_us" 'BEGIN { printf "limit to 1C 00 00: %.1f ms after the 10 s limit\n", (r - k) / 1000 - 10000 }'
rekeyed=$(awk -v r="$release_us" '$2 == "RX" && $1 > r && $0 ~ /FE FE 94 E0 1C 00 01 FD/' sim.log | wc -l)
echo "keyings after the cut: $rekeyed"

before=$(wc -l <sim.log)
exec 3<>"/dev/tcp/127.0.0.1/$port"
printf 'POST / HTTP/1.1\r\nHost: 127.0.0.1:%s\r\nOrigin: null\r\nContent-Type: text/plain;charset=UTF-8\r\nContent-Length: 14\r\n\r\nF 7100000\nT 1\n' "$port" >&3
echo "answer to the POST: '$(timeout 3 cat <&3 || true)' (closed by the console)"
exec 3>&-
sleep 1
echo "frequency sets or keyings after the POST: $(tail -n +"$before" sim.log | grep -cE 'RX FE FE 94 E0 (05 |1C 00 01)' || true)"
echo "rigctl after the POST: $(rig f | tr '\n' ' ')"
echo "console error output: $(grep -c 'HTTP refusée' console.err || true) HTTP refusal line(s)"

#!/usr/bin/env bash
# End to end: a session script killed as CTest kills one at its time limit (SIGKILL to the
# shell: no trap runs) leaves nothing running: not its Xvfb, openbox, demo command, console or
# simulator.
# Usage: session_cleanup_e2e.sh <kovarel binary> <kovarel-sim binary>
set -u
KOVAREL=$(realpath "$1")
SIM=$(realpath "$2")
FIXTURE=$(realpath "$(dirname "$0")/session_cleanup_fixture.sh")
WORK=$(mktemp -d)
source "$(dirname "$0")/checks.sh"
# Running, and still the process the fixture named (a zombie or a reused pid is not).
running() { # running <name> <pid>
    [ -r "/proc/$2/stat" ] || return 1
    [ "$(cut -d' ' -f3 "/proc/$2/stat" 2>/dev/null)" != "Z" ] || return 1
    case "$1" in
        demo.sh) grep -q demo.sh "/proc/$2/cmdline" 2>/dev/null ;;
        *) [ "$(cat "/proc/$2/comm" 2>/dev/null)" = "$1" ] ;;
    esac
}
# Whatever this test's failure leaves is ended here, named pid by named pid.
cleanup() {
    local name pid
    while read -r name pid; do running "$name" "$pid" && kill -KILL "$pid"; done <"$WORK/pids"
}
trap '[ -s "$WORK/pids" ] && cleanup; rm -rf "$WORK"' EXIT

bash "$FIXTURE" "$KOVAREL" "$SIM" "$WORK" >"$WORK/fixture.out" 2>&1 &
SESSION=$!
for _ in $(seq 1200); do
    [ -s "$WORK/pids" ] && break
    kill -0 "$SESSION" 2>/dev/null || break
    sleep 0.05
done
check "the session came up (5 processes named)" "$(wc -l <"$WORK/pids" 2>/dev/null)" "5"
while read -r name pid; do
    check "$name runs before the kill" "$(running "$name" "$pid" && echo running)" "running"
done <"$WORK/pids"

kill -KILL "$SESSION"
wait "$SESSION" 2>/dev/null
# The watchdog looks five times a second; give a loaded machine 20 s.
for _ in $(seq 400); do
    left=0
    while read -r name pid; do running "$name" "$pid" && left=$((left + 1)); done <"$WORK/pids"
    [ "$left" -eq 0 ] && break
    sleep 0.05
done
while read -r name pid; do
    check "$name ends with its killed script" "$(running "$name" "$pid" && echo running)" ""
done <"$WORK/pids"

echo "$failures failure(s)"
[ "$failures" -eq 0 ]

#!/usr/bin/env bash
# A session as the end-to-end scripts make one: Xvfb and openbox, and the demo command's
# console and simulator (a grandchild, under scripts/demo.sh). Writes "name pid" lines for them
# once the console's window is up, then waits for ever: session_cleanup_e2e kills it.
# Usage: session_cleanup_fixture.sh <kovarel binary> <kovarel-sim binary> <folder>
set -u
KOVAREL=$(realpath "$1")
SIM=$(realpath "$2")
FOLDER=$(realpath -m "$3")
DEMO=$(realpath "$(dirname "$0")/../../scripts/demo.sh")
source "$(dirname "$0")/x_session.sh"

# The cleanup a killed script never gets to run.
trap 'kill "${DEMO_PID:-}" 2>/dev/null; x_session_stop' EXIT
mkdir -p "$FOLDER/demo"
cd "$FOLDER"
x_session_start
PORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
sqlite3 demo/memories.db "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
    INSERT INTO settings VALUES ('network_cat_port', '$PORT');"
bash "$DEMO" "$KOVAREL" "$SIM" demo >demo.out 2>&1 &
DEMO_PID=$!
for _ in $(seq 400); do
    CONSOLE_PID=$(pgrep -P "$DEMO_PID" -x kovarel) && break
    sleep 0.05
done
SIM_PID=$(pgrep -P "$DEMO_PID" -x kovarel-sim)
wait_window "$CONSOLE_PID" "Kovarel - V16.0.10" 30 >/dev/null || exit 1
printf '%s %s\n' Xvfb "$XVFB_PID" openbox "$OPENBOX_PID" demo.sh "$DEMO_PID" \
    kovarel "$CONSOLE_PID" kovarel-sim "$SIM_PID" >pids.tmp
mv pids.tmp pids
while true; do sleep 1; done

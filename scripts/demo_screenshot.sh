#!/usr/bin/env bash
# The README's picture: the demo command's first screen (scripts/demo.sh with the built
# binaries) on a private 1600 x 1000 Xvfb display with openbox, once the console is connected
# and the waterfall has a few seconds of sweeps.
# Usage: demo_screenshot.sh [build folder] [picture] [theme]
#        (build, docs/screenshots/demo_first_screen.png, the default theme; a theme is its stored
#        name: Dark, MediumDark, Colorful or Light)
set -u
cd "$(dirname "$0")/.."
root=$(pwd)
build=$(realpath "${1:-build}")
picture=$(realpath -m "${2:-docs/screenshots/demo_first_screen.png}")
theme=${3:-}
case "$theme" in ""|Dark|MediumDark|Colorful|Light) ;; *) echo "unknown theme $theme" >&2; exit 2 ;; esac
source tests/e2e/x_session.sh
source tests/e2e/connection_helpers.sh

WORK=$(mktemp -d)
trap 'kill "${DEMO_PID:-}" 2>/dev/null; x_session_stop; rm -rf "$WORK"' EXIT
# run-demo/ as the demo makes it, in a folder of its own, with a free port for the CAT server.
mkdir -p "$WORK/run-demo"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
sqlite3 "$WORK/run-demo/memories.db" "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
    INSERT INTO settings VALUES ('network_cat_port', '$port');"
if [ -n "$theme" ]; then
    sqlite3 "$WORK/run-demo/memories.db" "INSERT INTO settings VALUES ('selected_theme', '$theme');"
fi
x_session_start
(cd "$WORK" && exec bash "$root/scripts/demo.sh" "$build/src/main/kovarel" "$build/tools/kovarel-sim" \
    run-demo >demo.out 2>&1) &
DEMO_PID=$!
for _ in $(seq 200); do
    CONSOLE_PID=$(pgrep -P "$DEMO_PID" -x kovarel) && break
    sleep 0.1
done
BAR_WINDOW=$(wait_window "$CONSOLE_PID" "Kovarel - V16.0.10" 30) || { echo "no console window" >&2; exit 1; }
for _ in $(seq 150); do green_status_pixels && break; sleep 0.2; done
green_status_pixels || { echo "the demo did not connect" >&2; exit 1; }
sleep 5
mkdir -p "$(dirname "$picture")"
import -window root "$picture"
echo "demo_screenshot: $picture"

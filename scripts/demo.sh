#!/usr/bin/env bash
# The console against the simulated IC-7300, in a working folder of its own: the folder's
# memories.db points the console at the simulator (model, port, baud rate), switches the scope
# and the network CAT server (127.0.0.1:4532) on, shows the spectrum window and asks the console
# to connect as it starts.
# The operator's run/ folder is never touched. Ends the simulator when the console exits.
# Usage: demo.sh <kovarel binary> <kovarel-sim binary> <folder> [simulator log file]
set -euo pipefail
kovarel=$(realpath "$1")
sim=$(realpath "$2")
folder=$(realpath -m "$3")
log_args=()
[ -n "${4:-}" ] && log_args=(--log "$(realpath -m "$4")")
mkdir -p "$folder"
cd "$folder"

rm -f radio
"$sim" --model IC-7300 --link "$folder/radio" "${log_args[@]}" >sim.out 2>&1 &
sim_pid=$!
trap 'kill $sim_pid 2>/dev/null && wait $sim_pid 2>/dev/null; true' EXIT
for _ in $(seq 100); do [ -e radio ] && break; sleep 0.05; done
[ -e radio ] || { echo "demo: the simulator did not start (see $folder/sim.out)" >&2; exit 1; }

sqlite3 memories.db "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
    INSERT OR REPLACE INTO settings VALUES
        ('port_name', '$folder/radio'), ('selected_radio', 'IC-7300'), ('baud_rate', '115200'),
        ('scope_enabled', '1'), ('network_cat_enabled', '1'), ('connect_at_start', '1'),
        ('scope_show_window', '1');"
echo "demo: simulated IC-7300 on $folder/radio; network CAT server on 127.0.0.1 (port 4532 unless $folder/memories.db says otherwise)"
"$kovarel"

#!/usr/bin/env bash
# Sets up, builds and starts the console. Its working folder is run/ (memories.db, info.txt,
# waterfall_history.bin and samples/ live there).
# With --sim, a simulated IC-7300 is started first on /tmp/kovarel-radio: enter that path as
# the port in the configuration window and connect.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target kovarel kovarel-sim

if [ "${1:-}" = "--sim" ]; then
    "$root/build/tools/kovarel-sim" --model IC-7300 --link /tmp/kovarel-radio \
        --log /tmp/kovarel-sim.log >/dev/null &
    sim=$!
    trap 'kill $sim 2>/dev/null || true' EXIT
    echo "run: simulated IC-7300 on /tmp/kovarel-radio (log /tmp/kovarel-sim.log)"
fi

mkdir -p run
cd run
"$root/build/src/main/kovarel"

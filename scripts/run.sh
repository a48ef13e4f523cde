#!/usr/bin/env bash
# Sets up, builds and starts the console. Its working folder is run/ (memories.db, info.txt,
# waterfall_history.bin and samples/ live there).
# With --sim, the demo: a simulated IC-7300 and the console in run-demo/, already connected to
# it with the scope streaming (scripts/demo.sh); run/ is left alone.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target kovarel kovarel-sim

if [ "${1:-}" = "--sim" ]; then
    exec bash scripts/demo.sh build/src/main/kovarel build/tools/kovarel-sim run-demo
fi

mkdir -p run
cd run
"$root/build/src/main/kovarel"

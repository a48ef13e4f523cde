#!/usr/bin/env bash
# Runs every libFuzzer target in BUILD_DIR for SECONDS each, seeded from fuzz/corpus/<target>.
set -euo pipefail
build=${1:?build dir}
seconds=${2:-60}
cd "$(dirname "$0")/.."
status=0
for fuzzer in "$build"/fuzz/fuzz_*; do
    [ -x "$fuzzer" ] || continue
    name=$(basename "$fuzzer")
    work=$(mktemp -d)
    seeds="fuzz/corpus/${name#fuzz_}"
    [ -d "$seeds" ] && cp -r "$seeds"/. "$work"/
    echo "fuzz: $name for ${seconds}s"
    if ! "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 "$work" \
        >"$work.log" 2>&1; then
        tail -n 60 "$work.log"
        status=1
    else
        grep -E 'stat::number_of_executed_units|Done' "$work.log" | tail -n 2 || true
    fi
    rm -rf "$work" "$work.log"
done
exit $status

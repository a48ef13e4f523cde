#!/usr/bin/env bash
# Counts the folder-level arrows inside src/gui that do not run down the floors
# app < widgets < the features (keyer, metering, scope, station, tuning) < view:
# an arrow from folder A to folder B is one or more #include lines in A naming a file of B.
# Arrows between two features count too (they sit on one floor).
# Usage: scripts/gui_arrows.sh [source root, default: this checkout]
set -euo pipefail
root=${1:-$(dirname "$0")/..}
floor() {
    case $1 in
    app) echo 0 ;;
    widgets) echo 1 ;;
    view) echo 3 ;;
    *) echo 2 ;;
    esac
}
cd "$root/src/gui"
arrows=$(grep -rHoE '^#include "gui/[a-z_]+/' --include='*.h' --include='*.cpp' . |
    sed -E 's|^\./([a-z_]+)/[^:]*:#include "gui/([a-z_]+)/|\1 \2|' | awk '$1 != $2' | sort -u)
up=0
while read -r from to; do
    [ -z "$from" ] && continue
    if [ "$(floor "$to")" -ge "$(floor "$from")" ]; then
        echo "up: $from -> $to"
        up=$((up + 1))
    fi
done <<<"$arrows"
echo "arrows: $(grep -c . <<<"$arrows"), not running down: $up"

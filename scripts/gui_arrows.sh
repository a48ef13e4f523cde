#!/usr/bin/env bash
# Counts the folder-level arrows inside src/gui that do not run down the floors
#   app < widgets < tuning < the other features (keyer, metering, scope, station) < shell:
# an arrow from folder A to folder B is one or more #include lines in A (headers and sources,
# "…" or <…>, indented or not) naming a file of B. Arrows between two features of one floor
# count too. An arrow named below runs up on purpose; any other one makes the script fail.
# Usage: scripts/gui_arrows.sh [source root, default: this checkout]
set -euo pipefail
root=${1:-$(dirname "$0")/..}

# Each named arrow with its reason, as the README's "Source layout" gives it.
named_reason() {
    case "$1 $2" in
    "scope station") echo "the spectrum marks the station's memories and broadcasts, and tunes to them by the station's rules" ;;
    *) echo "" ;;
    esac
}

floor() {
    case $1 in
    app) echo 0 ;;
    widgets) echo 1 ;;
    tuning) echo 2 ;;
    shell | view) echo 4 ;;
    *) echo 3 ;;
    esac
}

cd "$root/src/gui"
arrows=$(grep -rHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]gui/[a-z_]+/' \
    --include='*.h' --include='*.cpp' . |
    sed -E 's|^\./([a-z_]+)/[^:]*:[[:space:]]*#[[:space:]]*include[[:space:]]*["<]gui/([a-z_]+)/.*|\1 \2|' |
    awk '$1 != $2' | sort -u)
up=0
named=0
while read -r from to; do
    [ -z "$from" ] && continue
    if [ "$(floor "$to")" -ge "$(floor "$from")" ]; then
        reason=$(named_reason "$from" "$to")
        if [ -n "$reason" ]; then
            echo "up: $from -> $to (named: $reason)"
            named=$((named + 1))
        else
            echo "up: $from -> $to"
        fi
        up=$((up + 1))
    fi
done <<<"$arrows"
echo "arrows: $(grep -c . <<<"$arrows"), not running down: $up, of which named: $named"
[ "$up" -eq "$named" ]

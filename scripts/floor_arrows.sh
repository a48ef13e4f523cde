#!/usr/bin/env bash
# Counts the arrows between the top folders of src that do not run down the floors
# support < radio, platform < comm, database < gui < main:
# an arrow from folder A to folder B is one or more #include lines in A naming a file of B.
# Arrows between two folders of one floor count too (comm and database know nothing of each
# other). Inside src/gui, scripts/gui_arrows.sh counts the arrows between its folders.
# Usage: scripts/floor_arrows.sh [source root, default: this checkout]
set -euo pipefail
root=${1:-$(dirname "$0")/..}
floor() {
    case $1 in
    support) echo 0 ;;
    radio | platform) echo 1 ;;
    comm | database) echo 2 ;;
    gui) echo 3 ;;
    main) echo 4 ;;
    *) echo 9 ;;
    esac
}
cd "$root/src"
arrows=$(grep -rHoE '^#include "[a-z_]+/' --include='*.h' --include='*.cpp' . |
    sed -E 's|^\./([a-z_]+)/[^:]*:#include "([a-z_]+)/|\1 \2|' | awk '$1 != $2' | sort -u)
up=0
while read -r from to; do
    [ -z "$from" ] && continue
    if [ "$(floor "$to")" -ge "$(floor "$from")" ]; then
        echo "up: $from -> $to"
        up=$((up + 1))
    fi
done <<<"$arrows"
echo "arrows: $(grep -c . <<<"$arrows"), not running down: $up"

#!/usr/bin/env bash
# The real binary's command line, with no display at all: --version and --help answer without
# a window (an SDL start would fail here, with status 1), an unknown option is refused, and
# --user-data-folder picks the working folder as the README says.
# Usage: command_line_e2e.sh <kovarel binary>
set -u
KOVAREL=$(realpath "$1")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
source "$(dirname "$0")/../e2e/checks.sh"
headless() { env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "$@"; }

out=$(headless "$KOVAREL" --version 2>"$WORK/err")
check "--version: status" "$?" "0"
check "--version: the version line" "$out" "kovarel 16.0.10"
check "--version: nothing on stderr" "$(cat "$WORK/err")" ""

out=$(headless "$KOVAREL" --help 2>"$WORK/err")
check "--help: status" "$?" "0"
for option in --user-data-folder --version --help; do
    check "--help: lists $option" "$(echo "$out" | grep -c -- "$option" | awk '{print ($1 > 0) ? "yes" : "no"}')" "yes"
done

headless "$KOVAREL" --no-such-option >"$WORK/out" 2>"$WORK/err"
check "unknown option: status" "$?" "2"
check "unknown option: named on stderr" "$(grep -c -- '--no-such-option' "$WORK/err")" "1"
check "unknown option: nothing on stdout" "$(cat "$WORK/out")" ""

# Without a display the console stops at its window (status 1), after choosing its folder.
mkdir -p "$WORK/home" "$WORK/terminal"
(cd "$WORK/terminal" && HOME="$WORK/home" XDG_DATA_HOME="$WORK/data" headless "$KOVAREL" \
    --user-data-folder >/dev/null 2>&1)
check "menu start: status without a display" "$?" "1"
check "menu start: \$XDG_DATA_HOME/kovarel is created" "$([ -d "$WORK/data/kovarel" ] && echo yes)" "yes"
check "menu start: nothing written in the current folder" "$(ls -A "$WORK/terminal")" ""

(cd "$WORK/terminal" && HOME="$WORK/home" headless env -u XDG_DATA_HOME "$KOVAREL" \
    --user-data-folder >/dev/null 2>&1)
check "menu start without XDG_DATA_HOME: ~/.local/share/kovarel" \
    "$([ -d "$WORK/home/.local/share/kovarel" ] && echo yes)" "yes"

mkdir -p "$WORK/station"
: >"$WORK/station/memories.db"
(cd "$WORK/station" && HOME="$WORK/home2" XDG_DATA_HOME="$WORK/data2" headless "$KOVAREL" \
    --user-data-folder >/dev/null 2>&1)
check "a folder holding memories.db stays the working folder" "$([ -e "$WORK/data2" ] && echo moved)" ""

echo "$failures failure(s)"
[ "$failures" -eq 0 ]

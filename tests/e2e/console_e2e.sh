#!/usr/bin/env bash
# End to end: the real program under Xvfb with openbox, driven by xdotool.
# Usage: console_e2e.sh <kovarel binary> <screenshot folder>
set -u
KOVAREL=$(realpath "$1")
SHOTS=$(realpath -m "$2")
mkdir -p "$SHOTS"
source "$(dirname "$0")/x_session.sh"

WORK=$(mktemp -d)
# The working folder (program output, memories.db) is kept when a check fails.
trap 'x_session_stop; [ "$failures" -eq 0 ] && rm -rf "$WORK" || echo "kept $WORK"' EXIT
cd "$WORK"

BAR="Kovarel - V16.0.10"
VFO="🎛 Double VFO & Modes"
MID="📊 Réception & Métrologie"
RIGHT="📋 Bandes, Mémoires & Base EiBi"

# Without a display the window cannot be created: SDL's error on stderr, status 1, no store.
DISPLAY=:1023 "$KOVAREL" >no_display.out 2>no_display.err
check "exit status without a display" "$?" "1"
check "error written without a display" "$([ -s no_display.err ] && echo yes)" "yes"
check "nothing stored without a display" "$(ls memories.db 2>/dev/null)" ""

x_session_start

# ---- first run ----
"$KOVAREL" >run1.out 2>run1.err &
PID=$!
bar=$(wait_window $PID "$BAR") || echo "FAIL main window never appeared"
vfo=$(wait_window $PID "$VFO")
mid=$(wait_window $PID "$MID")
right=$(wait_window $PID "$RIGHT")
# The window manager places a window after mapping it: wait until each has come to rest.
geometry_is() { [ "$(frame_geometry "$1")" = "$2" ]; }
wait_until 10 geometry_is "$bar" "0 0 900 45"
wait_until 10 geometry_is "$vfo" "100 100 460 548"
wait_until 10 geometry_is "$mid" "580 100 280 545"
wait_until 10 geometry_is "$right" "880 100 316 488"
check "main bar geometry" "$(frame_geometry "$bar")" "0 0 900 45"
check "main bar title" "$(xdotool getwindowname "$bar")" "$BAR"
check "VFO window geometry" "$(frame_geometry "$vfo")" "100 100 460 548"
check "reception window geometry" "$(frame_geometry "$mid")" "580 100 280 545"
check "bands window geometry" "$(frame_geometry "$right")" "880 100 316 488"
check "windows shown on first run" "$(viewable_count $PID)" "4"
import -window root "$SHOTS/first_run.png"

# The "📂" of the bar's menu button is a colour pictograph: its area (the button at the bar's
# left end) must hold saturated pixels, where the button's frame and letters are grey and white.
# The pictures wait for the first frame: the button's white letters.
pixels_where() { # pixels_where <image> <crop> <fx condition>
    convert "$1" -crop "$2" +repage -fx "$3" -format '%[fx:round(mean*w*h)]' info:
}
MENU_AREA=150x45+0+0
for _ in $(seq 100); do
    import -window "$bar" "$SHOTS/bar.png"
    [ "$(pixels_where "$SHOTS/bar.png" $MENU_AREA 'min(min(r,g),b) > 0.6')" -gt 20 ] && break
    sleep 0.1
done
coloured=$(pixels_where "$SHOTS/bar.png" $MENU_AREA 'max(max(r,g),b) - min(min(r,g),b) > 0.25')
check "menu button pictograph in colour" "$([ "$coloured" -ge 10 ] && echo coloured)" "coloured"

# Move the VFO window by dragging its title bar, then close the main window.
for attempt in 1 2 3; do
    drag_window "$vfo" 150 120
    [ "$(frame_geometry "$vfo" | cut -d' ' -f1-2)" != "100 100" ] && break
done
moved=$(frame_geometry "$vfo")
check "VFO window moved" "$([ "${moved% * *}" != "100 100" ] && echo moved)" "moved"
import -window root "$SHOTS/moved.png"
close_and_wait $PID "$bar" 30
check "exit status after closing the main window" "$EXIT_STATUS" "0"
check "settings written" "$([ -s memories.db ] && echo yes)" "yes"

# ---- second run: the VFO window comes back where it was left ----
"$KOVAREL" >run2.out 2>run2.err &
PID=$!
bar=$(wait_window $PID "$BAR") || echo "FAIL main window never appeared again"
vfo=$(wait_window $PID "$VFO")
wait_until 10 geometry_is "$vfo" "$moved"
wait_until 10 geometry_is "$bar" "0 0 900 45"
check "VFO window geometry restored" "$(frame_geometry "$vfo")" "$moved"
check "main bar back at the corner" "$(frame_geometry "$bar")" "0 0 900 45"
import -window root "$SHOTS/restored.png"
close_and_wait $PID "$bar" 30
check "exit status of the second run" "$EXIT_STATUS" "0"

echo "$failures failure(s); screenshots in $SHOTS"
[ "$failures" -eq 0 ]

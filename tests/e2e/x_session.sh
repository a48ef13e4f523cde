# Shared by the end-to-end test and the figures script: a private X server with openbox, and
# helpers to find the console's windows and read their geometry. Source it; call x_session_start.

# Whatever ends the sourcing script (CTest's SIGKILL at its time limit included, which no trap
# sees) ends every process it started: they all inherit this token, and a detached watchdog
# kills the token's carriers once the script is gone. Sourced again in a nested script, a new
# token is taken, so each script's watchdog ends only its own session.
KOVAREL_E2E_SESSION="$$-$(date +%s%N)-$RANDOM"
export KOVAREL_E2E_SESSION
(python3 "$(dirname "${BASH_SOURCE[0]}")/session_watchdog.py" "$$" "$KOVAREL_E2E_SESSION" \
    </dev/null >/dev/null 2>&1 &)

x_session_start() {
    # Xvfb picks a free display itself and writes its number: two sessions started at the
    # same moment never share a server.
    local number_file
    number_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 200); do [ -s "$number_file" ] && break; sleep 0.05; done
    export DISPLAY=":$(head -n 1 "$number_file")"
    rm -f "$number_file"
    for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
    # Without a window manager there are no title bars to drag and alt+F4 closes nothing, so
    # openbox is started again when it has not taken the screen within 10 s.
    local attempt
    for attempt in 1 2 3; do
        openbox --sm-disable >/dev/null 2>&1 &
        OPENBOX_PID=$!
        for _ in $(seq 200); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
            sleep 0.05
        done
        kill "$OPENBOX_PID" 2>/dev/null
        wait "$OPENBOX_PID" 2>/dev/null
    done
    echo "x_session: openbox never took display $DISPLAY" >&2
}

x_session_stop() {
    [ -n "${OPENBOX_PID:-}" ] && kill "$OPENBOX_PID" 2>/dev/null
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null || true
}

# Prints the X window id of the process's window titled $2 (titles may be non-ASCII, which
# xdotool's --name cannot match: list by pid, then compare names).
window_of() {
    local pid=$1 title=$2 w
    for w in $(xdotool search --pid "$pid" 2>/dev/null); do
        if [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$title" ]; then
            echo "$w"
            return 0
        fi
    done
    return 1
}

# Waits up to $3 seconds for the window titled $2 to be mapped; prints its id.
wait_window() {
    local pid=$1 title=$2 seconds=${3:-10} w i
    for i in $(seq $((seconds * 20))); do
        w=$(window_of "$pid" "$title") && xwininfo -id "$w" 2>/dev/null | grep -q "IsViewable" && {
            echo "$w"
            return 0
        }
        sleep 0.05
    done
    return 1
}

# Number of the process's windows currently mapped.
viewable_count() {
    local pid=$1 w count=0
    for w in $(xdotool search --pid "$pid" 2>/dev/null); do
        xwininfo -id "$w" 2>/dev/null | grep -q "IsViewable" && count=$((count + 1))
    done
    echo "$count"
}

# "x y width height": the frame's top-left (client position less the window manager's
# borders) and the client size.
frame_geometry() {
    local w=$1 info x y width height extents left top
    [ -n "$w" ] || {
        echo "no window"
        return 1
    }
    info=$(xwininfo -id "$w")
    x=$(echo "$info" | awk '/Absolute upper-left X/ {print $4}')
    y=$(echo "$info" | awk '/Absolute upper-left Y/ {print $4}')
    width=$(echo "$info" | awk '/Width:/ {print $2}')
    height=$(echo "$info" | awk '/Height:/ {print $2}')
    extents=$(xprop -id "$w" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
    left=$(echo "${extents:-0,0,0,0}" | cut -d, -f1)
    top=$(echo "${extents:-0,0,0,0}" | cut -d, -f3)
    echo "$((x - left)) $((y - top)) $width $height"
}

# "left top right bottom" of the whole frame, title bar and borders included (right and bottom
# exclusive).
frame_rectangle() {
    local w=$1 info x y width height extents left right top bottom
    info=$(xwininfo -id "$w")
    x=$(echo "$info" | awk '/Absolute upper-left X/ {print $4}')
    y=$(echo "$info" | awk '/Absolute upper-left Y/ {print $4}')
    width=$(echo "$info" | awk '/Width:/ {print $2}')
    height=$(echo "$info" | awk '/Height:/ {print $2}')
    extents=$(xprop -id "$w" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
    IFS=, read -r left right top bottom <<<"${extents:-0,0,0,0}"
    echo "$((x - left)) $((y - top)) $((x + width + right)) $((y + height + bottom))"
}

# Asks the window manager to close the window, as its close button does: openbox's alt+F4 acts
# on the active window, so the key is sent only once the window is active (retried when a busy
# machine is slow to activate it).
close_window() {
    local w=$1 i
    for i in $(seq 20); do
        xdotool windowactivate "$w" >/dev/null 2>&1
        sleep 0.1
        if [ "$(xdotool getactivewindow 2>/dev/null)" = "$w" ]; then
            xdotool key alt+F4
            return 0
        fi
    done
    return 1
}

# Closes a window and waits up to `seconds` for its process to end (EXIT_STATUS as wait_exit
# sets it). On a loaded machine an alt+F4 can land before the window manager has moved the
# focus, so the close is asked again, at most three times, while the process still runs.
close_and_wait() {
    local pid=$1 w=$2 seconds=${3:-15} try i
    for try in 1 2 3; do
        close_window "$w"
        for i in $(seq $((seconds * 20 / 3))); do
            kill -0 "$pid" 2>/dev/null || break 2
            sleep 0.05
        done
    done
    wait_exit "$pid" 1
}

# Drags the window by its title bar by (dx, dy), paced as a hand drags (openbox starts a move
# on a press followed by motion); returns once the frame has followed the pointer to its end,
# or after 5 s (the caller checks where it is).
drag_window() {
    local w=$1 dx=$2 dy=$3 x y width height step i
    read -r x y width height < <(frame_geometry "$w")
    # The rests between the steps are the gesture's pace, not waits for anything.
    xdotool mousemove $((x + 150)) $((y + 10))
    sleep 0.2
    xdotool mousedown 1
    sleep 0.2
    for step in 1 2 3 4 5; do
        xdotool mousemove $((x + 150 + step * dx / 5)) $((y + 10 + step * dy / 5))
        sleep 0.1
    done
    sleep 0.2
    xdotool mouseup 1
    for i in $(seq 100); do
        [ "$(frame_geometry "$w")" = "$((x + dx)) $((y + dy)) $width $height" ] && return 0
        sleep 0.05
    done
}

# Milliseconds on the wall clock.
now_ms() {
    local t=${EPOCHREALTIME//[.,]/}
    echo $((t / 1000))
}

# wait_until <seconds> <command...>: runs the command every 50 ms until it succeeds, for at most
# `seconds`. Scripts wait on what they check, never on a fixed time: a loaded machine is slower,
# not wrong. When the time is up the wait is a failure of its own, named after the command, so a
# script that waits on something that never comes says what it waited for instead of failing
# further on for a reason that hides it.
wait_until() {
    local seconds=$1 deadline
    shift
    deadline=$(($(now_ms) + seconds * 1000))
    while [ "$(now_ms)" -lt "$deadline" ]; do
        "$@" && return 0
        sleep 0.05
    done
    "$@" && return 0
    echo "FAIL waited ${seconds} s for: $*"
    failures=$((failures + 1))
    return 1
}

# window_is_active <window>: the window manager has given it the focus (keys go there).
window_is_active() {
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]
}

# click_in <trace id> X Y: a click at X Y on the screen, in that console window, as a hand gives
# it: the pointer comes to rest first, until the console has built two frames of the window
# since (ImGui's overlapping items, the rows of lists, take a press only on an item hovered in
# the frame before), then the click.
click_in() {
    rest_pointer_in "$@"
    xdotool click 1
}
# rest_pointer_in <trace id> X Y: the pointer moved to X Y, over that console window, once the
# console has built two frames of the window with it there.
rest_pointer_in() {
    local mark
    xdotool mousemove "$2" "$3"
    mark=$(trace_mark)
    wait_until 10 built_since "$mark" "$1" 2
}

# screen_colour_count <WxH+X+Y> <RRGGBB>: how many pixels of that colour the screen shows there.
screen_colour_count() {
    import -window root -crop "$1" -depth 8 txt:- 2>/dev/null | grep -ci "#$2"
}
# screen_shows <WxH+X+Y> <RRGGBB> <count>: more than `count` pixels of that colour there.
screen_shows() {
    [ "$(screen_colour_count "$1" "$2")" -gt "$3" ]
}

# The console's draw trace (start_console points KOVAREL_DRAW_TRACE at $DRAW_TRACE): a line per
# window presented ("<ms> present <window id> <pixels>") and per window frame built.
# trace_mark: the number of lines so far, a mark for the conditions below.
trace_mark() {
    awk 'END { print NR }' "$DRAW_TRACE" 2>/dev/null || echo 0
}
# presented_since <mark> <window id> [count]: the window was presented `count` times (one by
# default) after line <mark>: its picture changed and reached the screen.
presented_since() {
    awk -v mark="$1" -v id="$2" -v want="${3:-1}" 'NR > mark && $2 == "present" && $3 == id { n++ }
        END { exit !(n >= want) }' "$DRAW_TRACE" 2>/dev/null
}
# built_since <mark> <window id> [count]: the window's frame was built `count` times after
# line <mark> (whether its picture changed or not).
built_since() {
    awk -v mark="$1" -v id="$2" -v want="${3:-1}" 'NR > mark && $2 == "built" && $3 == id { n++ }
        END { exit !(n >= want) }' "$DRAW_TRACE" 2>/dev/null
}
# Waits up to $2 seconds for the process (a child of this shell) to end; sets EXIT_STATUS to its
# exit status, or to "timeout".
wait_exit() {
    local pid=$1 seconds=${2:-10} i
    for i in $(seq $((seconds * 20))); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    if kill -0 "$pid" 2>/dev/null; then
        EXIT_STATUS=timeout
        kill "$pid" 2>/dev/null
        return
    fi
    wait "$pid"
    EXIT_STATUS=$?
}

source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

# Helpers of the connection end-to-end test and the connection figures: the simulated radio,
# a console pointed at it, the bar's buttons and the simulator's frame log. Source after
# x_session.sh, from the working folder.

# start_sim <name> [options...]: the simulator on $PWD/radio, logging to sim-<name>.log.
start_sim() {
    local name=$1
    shift
    rm -f "$PWD/radio"
    "$SIM" --model IC-7300 --link "$PWD/radio" --log "$PWD/sim-$name.log" "$@" >"sim-$name.out" 2>&1 &
    SIM_PID=$!
    wait_until 30 test -e "$PWD/radio"
}

stop_sim() {
    [ -n "${SIM_PID:-}" ] && kill "$SIM_PID" 2>/dev/null && wait "$SIM_PID" 2>/dev/null
    SIM_PID=
}

# The console's port in a fresh memories.db (the console fills in every other setting).
seed_settings() {
    rm -f memories.db memories.db-wal memories.db-shm
    sqlite3 memories.db "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
        INSERT INTO settings VALUES ('port_name', '$1');"
}

# start_console <name>: the console with <name>.out / .err and its draw trace in <name>.trace
# (unless KOVAREL_DRAW_TRACE names another file); sets CONSOLE_PID, BAR_WINDOW and DRAW_TRACE.
# Returns once the bar has shown its first picture: fonts loaded, frames running.
start_console() {
    DRAW_TRACE=${KOVAREL_DRAW_TRACE:-$PWD/$1.trace}
    KOVAREL_DRAW_TRACE=$DRAW_TRACE "$KOVAREL" >"$1.out" 2>"$1.err" &
    CONSOLE_PID=$!
    BAR_WINDOW=$(wait_window $CONSOLE_PID "Kovarel - V16.0.10" 60)
    wait_until 60 presented_since 0 root
}

# Where the pointer rests on the bar between clicks: on the version text, which has no tooltip
# (the link's status text shows one), so the bar keeps the pointer and the space bar.
rest_pointer_on_bar() {
    xdotool mousemove 180 40
}

# The main bar's buttons, from its right end (the bar is 900 points wide at the corner).
click_bar_button() {
    local x
    case $1 in
    connect | disconnect) x=840 ;;
    power_on | power_off) x=570 ;;
    esac
    # The console applies a window's input in order, a button change per frame, so the pointer
    # can move on at once: the click is taken where it was given.
    xdotool mousemove "$x" 38 click 1
    rest_pointer_on_bar
}

# True when the bar shows text in the on-line green (0, 255, 0).
green_status_pixels() {
    local count x y
    x=$(xwininfo -id "$BAR_WINDOW" | awk '/Absolute upper-left X/ {print $4}')
    y=$(xwininfo -id "$BAR_WINDOW" | awk '/Absolute upper-left Y/ {print $4}')
    count=$(import -window root -crop "900x45+$x+$y" -depth 8 txt:- 2>/dev/null | grep -ci "#00FF00")
    [ "${count:-0}" -gt 20 ]
}

# The payloads (after "FE FE 94 E0", before "FD") of the frames the radio received.
received_payloads() {
    awk '$2 == "RX" && $3 == "FE" && $4 == "FE" && $5 == "94" && $6 == "E0" {
        s = ""; for (i = 7; i < NF; i++) s = s (s == "" ? "" : " ") $i; print s }' "$1"
}

# The first $2 frames received that are not polls: the console's own commands in order.
push_frames() {
    received_payloads "$1" | grep -vxE '15 (01|02|11|12|13|14)|1C 0[01]|03|04|07|0F|14 (01|02|03|0A|0B|0C|0E|15|12|06)|16 (02|12|22|40|47)|11|1A 05 00 6[05]|1A 06|25 01|26 0[01]|27 15' |
        head -n "$2"
}

# PTT frames received, in order.
ptt_frames() {
    received_payloads "$1" | grep -xE '1C 00 0[01]'
}

# Conditions to wait on.
# push_written <log> <count>: the first `count` frames of the state push have been received.
push_written() {
    [ "$(push_frames "$1" "$2" | wc -l)" -ge "$2" ]
}
# push_written_after_replug <log> <count>: the same on the port as it came back.
push_written_after_replug() {
    [ "$(after_replug "$1" | push_frames /dev/stdin "$2" | wc -l)" -ge "$2" ]
}
# last_ptt_is <log> <payload>: the last PTT frame received.
last_ptt_is() {
    [ "$(ptt_frames "$1" | tail -1)" = "$2" ]
}
# ptt_count_above <log> <count>: more PTT frames than `count` were received.
ptt_count_above() {
    [ "$(ptt_frames "$1" | wc -l)" -gt "$2" ]
}
# console_holds_port: the console has the radio's pseudo-terminal open.
console_holds_port() {
    local target
    target=$(readlink -f "$PWD/radio") || return 1
    ls -l "/proc/$CONSOLE_PID/fd" 2>/dev/null | grep -q -- "-> $target\$"
}

# The log lines after the port came back.
after_replug() {
    awk '{ line[NR] = $0 } $2 == "EV" && $3 == "plug" { last = NR }
        END { for (i = last + 1; i <= NR; i++) print line[i] }' "$1"
}

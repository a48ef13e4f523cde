# Helpers of the panels' end-to-end test and their latency figures: where things are in a
# window's picture, and the frames the simulated radio received after a given log line. Source
# after x_session.sh and connection_helpers.sh.

# colour_box <window> <RRGGBB> [ymin] [xmax]: "x0 y0 x1 y1", the box of that colour's pixels in
# the window's client picture (from row ymin, left of column xmax), or nothing when there is none.
colour_box() {
    import -window "$1" -depth 8 txt:- 2>/dev/null |
        awk -v c="#$2" -v ymin="${3:-0}" -v xmax="${4:-100000}" '
        index($0, c) { split($1, p, /[,:]/); x = p[1] + 0; y = p[2] + 0;
            if (y < ymin || x > xmax) next;
            if (n == 0 || x < x0) x0 = x; if (n == 0 || y < y0) y0 = y;
            if (x > x1) x1 = x; if (y > y1) y1 = y; n++ }
        END { if (n) print x0, y0, x1, y1 }'
}

# colour_count <window> <RRGGBB> [ymin]: how many pixels of that colour the window shows.
colour_count() {
    import -window "$1" -depth 8 txt:- 2>/dev/null |
        awk -v c="#$2" -v ymin="${3:-0}" 'index($0, c) { split($1, p, /[,:]/); if (p[2] + 0 >= ymin) n++ }
            END { print n + 0 }'
}

# client_origin <window>: "x y" of the client area's top-left on the screen.
client_origin() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
        END { print x, y }'
}

# bring_forward <window> [trace id]: raises the window and gives it the focus, so its whole
# picture is on screen. Named by its draw-trace id, it returns once the console has built two
# frames of it since (the focus is input; the second frame began after the first was presented);
# without one, a fixed rest stands in for them (the figures scripts).
bring_forward() {
    local mark
    mark=$(trace_mark)
    xdotool windowactivate --sync "$1" >/dev/null 2>&1
    wait_until 10 window_is_active "$1"
    if [ -n "${2:-}" ]; then
        wait_until 10 built_since "$mark" "$2" 2
    else
        sleep 0.4
    fi
}

# log_lines <log>: the number of lines written so far (a mark for frames_after).
log_lines() {
    grep -c "" "$1"
}

# frames_after <log> <mark>: "<µs> <payload>" of each frame received after line <mark>.
frames_after() {
    awk -v mark="$2" 'NR > mark && $2 == "RX" && $3 == "FE" && $4 == "FE" && $5 == "94" &&
        $6 == "E0" { s = ""; for (i = 7; i < NF; i++) s = s (s == "" ? "" : " ") $i; print $1, s }' "$1"
}

# replies_after <log> <mark>: "<µs> <payload>" of each frame the radio sent after line <mark>.
replies_after() {
    awk -v mark="$2" 'NR > mark && $2 == "TX" && $3 == "FE" && $4 == "FE" && $5 == "E0" &&
        $6 == "94" { s = ""; for (i = 7; i < NF; i++) s = s (s == "" ? "" : " ") $i; print $1, s }' "$1"
}

# The console's own commands among payloads (polls left out), one per line.
without_polls() {
    grep -vxE '15 (01|02|11|12|13|14)|1C 0[01]|03|04|07|0F|14 (01|02|03|0A|0B|0E|15|12|06)|16 (02|12|22|40)|11|1A 05 00 6[05]|1A 06|25 01|26 0[01]|27 15'
}

# bcd_hz "05 00 40 07 14 00": the frequency of a 05 frame's five BCD bytes, least first.
bcd_hz() {
    echo "$1" | awk '{ s = ""; for (i = NF; i >= 2; i--) s = s $i; print s + 0 }'
}

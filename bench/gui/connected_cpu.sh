#!/usr/bin/env bash
# What the connected console costs (printed, not checked): Xvfb + openbox + Mesa's software GL,
# the simulated IC-7300 streaming 15 sweeps a second, the console connected with the three
# first-run windows shown, and the spectrum window shown with the stream on (or hidden, with
# --scope-hidden). After a warm-up, the console and the X server are sampled from /proc: CPU %
# of one core, the console's RSS (median of one sample a second, and the peak), sweeps drawn
# per second (rows written into the waterfall's texture, 475 pixels wide), frames built and
# presents per window per second, and the pixels drawn again per present (from the console's
# KOVAREL_DRAW_TRACE record). Several runs; medians and ranges are printed.
# With --peer, each run also measures Debian's wfview (package wfview) the same way right after
# the console, on the same X server, against its own simulated IC-7300 at 15 sweeps a second,
# with the configuration it was first measured with (shared/peers/wfview.conf beside the
# repository, or $KOVAREL_PEER_CONF), and prints the ratio of the two CPU figures (program + X
# server) per run: the figure to compare, as absolute ones move with the machine.
# With --markers, twenty markers stand on the spectrum: ten memories and ten broadcasts on the
# air inside the span around 14 074 kHz.
# KOVAREL_BENCH_PROBE=<command> runs that command with the console's pid and the run's number
# after each run's sample, while the console is still connected.
# With --network, the console reaches a simulated IC-705 over its network link (loopback UDP)
# instead of the IC-7300's serial port, and plays the radio's audio (the simulator's tone, asked
# at 48 kHz) on SDL's disk driver: the figure to compare with the same run over USB.
# With --cpus LIST (taskset's form: 0,1 or 0-1), the whole run is pinned to those cores: the X
# server, the window manager, both programs and their simulators, as on a two-core machine.
# With --pointer, the pointer sweeps to and fro over the spectrum plot, about 30 moves a second,
# through the console's warm-up and sample (the operator reading the plot's cursor).
# Usage: connected_cpu.sh [--scope-hidden] [--peer] [--markers] [--network] [--pointer]
#        [--cpus LIST] [build folder] [runs] [warm-up s] [sample s]
set -u
SCOPE_SHOWN=1
PEER=0
MARKERS=0
NETWORK=0
POINTER=0
CPUS=
ARGUMENTS=("$@")
while [ $# -gt 0 ]; do
    case "$1" in
    --scope-hidden) SCOPE_SHOWN=0 ;;
    --peer) PEER=1 ;;
    --markers) MARKERS=1 ;;
    --network) NETWORK=1 ;;
    --pointer) POINTER=1 ;;
    --cpus)
        CPUS=${2:?--cpus needs a list of cores}
        shift
        ;;
    *) break ;;
    esac
    shift
done
# Every process started below inherits the affinity, so pinning this shell pins them all.
if [ -n "$CPUS" ] && [ "${KOVAREL_BENCH_PINNED:-}" != "$CPUS" ]; then
    KOVAREL_BENCH_PINNED=$CPUS exec taskset -c "$CPUS" "$0" "${ARGUMENTS[@]}"
fi
BUILD=$(realpath "${1:-build}")
RUNS=${2:-3}
WARMUP=${3:-30}
SAMPLE=${4:-60}
KOVAREL=$BUILD/src/main/kovarel
SIM=$BUILD/tools/kovarel-sim
E2E=$(dirname "$(realpath "$0")")/../../tests/e2e
source "$E2E/x_session.sh"
source "$E2E/connection_helpers.sh"
source "$E2E/process_cpu.sh"
source "$E2E/network_sim.sh"
PEER_CONF=${KOVAREL_PEER_CONF:-$(dirname "$(realpath "$0")")/../../../shared/peers/wfview.conf}
if [ $POINTER = 1 ] && [ $SCOPE_SHOWN = 0 ]; then
    echo "--pointer: the pointer moves over the spectrum, which --scope-hidden hides" >&2
    exit 2
fi
if [ $PEER = 1 ]; then
    if ! command -v wfview >/dev/null; then
        echo "--peer: wfview is not installed (apt-get install wfview)" >&2
        exit 2
    fi
    if [ ! -r "$PEER_CONF" ]; then
        echo "--peer: no peer configuration at $PEER_CONF (set KOVAREL_PEER_CONF)" >&2
        exit 2
    fi
    if [ $SCOPE_SHOWN = 0 ]; then
        echo "--peer: the peer is measured with its spectrum shown only" >&2
        exit 2
    fi
    if [ $POINTER = 1 ]; then
        echo "--peer: the peer is measured without the pointer moving" >&2
        exit 2
    fi
    PEER_CONF=$(realpath "$PEER_CONF")
fi

WORK=$(mktemp -d)
trap 'stop_sim; x_session_stop; rm -rf "$WORK"' EXIT
cd "$WORK"
x_session_start
export XDG_CACHE_HOME=$WORK/cache
SCOPE_TITLE="📈 Analyseur de Spectre & Waterfall"
TICKS=$(getconf CLK_TCK)
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores${CPUS:+ (pinned to $CPUS)};" \
    "spectrum window $([ $SCOPE_SHOWN = 1 ] && echo "shown, stream on" || echo hidden)" \
    "$([ $MARKERS = 1 ] && echo ", 20 markers in the span")" \
    "$([ $NETWORK = 1 ] && echo ", over the network link with 48 kHz audio playing")"
if [ $NETWORK = 1 ] && [ $PEER = 1 ]; then
    echo "--network: the peer is measured over USB only" >&2
    exit 2
fi
# The network's radio: its password is typed at the first connect of each console (no
# credential store here: it stays in the console's memory), never printed.
NETWORK_PASSWORD=bench-$$-pw
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null SDL_DISKAUDIOFILEIN=/dev/zero


# The console pointed at the network simulator, its RX audio asked at 48 kHz.
seed_network_settings() {
    rm -f memories.db memories.db-wal memories.db-shm
    sqlite3 memories.db "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
        INSERT INTO settings VALUES ('selected_radio', 'IC-705'), ('link_kind', '1'),
            ('network_host', '127.0.0.1'), ('network_control_port', '$SIM_PORT'),
            ('network_user', 'beer'), ('network_rx_rate', '48000');"
}

# The first connect asks for the password (the configuration window opens with the keyboard in
# its field): typed, then the connect again.
network_connect() {
    click_bar_button connect
    local config
    config=$(wait_window $CONSOLE_PID "Paramètres de Communication" 15)
    [ -n "$config" ] && xdotool windowactivate --sync "$config" 2>/dev/null
    sleep 0.5
    xdotool type --delay 20 "$NETWORK_PASSWORD"
    sleep 0.3
    click_bar_button connect
}

rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }
hwm_kb() { awk '/^VmHWM/ {print $2}' "/proc/$1/status"; }

# thread_switches <pid>: "tid count" lines, the times each thread went to sleep (its voluntary
# context switches; being preempted is not a wake-up).
thread_switches() {
    local status
    for status in /proc/"$1"/task/*/status; do
        awk -v tid="$(basename "$(dirname "$status")")" '/^voluntary_ctxt_switches/ {v = $2}
            END {print tid, v}' "$status" 2>/dev/null
    done
}

# thread_wakeups <switches before> <switches after> <pid>: wake-ups a second of the GUI thread
# (the process's first), of the busiest other thread (the link worker while connected) and of
# all the others together.
thread_wakeups() {
    awk -v s="$SAMPLE" -v main="$3" 'NR == FNR {before[$1] = $2; next}
        ($1 in before) { d = ($2 - before[$1]) / s
            if ($1 == main) gui = d; else { rest += d; if (d > top) top = d } }
        END { printf "wakeups_per_s:gui %.1f\nwakeups_per_s:busiest_other %.1f\n", gui, top
              printf "wakeups_per_s:all_others %.1f\n", rest }' <(echo "$1") <(echo "$2")
}

# sample_program <pid> <figure prefix>: over $SAMPLE seconds, the program's and the X server's
# CPU % of one core and the program's steady RSS (median of one reading a second), as lines
# "console", "xserver" and "rss_steady", or with the prefix peer_: "peer", "peer_xserver" and
# "peer_rss_steady".
sample_program() {
    local pid=$1 prefix=$2 c0 x0 c1 x1 rss=() i name s0
    c0=$(cpu_ticks "$pid")
    x0=$(cpu_ticks "$XVFB_PID")
    s0=$(thread_switches "$pid")
    for i in $(seq "$SAMPLE"); do
        rss+=("$(rss_kb "$pid")")
        sleep 1
    done
    c1=$(cpu_ticks "$pid")
    x1=$(cpu_ticks "$XVFB_PID")
    [ -z "$prefix" ] && thread_wakeups "$s0" "$(thread_switches "$pid")" "$pid"
    name=${prefix:+peer}
    awk -v t=$((c1 - c0)) -v hz="$TICKS" -v s="$SAMPLE" -v n="${name:-console}" 'BEGIN {printf "%s %.2f\n", n, 100 * t / hz / s}'
    awk -v t=$((x1 - x0)) -v hz="$TICKS" -v s="$SAMPLE" -v n="${prefix}xserver" 'BEGIN {printf "%s %.2f\n", n, 100 * t / hz / s}'
    echo "${prefix}rss_steady $(printf '%s\n' "${rss[@]}" | sort -n | awk '{v[NR]=$1} END {printf "%.1f", v[int((NR+1)/2)] / 1024}')"
}

one_run() {
    local run=$1
    if [ $NETWORK = 1 ]; then
        start_network_sim "run$run" "$NETWORK_PASSWORD" --tone 1000 --scope-rate 15
        seed_network_settings
    else
        start_sim "run$run" --scope-rate 15
        seed_settings "$WORK/radio"
    fi
    sqlite3 memories.db "INSERT INTO settings VALUES ('scope_show_window', '$SCOPE_SHOWN');
        INSERT INTO settings VALUES ('scope_window_x', '700');
        INSERT INTO settings VALUES ('scope_window_y', '420');
        INSERT INTO settings VALUES ('scope_window_width', '640');
        INSERT INTO settings VALUES ('scope_window_height', '480');"
    if [ $MARKERS = 1 ]; then
        sqlite3 memories.db "CREATE TABLE memories (id INTEGER PRIMARY KEY AUTOINCREMENT,
                category TEXT NOT NULL, name TEXT NOT NULL, frequency INTEGER NOT NULL,
                mode TEXT NOT NULL);
            CREATE TABLE eibi (id INTEGER PRIMARY KEY AUTOINCREMENT, frequency INTEGER NOT NULL,
                station TEXT NOT NULL, time TEXT NOT NULL, language TEXT NOT NULL,
                target TEXT NOT NULL);"
        for i in $(seq 0 9); do
            sqlite3 memories.db "INSERT INTO memories (category, name, frequency, mode)
                    VALUES ('Bench', 'Mem $i', $((14052000 + i * 4500)), 'USB');
                INSERT INTO eibi (frequency, station, time, language, target)
                    VALUES ($((14054000 + i * 4500)), 'Radio $i', '0000-2400', 'E', 'Eu');"
        done
    fi
    rm -f waterfall_history.bin draw.trace
    KOVAREL_DRAW_TRACE=$WORK/draw.trace start_console "run$run"
    if [ $NETWORK = 1 ]; then network_connect; else click_bar_button connect; fi
    sleep 3
    if [ $SCOPE_SHOWN = 1 ]; then
        local w cx cy cw
        w=$(wait_window $CONSOLE_PID "$SCOPE_TITLE" 10)
        read -r cx cy cw < <(xwininfo -id "$w" | awk '/Absolute upper-left X/ {x=$4}
            /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} END {print x, y, w}')
        # The stream button: the right end of the first row, 150 x 22 points, 8 from the edges.
        xdotool mousemove $((cx + cw - 8 - 75)) $((cy + 8 + 11)) click 1
    fi
    xdotool mousemove 400 30
    local pointer_pid=
    if [ $POINTER = 1 ]; then
        # Across the middle of the plot (its top is about 100 points down the window), and back.
        (while :; do
            for x in $(seq 60 20 560) $(seq 560 -20 60); do
                xdotool mousemove $((cx + x)) $((cy + 145))
                sleep 0.033
            done
        done) &
        pointer_pid=$!
    fi
    sleep "$WARMUP"
    local from_ms to_ms
    from_ms=$(tail -n 1 draw.trace | cut -d' ' -f1)
    sample_program $CONSOLE_PID "" >>"run$run.figures"
    to_ms=$(tail -n 1 draw.trace | cut -d' ' -f1)
    if [ -n "$pointer_pid" ]; then
        kill "$pointer_pid"
        wait "$pointer_pid" 2>/dev/null
    fi
    echo "rss_peak $(awk -v k="$(hwm_kb $CONSOLE_PID)" 'BEGIN {printf "%.1f", k / 1024}')" >>"run$run.figures"
    # A probe of the connected console (smaps, strace), given its pid; its output is its own.
    [ -n "${KOVAREL_BENCH_PROBE:-}" ] && $KOVAREL_BENCH_PROBE $CONSOLE_PID "$run"
    awk -v from="$from_ms" -v to="$to_ms" -v line_width=475 '$1 > from && $1 <= to {
            if ($2 == "texture" && $4 == line_width) rows += $3
            else if ($2 == "present") { n[$3]++; px[$3] += $4 }
            else if ($2 == "built") built[$3]++ }
        END { s = (to - from) / 1000; if (s <= 0) s = 1
              printf "sweeps_drawn_per_s %.1f\n", rows / s
              for (w in built) printf "builds_per_s:%s %.1f\n", w, built[w] / s
              for (w in n) {
                  printf "presents_per_s:%s %.1f\n", w, n[w] / s
                  printf "kpixels_drawn_per_present:%s %.1f\n", w, px[w] / n[w] / 1000 } }' draw.trace >>"run$run.figures"
    echo "windows shown: $(viewable_count $CONSOLE_PID), run $run: $(paste -sd' ' "run$run.figures")"
    if [ $NETWORK = 1 ] && [ "$(grep -c "network login beer accepted" "sim-run$run.log")" -lt 1 ]; then
        echo "run $run: the console never logged in over the network" >&2
    fi
    close_and_wait $CONSOLE_PID "$BAR_WINDOW" 15
    stop_sim
}

# The peer under the same conditions: its own home with the measured configuration pointing at
# this run's simulator, which it connects to and streams from at start.
peer_run() {
    local run=$1 home=$WORK/peer-home$1
    start_sim "peer$run" --scope-rate 15
    mkdir -p "$home/.config/wfview" "$home/run"
    chmod 700 "$home/run"
    sed "s#@PORT@#$WORK/radio#" "$PEER_CONF" >"$home/.config/wfview/wfview.conf"
    HOME=$home XDG_RUNTIME_DIR=$home/run wfview >"peer$run.out" 2>&1 &
    local peer_pid=$!
    sleep "$WARMUP"
    sample_program $peer_pid peer_ >>"run$run.figures"
    if [ "$(grep -c 'TX FE FE E0 94 27 00' "sim-peer$run.log")" -lt 10 ]; then
        echo "run $run: the peer drew no spectrum (no scope stream in sim-peer$run.log)" >&2
    fi
    # console + X over peer + X in this run
    awk '{v[$1] = $2} END { printf "ratio_to_peer %.3f\n", (v["console"] + v["xserver"]) / (v["peer"] + v["peer_xserver"]) }' "run$run.figures" >>"run$run.figures"
    echo "peer, run $run: $(grep '^peer\|^ratio' "run$run.figures" | paste -sd' ')"
    kill $peer_pid 2>/dev/null
    wait $peer_pid 2>/dev/null
    stop_sim
}

# One start before the runs fills the font atlas and shader caches, as on an operator's machine.
seed_settings "$WORK/radio"
start_console prime
close_and_wait $CONSOLE_PID "$BAR_WINDOW" 15

for run in $(seq "$RUNS"); do
    one_run "$run"
    [ $PEER = 1 ] && peer_run "$run"
done

echo "medians [ranges] over $RUNS runs of ${SAMPLE} s after ${WARMUP} s of warm-up:"
cat run*.figures | awk '{ v[$1] = v[$1] " " $2 }
    END { for (k in v) print k, v[k] }' | sort | while read -r key values; do
    printf '%s\n' $values | sort -g | awk -v key="$key" '{ x[NR] = $1 }
        END { printf "  %-28s %8.2f  [%.2f .. %.2f]\n", key, x[int((NR + 1) / 2)], x[1], x[NR] }'
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

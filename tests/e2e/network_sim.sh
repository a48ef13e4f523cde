# The simulated IC-705's network side for the scripts that connect over the network link.
# start_network_sim <name> <password> [options...]: serves on a free control port (SIM_PORT),
# logging to sim-<name>.log; a port another program holds is given up for a new one. With
# KEEP_SIM_PORT=1 a port already drawn is kept (the console's settings point at it), and a
# start that failed on it is tried again after half a second.
start_network_sim() {
    local name=$1 password=$2 attempt
    shift 2
    for attempt in $(seq 20); do
        if [ "${KEEP_SIM_PORT:-0}" = 1 ] && [ -n "${SIM_PORT:-}" ]; then
            [ "$attempt" -gt 1 ] && sleep 0.5
        else
            SIM_PORT=$((20000 + ($$ * 7 + attempt * 3 + RANDOM) % 30000))
        fi
        rm -f "sim-$name.log"
        "$SIM" --model IC-705 --network --control-port "$SIM_PORT" --user beer \
            --password "$password" --log "$PWD/sim-$name.log" "$@" >"sim-$name.out" 2>&1 &
        SIM_PID=$!
        for _ in $(seq 100); do
            grep -q "network serving" "sim-$name.log" 2>/dev/null && return 0
            kill -0 "$SIM_PID" 2>/dev/null || break
            sleep 0.05
        done
        stop_sim
    done
}

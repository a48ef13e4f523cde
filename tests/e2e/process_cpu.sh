# CPU time (user + system) a process has used so far, from /proc/PID/stat; sourced by the
# end-to-end tests and the figures scripts. The fields are counted after the command name's
# closing parenthesis, as the name may hold spaces.

# Clock ticks.
cpu_ticks() {
    sed 's/.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'
}

# Seconds.
cpu_seconds() {
    awk -v ticks="$(cpu_ticks "$1")" -v hz="$(getconf CLK_TCK)" 'BEGIN { print ticks / hz }'
}

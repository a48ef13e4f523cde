# Checks of a test script: each prints one line; the script ends with the count of failures.
failures=0
check() { # check <description> <actual> <expected>
    if [ "$2" = "$3" ]; then
        echo "ok   $1"
    else
        echo "FAIL $1: got '$2', want '$3'"
        failures=$((failures + 1))
    fi
}

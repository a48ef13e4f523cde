#!/bin/bash
# Runs a test program against a Secret Service of its own: a private session bus
# (dbus-run-session) with gnome-keyring unlocked in a temporary home, so no keyring of this
# machine is touched. The password the test stores is handed over in KOVAREL_TEST_SECRET;
# afterwards the program's output and every file under the temporary home must be free of it.
set -u
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$1") && shift || exit 1
root=$(mktemp -d "${TMPDIR:-/tmp}/kovarel-keyring-XXXXXX")
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/home" "$root/data" "$root/config" "$root/cache" "$root/work"
mkdir -m 700 "$root/run"
export HOME=$root/home XDG_DATA_HOME=$root/data XDG_CONFIG_HOME=$root/config \
    XDG_CACHE_HOME=$root/cache XDG_RUNTIME_DIR=$root/run
unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY GNOME_KEYRING_CONTROL
# Not ASCII, so that a store which mangled UTF-8 would be caught.
export KOVAREL_TEST_SECRET='Kv-7300 pässwörd #705'
cd "$root/work" || exit 1

# The keyring's own password only encrypts the temporary keyring file. The daemon takes its bus
# name after --unlock returns: wait for the name, or the first call would have the bus start a
# second daemon.
dbus-run-session -- sh -c \
    'printf %s keyring-of-this-test | gnome-keyring-daemon --unlock --components=secrets >/dev/null &&
     gdbus wait --session --timeout 30 org.freedesktop.secrets &&
     exec "$@"' sh "$program" "$@" >"$root/output" 2>&1
status=$?

# The output is shown only once it is known to be free of the password.
if ! printf %s "$KOVAREL_TEST_SECRET" | python3 "$here/secret_absent.py" "$root/output"; then
    echo "with_private_keyring: the password appears in the test's output (not shown)" >&2
    exit 1
fi
cat "$root/output"
if ! printf %s "$KOVAREL_TEST_SECRET" | python3 "$here/secret_absent.py" "$root"; then
    echo "with_private_keyring: the password appears in a file written by the test" >&2
    exit 1
fi
exit $status

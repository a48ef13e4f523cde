#!/usr/bin/env python3
"""Ends an end-to-end session whole when its script ends, however it ends.

CTest ends a test that runs out of time by killing its shell with SIGKILL: the shell's EXIT trap
never runs, and the console, the simulator, Xvfb and openbox it started would run on. The
script exports a token of its own in KOVAREL_E2E_SESSION before it starts anything, so every
process of the session carries it in its environment, whatever its parent or process group
becomes; this watchdog, detached from the script, waits for the script to end and then kills
every process that carries the token.

Usage: session_watchdog.py <script pid> <token>
"""
import os
import signal
import sys
import time


def start_time(pid):
    """The process's start time in clock ticks, or None when it is gone."""
    try:
        with open(f"/proc/{pid}/stat", "rb") as stat:
            # The command name may hold spaces and parentheses: count fields after the last ')'.
            return stat.read().rsplit(b")", 1)[1].split()[19]
    except (OSError, IndexError):
        return None


def carriers(token):
    marker = b"KOVAREL_E2E_SESSION=" + token.encode()
    me = os.getpid()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == me:
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as environ:
                if marker in environ.read().split(b"\0"):
                    found.append(int(entry))
        except OSError:
            pass
    return found


def main():
    script_pid, token = int(sys.argv[1]), sys.argv[2]
    os.setsid()  # out of the test's process group: whatever kills that group spares the watchdog
    signal.signal(signal.SIGHUP, signal.SIG_IGN)
    born = start_time(script_pid)
    while born is not None and start_time(script_pid) == born:
        time.sleep(0.2)
    # A process may be starting another while the first round kills it: sweep until none is left.
    for _ in range(50):
        left = carriers(token)
        if not left:
            return
        for pid in left:
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        time.sleep(0.1)


if __name__ == "__main__":
    main()

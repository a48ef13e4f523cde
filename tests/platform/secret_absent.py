#!/usr/bin/env python3
"""Checks that a password appears in none of the given files and folders.

Usage: printf %s "$PASSWORD" | secret_absent.py PATH... [--except PATH]...

The password is read from standard input, never from the command line (where any process could
read it). Each PATH is a file (captured output, a log) or a folder searched whole, regular files
only. The password is looked for as its UTF-8 bytes and as UTF-16 (little-endian, the form of
Windows' wide strings). The names of the files that hold it are printed, never what they hold.
Exit status: 0 when no file holds it, 1 when one does, 2 when the password is empty or a path
is missing.
"""
import os
import stat
import sys


def files_under(path, excluded):
    if os.path.realpath(path) in excluded:
        return
    mode = os.lstat(path).st_mode
    if stat.S_ISREG(mode):
        yield path
    elif stat.S_ISDIR(mode):
        for folder, _, names in os.walk(path):
            for name in names:
                full = os.path.join(folder, name)
                if os.path.realpath(full) not in excluded and stat.S_ISREG(os.lstat(full).st_mode):
                    yield full


def main(argv):
    paths, excluded = [], set()
    args = iter(argv)
    for arg in args:
        if arg == "--except":
            excluded.add(os.path.realpath(next(args, "")))
        else:
            paths.append(arg)
    secret = sys.stdin.buffer.read()
    if not secret or not paths:
        print("secret_absent: no password on standard input, or no path", file=sys.stderr)
        return 2
    text = secret.decode("utf-8", errors="surrogateescape")
    forms = {secret, text.encode("utf-16-le", errors="surrogatepass")}
    found = False
    for path in paths:
        if not os.path.lexists(path):
            print(f"secret_absent: {path} does not exist", file=sys.stderr)
            return 2
        for name in files_under(path, excluded):
            with open(name, "rb") as f:
                data = f.read()
            if any(form in data for form in forms):
                print(f"secret_absent: the password is in {name}", file=sys.stderr)
                found = True
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

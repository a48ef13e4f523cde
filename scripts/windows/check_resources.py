#!/usr/bin/env python3
"""check_resources.py EXE VERSION: checks that a Windows executable carries an icon group of
six sizes and a version record whose file and product versions are VERSION (for example
16.0.10). Reads the resources extracted by icoutils' wrestool. Exit 1 with a reason on failure."""
import struct
import subprocess
import sys


def resources(exe, kind):
    listing = subprocess.run(["wrestool", "-l", f"--type={kind}", exe], check=True,
                             capture_output=True, text=True).stdout
    return [line for line in listing.splitlines() if line.strip()]


def version_record(exe):
    raw = subprocess.run(["wrestool", "-x", "--raw", "--type=16", exe], check=True,
                         capture_output=True).stdout
    at = raw.find(struct.pack("<I", 0xFEEF04BD))
    if at < 0:
        raise ValueError("no VS_FIXEDFILEINFO in the version record")
    _, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", raw, at)
    as_text = lambda ms, ls: f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}"
    return as_text(file_ms, file_ls), as_text(product_ms, product_ls), raw


def main():
    exe, version = sys.argv[1], sys.argv[2]
    failures = []
    groups = resources(exe, 14)
    icons = resources(exe, 3)
    if len(groups) != 1:
        failures.append(f"{len(groups)} icon groups, expected 1")
    if len(icons) != 6:
        failures.append(f"{len(icons)} icons, expected 6")
    file_version, product_version, raw = version_record(exe)
    if file_version != version or product_version != version:
        failures.append(f"version record {file_version}/{product_version}, expected {version}")
    if version.encode("utf-16-le") not in raw:
        failures.append(f"version strings do not name {version}")
    print(f"resources: {len(groups)} icon group, {len(icons)} icons, version {file_version}")
    for failure in failures:
        print("resources: FAIL " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

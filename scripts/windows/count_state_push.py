#!/usr/bin/env python3
"""count_state_push.py LOG: counts the setting commands among the frames a simulated
transceiver received (lines '<us> RX FE FE ...' of kovarel-sim's log). A frame is a setting
when it carries more bytes after its command than the console's query of the same kind:
queries are bare (03, 04, 07, 0F, 11) or stop after their sub-command (14, 15, 16, 1C, 1A 06,
27) or after the sub-command's two-byte index (1A 05). Two commands take two frames: the scope
switch (27 10, then 27 11 for its data output) and the span (27 14 centre mode, then 27 15);
their second frames are not counted again. Each counted frame is listed on standard error."""
import sys

QUERY_LENGTH = {0x03: 0, 0x04: 0, 0x05: 0, 0x06: 0, 0x07: 0, 0x0F: 0, 0x11: 0,
                0x14: 1, 0x15: 1, 0x16: 1, 0x1C: 1, 0x27: 1}


def query_length(command, payload):
    if command == 0x1A:
        return 3 if payload[:1] == [0x05] else 1
    return QUERY_LENGTH.get(command)


def main():
    settings = 0
    for line in open(sys.argv[1], encoding="ascii", errors="replace"):
        fields = line.split()
        if len(fields) < 3 or fields[1] != "RX":
            continue
        frame = [int(f, 16) for f in fields[2:]]
        if len(frame) < 6 or frame[:2] != [0xFE, 0xFE] or frame[-1] != 0xFD:
            continue
        command, payload = frame[4], frame[5:-1]
        limit = query_length(command, payload)
        second_frame = command == 0x27 and payload[:1] in ([0x11], [0x14])
        if limit is not None and len(payload) > limit and not second_frame:
            settings += 1
            print(" ".join(fields[2:]), file=sys.stderr)
    print(settings)


if __name__ == "__main__":
    main()

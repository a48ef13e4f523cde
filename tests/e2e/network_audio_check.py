#!/usr/bin/env python3
"""The network audio end-to-end test's measures, printed as `name value` lines.

  network_audio_check.py capture PATH SECONDS RATE
      writes a capture file: mono s16le, sample i = 1000 + i % 30000, so every frame of it says
      where in the file it was taken, and a run of frames shows whether it is unbroken.
  network_audio_check.py tone PLAYED RATE HZ SECONDS
      follows the simulator's tone (sample n is the tone at n) through what the console played,
      from its first sound for SECONDS: `in_order` samples played at their place, `lost` samples
      of silence in the place of missing audio, `paused` samples of silence with the tone held
      (the buffer emptied), `jumps` places where the tone skipped or went back.
  network_audio_check.py tx TXFILE FROM_LINE
      reads the simulator's TX file from line FROM_LINE (1-based): `packets`, `unkeyed` (packets
      that arrived while the radio was not transmitting), `capture_frames` (frames of the capture
      file), `capture_breaks` (capture frames not following the previous one), `capture_samples`,
      `other_loud_frames` (frames of something else with a peak over 3000: the beacon's sound).
"""
import math
import struct
import sys


def tone_sample(n, hz, rate):
    period = rate / hz
    cycles = math.fmod(float(n), period * 1000.0) / period
    x = 12000.0 * math.sin(2.0 * math.pi * cycles)
    return int(math.copysign(math.floor(abs(x) + 0.5), x))


def capture_value(i):
    return 1000 + i % 30000


def write_capture(path, seconds, rate):
    count = int(seconds * rate)
    with open(path, "wb") as out:
        out.write(struct.pack("<%dh" % count, *(capture_value(i) for i in range(count))))


def read_samples(path):
    data = open(path, "rb").read()
    return list(struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2]))


def close(a, b):
    return abs(a - b) <= 1


def follow_tone(played, rate, hz, seconds):
    horizon = int(rate * (seconds + 30))
    tone = [tone_sample(n, hz, rate) for n in range(horizon)]
    index = {}
    for n in range(horizon - 8):
        index.setdefault(tuple(tone[n:n + 8]), []).append(n)

    def place(i, after):
        window = tuple(played[i:i + 8])
        for delta in (0, 1, -1):  # a rounding step of one either way
            for n in index.get(tuple(s + delta for s in window), []):
                if n >= after:
                    return n
        return None

    figures = {"in_order": 0, "lost": 0, "paused": 0, "jumps": 0, "unplaced": 0}
    i = next((k for k, s in enumerate(played) if s != 0), None)
    if i is None:
        return figures
    n = place(i, 0)
    if n is None:
        figures["unplaced"] = 1
        return figures
    end = min(len(played), i + int(seconds * rate))
    figures["heard"] = (end - i) / rate
    while i < end and n < horizon - 8:
        s = played[i]
        if close(s, tone[n]):
            figures["in_order"] += 1
            i += 1
            n += 1
            continue
        run = i
        while run < end and played[run] == 0:
            run += 1
        length = run - i
        if length > 0 and run < end and n + length < horizon and close(played[run], tone[n + length]):
            figures["lost"] += length
            i, n = run, n + length
        elif length > 0 and run < end and close(played[run], tone[n]):
            figures["paused"] += length
            i = run
        else:
            figures["jumps"] += 1
            found = place(run, 0) if run < end - 8 else None
            if found is None:
                break
            i, n = run, found
    return figures


def read_tx(path, from_line):
    packets = {}
    unkeyed = 0
    with open(path) as lines:
        for number, line in enumerate(lines, 1):
            if number < from_line:
                continue
            fields = line.split()
            if len(fields) < 3:
                continue
            keyed, seq = fields[1] == "1", int(fields[2])
            payload = bytes.fromhex(fields[3]) if len(fields) > 3 else b""
            if not keyed:
                unkeyed += 1
            packets.setdefault(seq, payload)  # a retransmission is the same packet
    return packets, unkeyed


def tx_figures(path, from_line):
    packets, unkeyed = read_tx(path, from_line)
    figures = {"packets": len(packets), "unkeyed": unkeyed, "capture_frames": 0,
               "capture_breaks": 0, "capture_samples": 0, "other_loud_frames": 0}
    previous_end = None
    for seq in sorted(packets):
        payload = packets[seq]
        samples = struct.unpack("<%dh" % (len(payload) // 2), payload[: len(payload) // 2 * 2])
        if not samples:
            continue
        steps = sum(1 for a, b in zip(samples, samples[1:]) if b == a + 1 or (a == 30999 and b == 1000))
        if steps >= len(samples) - 1 and all(1000 <= s <= 30999 for s in samples):
            figures["capture_frames"] += 1
            figures["capture_samples"] += len(samples)
            start = samples[0]
            if previous_end is not None and start != (previous_end + 1 if previous_end < 30999 else 1000):
                figures["capture_breaks"] += 1
            previous_end = samples[-1]
        elif max(abs(s) for s in samples) > 3000:
            figures["other_loud_frames"] += 1
    return figures


def main(argv):
    if argv[1] == "capture":
        write_capture(argv[2], float(argv[3]), int(argv[4]))
        return 0
    if argv[1] == "tone":
        figures = follow_tone(read_samples(argv[2]), int(argv[3]), float(argv[4]), float(argv[5]))
    elif argv[1] == "tx":
        figures = tx_figures(argv[2], int(argv[3]))
    else:
        return 2
    for name, value in figures.items():
        print(name, value if not isinstance(value, float) else "%.2f" % value)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/env python3
"""Writes strings-phrase.mid: a four-bar string phrase (chords on the upper section over a bass
line, both on channel 1; the render tool's default split sends keys up to E3 to the bass).

The file is kept in the repository; run this script only to change the phrase."""

import struct
import sys

TICKS = 480  # per quarter note
TEMPO_US = 600000  # 100 beats per minute


def var_len(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, (value & 0x7F) | 0x80)
        value >>= 7
    return bytes(out)


def track(events):
    """events: (tick, bytes) in any order; note-offs sort before note-ons at the same tick."""
    events = sorted(events, key=lambda e: (e[0], 0 if (e[1][0] & 0xF0) == 0x80 else 1))
    data = b""
    now = 0
    for tick, message in events:
        data += var_len(tick - now) + message
        now = tick
    data += var_len(0) + b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(data)) + data


def notes(spec, channel=0):
    """spec: (start beat, length in beats, key, velocity)."""
    events = []
    for start, length, key, velocity in spec:
        on = int(start * TICKS)
        off = int((start + length) * TICKS) - 10
        events.append((on, bytes([0x90 | channel, key, velocity])))
        events.append((off, bytes([0x80 | channel, key, 0])))
    return events


def main(path):
    tempo = [(0, b"\xff\x51\x03" + TEMPO_US.to_bytes(3, "big")),
             (0, b"\xff\x58\x04\x04\x02\x18\x08")]
    chords = [
        (0, [57, 60, 64], 84),   # A minor
        (4, [57, 60, 65], 80),   # F major
        (8, [55, 60, 64], 88),   # C major
        (12, [55, 59, 62], 84),  # G major
        (16, [57, 60, 64, 69], 90),  # A minor, held
    ]
    upper = []
    for start, keys, velocity in chords:
        length = 8 if start == 16 else 4
        upper += [(start, length, key, velocity) for key in keys]
    line = [45, 45, 52, 45, 41, 41, 48, 41, 48, 48, 43, 48, 43, 43, 50, 47]
    bass = [(beat, 0.9, key, 100 if beat % 2 == 0 else 86) for beat, key in enumerate(line)]
    bass.append((16, 6, 33, 104))
    body = track(tempo + [(0, b"\xff\x03\x07Strings")] + notes(upper) + notes(bass))
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, TICKS)
    with open(path, "wb") as out:
        out.write(header + body)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "strings-phrase.mid")

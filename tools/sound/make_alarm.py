#!/usr/bin/python3
"""Writes the looping alarm sound resources/resource/alarm.wav.

A two-tone siren cycle (high tone, low tone) of 0.8 s, 16-bit PCM mono at
8 kHz. Each tone fades in and out over 10 ms so that the sound loops
without clicks. Standard library only:

    /usr/bin/python3 tools/sound/make_alarm.py
"""

import math
import os
import struct
import sys
import wave

RATE = 8000
TONES = ((988.0, 0.4), (740.0, 0.4))   # (frequency in Hz, seconds)
FADE = 0.010
AMPLITUDE = 0.6 * 32767

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "resources", "resource", "alarm.wav"))


def tone(freq, seconds):
    n = int(RATE * seconds)
    fade = int(RATE * FADE)
    samples = []
    for i in range(n):
        gain = min(1.0, i / fade, (n - 1 - i) / fade)
        samples.append(int(AMPLITUDE * gain * math.sin(2 * math.pi * freq * i / RATE)))
    return samples


def main():
    samples = []
    for freq, seconds in TONES:
        samples += tone(freq, seconds)
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with wave.open(OUT, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack("<%dh" % len(samples), *samples))
    print(f"{OUT}: {len(samples)} samples, {len(samples) / RATE:.2f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())

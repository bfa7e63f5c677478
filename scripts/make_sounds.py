#!/usr/bin/python3
"""Writes the notification sounds into a folder: bell.wav (synchronization finished: a struck bell
that fades) and remind.wav (an error waits for the user: two short rising tones). Mono, 16 bit,
22,050 Hz, made only from sines, so that the files are the same on every build:
    scripts/make_sounds.py OUTPUT_FOLDER
"""
import math
import os
import struct
import sys
import wave

RATE = 22050


def bell():
    """Partials of a bell, each fading at its own pace."""
    partials = [(880.0, 1.0, 2.5), (1760.0, 0.5, 4.0), (2637.0, 0.25, 6.0), (3520.0, 0.12, 8.0)]
    length = int(RATE * 1.2)
    return [sum(a * math.exp(-d * i / RATE) * math.sin(2 * math.pi * f * i / RATE) for f, a, d in partials) / 1.9
            for i in range(length)]


def remind():
    """Two tones, the second higher, each with a soft start and end."""
    samples = []
    for frequency in (660.0, 990.0):
        length = int(RATE * 0.16)
        for i in range(length):
            envelope = min(1.0, i / (RATE * 0.01), (length - i) / (RATE * 0.02))
            samples.append(0.6 * envelope * math.sin(2 * math.pi * frequency * i / RATE))
        samples.extend([0.0] * int(RATE * 0.06))
    return samples


def write_wav(path, samples):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, samples in (("bell.wav", bell()), ("remind.wav", remind())):
        # Written aside and renamed, so that a build never sees half a file.
        target = os.path.join(folder, name)
        write_wav(target + ".part", samples)
        os.replace(target + ".part", target)


if __name__ == "__main__":
    main()

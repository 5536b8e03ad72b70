#!/usr/bin/env python3
"""Synthesises the game's sound clips and writes them as MP3 (Debian's lame encodes them).

Run tools/audio/make_game_sounds.sh; it writes into assets/addressable/Assets/Orchard/Game/Audios.
Everything is made here from sine partials, plucked-string and noise voices, so the clips are
reproducible bit for bit from this file. Each clip is normalised to one loudness (RMS) with a
peak ceiling, so that no effect jumps out over another at the stored default volumes.
"""
import math
import random
import struct
import subprocess
import sys
from pathlib import Path

RATE = 44100
TARGET_RMS = 0.12  # about -18 dBFS
PEAK_CEILING = 0.7


def silence(seconds):
    return [0.0] * int(RATE * seconds)


def mix_into(buffer, samples, start_seconds, gain=1.0):
    start = int(start_seconds * RATE)
    if start + len(samples) > len(buffer):
        buffer.extend([0.0] * (start + len(samples) - len(buffer)))
    for i, value in enumerate(samples):
        buffer[start + i] += value * gain


def envelope(n, attack, release, curve=3.0):
    a = max(1, int(attack * RATE))
    out = []
    for i in range(n):
        level = min(1.0, i / a)
        tail = (n - i) / n
        out.append(level * tail ** curve if release else level)
    return out


def bell(freq, seconds, brightness=0.5):
    """A soft mallet: a sine with a quickly fading octave and fifth above it."""
    n = int(seconds * RATE)
    env = envelope(n, 0.004, True, 2.5)
    out = []
    for i in range(n):
        t = i / RATE
        v = math.sin(2 * math.pi * freq * t)
        v += brightness * 0.5 * math.sin(2 * math.pi * freq * 2 * t) * math.exp(-t * 18)
        v += brightness * 0.25 * math.sin(2 * math.pi * freq * 3 * t) * math.exp(-t * 30)
        out.append(v * env[i])
    return out


def pluck(freq, seconds, seed):
    """Karplus-Strong plucked string: warm and short."""
    rng = random.Random(seed)
    period = max(2, int(RATE / freq))
    ring = [rng.uniform(-1, 1) for _ in range(period)]
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        j = i % period
        value = ring[j]
        ring[j] = 0.996 * 0.5 * (ring[j] + ring[(j + 1) % period])
        out.append(value)
    fade = int(0.02 * RATE)
    for i in range(fade):
        out[n - fade + i] *= 1 - i / fade
    return out


def noise_burst(seconds, seed, low=0.05, decay=10.0):
    """Noise through a one-pole low-pass whose cut-off falls: water, pops and whooshes."""
    rng = random.Random(seed)
    n = int(seconds * RATE)
    out, state = [], 0.0
    for i in range(n):
        t = i / RATE
        alpha = low + 0.5 * math.exp(-t * decay)
        state += alpha * (rng.uniform(-1, 1) - state)
        out.append(state)
    return out


def normalise(samples):
    rms = math.sqrt(sum(v * v for v in samples) / max(1, len(samples)))
    gain = TARGET_RMS / rms if rms > 0 else 1.0
    peak = max(abs(v) for v in samples) * gain
    if peak > PEAK_CEILING:
        gain *= PEAK_CEILING / peak
    return [v * gain for v in samples]


def note(name):
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    octave = int(name[-1])
    semitone = names[name[0]] + (1 if "#" in name else 0) + 12 * (octave - 4)
    return 440.0 * 2 ** (semitone / 12)


def click():
    out = bell(note("E6"), 0.09, 0.2)
    mix_into(out, noise_burst(0.02, 1, decay=80), 0, 0.15)
    return out


def boom():
    # A cheerful pop: a falling tone under a short bright burst.
    n = int(0.45 * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        freq = 220 * math.exp(-t * 4) + 60
        out.append(math.sin(2 * math.pi * freq * t) * math.exp(-t * 7))
    mix_into(out, noise_burst(0.3, 2, low=0.02, decay=14), 0, 0.6)
    for k, name in enumerate(["C6", "E6", "G6"]):
        mix_into(out, bell(note(name), 0.25, 0.4), 0.05 + 0.04 * k, 0.35)
    return out


def level_up():
    out = silence(0.05)
    for k, name in enumerate(["C5", "E5", "G5", "C6"]):
        mix_into(out, bell(note(name), 0.5, 0.6), 0.09 * k, 0.7)
    mix_into(out, bell(note("E6"), 0.6, 0.3), 0.36, 0.4)
    return out


def get_fruit():
    out = silence(0.02)
    mix_into(out, bell(note("G5"), 0.25, 0.5), 0.0, 0.8)
    mix_into(out, bell(note("D6"), 0.35, 0.5), 0.08, 0.8)
    return out


def pour_water():
    out = noise_burst(1.1, 3, low=0.08, decay=2.0)
    rng = random.Random(4)
    for k in range(14):  # bubbles: short rising chirps
        start = 0.05 + rng.random() * 0.9
        freq = 500 + rng.random() * 700
        n = int(0.05 * RATE)
        chirp = [math.sin(2 * math.pi * (freq + 3000 * i / RATE) * i / RATE) * (1 - i / n) ** 2 for i in range(n)]
        mix_into(out, chirp, start, 0.25)
    n = len(out)
    fade = int(0.15 * RATE)
    for i in range(fade):
        out[i] *= i / fade
        out[n - 1 - i] *= i / fade
    return out


def music():
    # 16 bars of 4/4 at 100 bpm in C major pentatonic; every note ends inside the loop, so the
    # loop point falls in silence and the repeat does not click.
    beat = 60.0 / 100.0
    bars = 16
    lead = 0.025  # the loop starts and ends in silence
    length = bars * 4 * beat
    out = [0.0] * int(length * RATE)
    chords = [["C3", "G3"], ["A2", "E3"], ["F2", "C3"], ["G2", "D3"]]
    melody = ["E5", "G5", "A5", "G5", "E5", "D5", "C5", "D5", "E5", "G5", "C6", "A5", "G5", "E5", "D5", "-"]
    for bar in range(bars):
        chord = chords[bar % 4]
        for b in range(4):
            t = lead + (bar * 4 + b) * beat
            for k, name in enumerate(chord):
                mix_into(out, pluck(note(name), beat * 0.95, bar * 8 + b * 2 + k), t, 0.35)
        for half in range(2):
            name = melody[(bar * 2 + half) % len(melody)]
            if name == "-":
                continue
            t = lead + (bar * 4 + half * 2) * beat
            mix_into(out, bell(note(name), beat * 1.8, 0.35), t, 0.45)
            mix_into(out, bell(note(name) * 2, beat * 0.6, 0.1), t + beat, 0.12)
    end = int(length * RATE)
    out = out[:end]
    fade = int(0.05 * RATE)
    for i in range(fade):
        out[end - 1 - i] *= (i / fade) ** 2
    return out


CLIPS = {
    "sound_click": click,
    "sound_boom": boom,
    "levelup": level_up,
    "getFruit": get_fruit,
    "pourWater": pour_water,
    "music_bg": music,
}


def write_mp3(samples, path):
    raw = path.with_suffix(".raw")
    raw.write_bytes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, v)) * 32767)) for v in samples))
    try:
        subprocess.run(["lame", "--quiet", "-r", "-s", "44.1", "--bitwidth", "16", "--signed", "--little-endian",
                        "-m", "m", "-b", "96", str(raw), str(path)], check=True)
    finally:
        raw.unlink()


def main():
    out_dir = Path(sys.argv[1])
    out_dir.mkdir(parents=True, exist_ok=True)
    for name, make in CLIPS.items():
        samples = normalise(make())
        write_mp3(samples, out_dir / f"{name}.mp3")
        print(f"{name}.mp3: {len(samples) / RATE:.2f} s")


if __name__ == "__main__":
    main()

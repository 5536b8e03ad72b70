#!/usr/bin/env python3
"""Synthesises the lucky wheel's clips with the game's synthesiser (make_game_sounds.py).

Run tools/audio/make_wheel_sounds.sh; it writes into assets/addressable/Assets/Orchard/LuckyWheel/Audios.
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_game_sounds import RATE, bell, mix_into, noise_burst, normalise, note, silence, write_mp3  # noqa: E402

SPIN_SECONDS = 3.0  # the wheel's turn; its ticks slow down with the wheel's quadratic ease-out


def wheel_spin():
    # One tick per sector passing the pointer: the wheel turns about six turns (60 sectors)
    # with the angle following 1 - (1 - t)^2, so tick k falls where that curve reaches k / 60.
    out = silence(SPIN_SECONDS + 0.1)
    sectors = 60
    for k in range(sectors):
        t = (1 - (1 - k / sectors) ** 0.5) * SPIN_SECONDS
        tick = bell(note("A6"), 0.04, 0.1)
        mix_into(tick, noise_burst(0.015, 10 + k, decay=120), 0, 0.25)
        mix_into(out, tick, t, 0.6)
    return out


def wheel_win():
    out = silence(0.05)
    for k, name in enumerate(["G5", "C6", "E6", "G6"]):
        mix_into(out, bell(note(name), 0.45, 0.6), 0.07 * k, 0.7)
    mix_into(out, bell(note("C7"), 0.7, 0.3), 0.3, 0.35)
    return out


CLIPS = {"wheel_spin": wheel_spin, "wheel_win": wheel_win}


def main():
    out_dir = Path(sys.argv[1])
    out_dir.mkdir(parents=True, exist_ok=True)
    for name, make in CLIPS.items():
        samples = normalise(make())
        write_mp3(samples, out_dir / f"{name}.mp3")
        print(f"{name}.mp3: {len(samples) / RATE:.2f} s")


if __name__ == "__main__":
    main()

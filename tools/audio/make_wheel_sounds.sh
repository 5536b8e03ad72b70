#!/usr/bin/env bash
# Regenerates the lucky wheel's committed sound clips (LuckyWheel/Audios/*.mp3) from
# make_wheel_sounds.py; needs python3 and lame (Debian packages python3 and lame).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
python3 "$root/tools/audio/make_wheel_sounds.py" "$root/assets/addressable/Assets/Orchard/LuckyWheel/Audios"

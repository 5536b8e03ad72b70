#!/usr/bin/env bash
# Regenerates the game's committed sound clips (Game/Audios/*.mp3) from the synthesiser in
# make_game_sounds.py; needs python3 and lame (Debian packages python3 and lame).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
python3 "$root/tools/audio/make_game_sounds.py" "$root/assets/addressable/Assets/Orchard/Game/Audios"

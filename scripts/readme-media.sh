#!/usr/bin/env bash
# Makes the README's picture and clip from real play: the level bot plays level 2-5 in the headless game and
# the screenshot tool keeps a still and a 10-second clip of it (FFmpeg's encoder). Run after a release build
# (`cmake --preset release && cmake --build --preset release`); writes docs/media/.
set -euo pipefail
cd "$(dirname "$0")/.."
shot=build/release/src/quillmoor-shot
[ -x "$shot" ] || { echo "build the release preset first: $shot is missing" >&2; exit 1; }
mkdir -p docs/media
"$shot" --scene GameScene --level 2-5 --seed 3 --play --frames 900 --size 1280x720 --out docs/media/play.png \
        --video docs/media/play.mp4 --seconds 10
"$shot" --scene MainScene --frames 150 --progress 5 --guide-done --size 1280x720 --out docs/media/menu.png

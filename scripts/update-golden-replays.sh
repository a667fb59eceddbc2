#!/usr/bin/env bash
# Brings the golden replays (tests/content/replay/golden/*.json) up to date after a deliberate change of play:
# each is played again with the same recorded input and its state hashes are replaced by the new ones.
# Review the diff before committing it: only the "checkpoints", "end" and "check" values should change.
#
#   bash scripts/update-golden-replays.sh [BUILD_DIR]      (default build/release; built first)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
cmake --build "$build" --target quillmoor-bot -j 2 >/dev/null
for f in tests/content/replay/golden/*.json; do
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/src/quillmoor-bot" --replay "$f" --rehash | tail -n 1
done

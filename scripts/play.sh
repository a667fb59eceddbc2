#!/usr/bin/env bash
# Installs what is missing, builds the game and its tools in release mode (build/release/src/) and starts
# the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target quillmoor_programs
exec ./build/release/src/quillmoor

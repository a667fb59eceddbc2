#!/bin/bash
# The designer's picture of the levels: runs the four player models (novice, typical, expert, machine) over
# every level on evaluation seeds (never the tuning seeds of scripts/tune-levels.py), plays the campaigns a
# typical player and a novice play, and writes docs/difficulty.md (the report tables, the targets and the
# campaign summaries) and docs/difficulty.png (first-try win rate and three-star rate per level and player).
#
#   bash scripts/difficulty-report.sh [BUILD_DIR] [SEEDS] [FIRST_SEED]   (defaults: build/release, 20, 5000)
#
# With another FIRST_SEED (and an OUT folder in QM_DIFFICULTY_OUT) it checks the targets on a fresh set of
# seeds without touching docs/.
#
# Needs a release build of quillmoor-bot and python3 with matplotlib (Debian: python3-matplotlib). Takes a
# few minutes on eight cores.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="${1:-$root/build/release}"
seeds="${2:-20}"
bot="$build/src/quillmoor-bot"
[ -x "$bot" ] || { echo "difficulty-report: no $bot (build the release preset first)" >&2; exit 1; }
# The Debian python has the Debian matplotlib; another python3 first on the PATH may not.
py=python3
if [ -x /usr/bin/python3 ] && /usr/bin/python3 -c "import matplotlib" 2>/dev/null; then py=/usr/bin/python3; fi
"$py" -c "import matplotlib" 2>/dev/null ||
    { echo "difficulty-report: matplotlib is missing (apt-get install python3-matplotlib)" >&2; exit 1; }
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
out="${QM_DIFFICULTY_OUT:-$root/docs}"
mkdir -p "$out"
exec "$py" "$here/difficulty_report.py" "$bot" "$out" "$seeds" ${3:+"$3"}

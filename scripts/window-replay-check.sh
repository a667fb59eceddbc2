#!/usr/bin/env bash
# Plays level 1-1 in the game's real window on an X server, with real clicks (xdotool), then replays every
# level it recorded headless with the bot and checks that each ends in the state the window saw.
#
#   bash scripts/window-replay-check.sh [BUILD_DIR]      (default build/release)
#
# Uses $DISPLAY when it is set; otherwise starts Xvfb on :18 (1280 x 720) for the run. The game runs on a
# data folder of its own (XDG_DATA_HOME in a temporary folder), left in place and printed at the end.
# Needs Xvfb and xdotool (Debian packages xvfb, xdotool).
set -euo pipefail
build="${1:-build/release}"
game="$build/src/quillmoor"
bot="$build/src/quillmoor-bot"
[[ -x "$game" && -x "$bot" ]] || { echo "build the game first ($game, $bot)" >&2; exit 2; }

xvfb_pid=""
if [[ -z "${DISPLAY:-}" ]]; then
  export DISPLAY=:18
  Xvfb "$DISPLAY" -screen 0 1280x720x24 >/dev/null 2>&1 &
  xvfb_pid=$!
  sleep 1
fi
work="$(mktemp -d /tmp/quillmoor-window-replay.XXXXXX)"
XDG_DATA_HOME="$work" SDL_AUDIODRIVER=dummy "$game" >"$work/game.out" 2>&1 &
game_pid=$!
cleanup() {
  kill "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

click() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-0.6}"; }
# The window is 1280 x 720 at the screen's corner: the menu's Play, the map's level 1, its panel's Play.
sleep 4
click 640 440 2.5
click 217 192 1.5
click 640 557 8
click 640 567 2   # the level's guide page: "Got it!"
# Taps over the board, pause and resume, more taps, the back key (pause again) and the pause panel's retry;
# in the retried level a few taps, the back key and home: two recordings, each ended by leaving the level.
for p in "780 340" "635 485" "780 485" "495 340" "495 630" "635 200" "780 200" "495 200" "635 340"; do click $p; done
click 1215 665 1.5
click 640 415 1
for p in "780 340" "635 485" "780 485" "495 340"; do click $p 0.5; done
xdotool key Escape; sleep 1.2
click 726 540 8
click 640 567 2   # the retried level shows its guide page again
for p in "780 340" "635 485" "780 485"; do click $p 0.5; done
xdotool key Escape; sleep 1.2
click 553 540 3
cleanup
trap - EXIT

folder="$work/Quillmoor/Quillmoor/replays"
status=0
count=0
for f in "$folder"/level-*.json; do
  [[ -e "$f" ]] || continue
  count=$((count + 1))
  line="$("$bot" --replay "$f" | tail -n 1)" || true
  echo "$line"
  [[ "$line" == *'"recorded":"same"'* ]] || status=1
done
echo "recordings: $count in $folder"
[[ $count -ge 2 ]] || status=1
exit $status

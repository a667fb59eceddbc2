#!/usr/bin/env python3
"""Plays the real game with seeded random input on an X server of its own, for as long as asked, and counts
what went wrong: crashes, hangs, sanitizer reports and saves lost.

    python3 scripts/random-input-run.py [--minutes 5] [--seed 1] [--build build/sanitize] [--out DIR]

The input, drawn from the seed: clicks and drags anywhere in the window, Escape (the back key), F11, focus
lost and regained, pauses, and now and then the game closed (SIGTERM, which SDL turns into the window's close
event) and started again on the same data folder. With the sanitize build (the default) any AddressSanitizer,
LeakSanitizer or UndefinedBehaviorSanitizer report is written to a file of its own and counted.

What counts:
- a crash: the game ends with another status than 0, by itself or after it was asked to close (ending by
  itself with 0 is the exit question answered "Yes", counted as `exits`);
- a hang: no "frames:" line (QM_FRAME_COUNTS=1, one a second) for 20 s while the game runs, or no window within
  60 s of a start, or the game still running 30 s after it was asked to close;
- a save lost: after a close, the save file does not read back (quillmoor-save dump), a save file was set
  aside as damaged, or the progress on disk (levels won, stars, stocks) went down since the last close
  (random clicks hardly win a level, so the progress only ever stays or grows).

Ends with key: value lines (minutes, actions, starts, exits, crashes, hangs, sanitizer_reports, saves_lost) and exit
status 1 when any of the last four is not 0. Not part of the test suite: it takes minutes by design.
"""
import argparse
import glob
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xserver  # noqa: E402

WIDTH, HEIGHT = 1280, 720


class Game:
    """One run of the game on the data folder, its stderr in a file of its own."""

    def __init__(self, binary, env, folder, number):
        self.stderr_path = os.path.join(folder, "game-%03d.err" % number)
        self.stderr = open(self.stderr_path, "wb")
        self.process = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL, stderr=self.stderr)
        self.started = time.monotonic()
        self.window = None

    def frame_lines(self):
        with open(self.stderr_path, "rb") as f:
            return f.read().decode(errors="replace").count("frames: ")

    def close(self):
        self.stderr.close()


def x(env, *args):
    return subprocess.run(["xdotool", *args], env=env, capture_output=True, timeout=20).stdout.decode().strip()


def find_window(env, game):
    def probe():
        if game.process.poll() is not None:
            return "gone"
        ids = x(env, "search", "--pid", str(game.process.pid), "--name", "Quillmoor").split()
        return ids[0] if ids else None
    try:
        return xserver.wait_for("game window", probe, 60)
    except xserver.XServerError:
        return None


def progress(save_tool, path):
    """(levels won, stars, stocks) from the save file; None when it does not read back."""
    if not os.path.exists(path):
        return (0, 0, 0)
    out = subprocess.run([save_tool, "dump", path], capture_output=True, timeout=60)
    if out.returncode != 0:
        return None
    try:
        save = json.loads(out.stdout.decode())
    except ValueError:
        return None
    levels = [entry["status"] for entry in save["levels"] if entry]
    stocks = sum(save[k] for k in ("spinTickets", "bombasDeColor", "bombasEnCruz", "toquesMagicos",
                                   "toquesHelados", "adCoins"))
    return (sum(1 for s in levels if s >= 0), sum(s for s in levels if s > 0), stocks)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--minutes", type=float, default=5)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--build", default=os.path.join(here, "..", "build", "sanitize"))
    parser.add_argument("--out", help="a folder to keep the data folder, the game's output and reports in")
    args = parser.parse_args()

    binary = os.path.join(args.build, "src", "quillmoor")
    save_tool = os.path.join(args.build, "src", "quillmoor-save")
    for tool in (binary, save_tool):
        if not os.path.exists(tool):
            sys.exit("random-input-run: %s is missing; build it first" % tool)
    folder = args.out or tempfile.mkdtemp(prefix="quillmoor-random-")
    os.makedirs(folder, exist_ok=True)
    reports = os.path.join(folder, "sanitizer")
    os.makedirs(reports, exist_ok=True)
    data = os.path.join(folder, "xdg")
    save_path = os.path.join(data, "Quillmoor", "Quillmoor", "datos.dat")

    xvfb, display = xserver.start_xvfb()
    env = dict(os.environ, DISPLAY=display, XDG_DATA_HOME=data, SDL_AUDIODRIVER="dummy", QM_FRAME_COUNTS="1",
               ASAN_OPTIONS="log_path=%s/asan:detect_leaks=1" % reports,
               UBSAN_OPTIONS="log_path=%s/ubsan:print_stacktrace=1" % reports,
               LSAN_OPTIONS="log_path=%s/lsan:suppressions=%s" % (reports, os.path.join(here, "lsan-system-libraries.supp")))
    env.pop("SDL_VIDEODRIVER", None)
    # Stopped early (Ctrl-C, a kill): the game and the X server are still stopped, and the figures printed.
    signal.signal(signal.SIGTERM, lambda *_: (_ for _ in ()).throw(KeyboardInterrupt()))
    rng = random.Random(args.seed)
    figures = dict(actions=0, starts=0, exits=0, crashes=0, hangs=0, saves_lost=0)
    last = (0, 0, 0)
    began = time.monotonic()
    game = None

    def start():
        nonlocal game
        figures["starts"] += 1
        game = Game(binary, env, folder, figures["starts"])
        game.window = find_window(env, game)
        if game.window is None:
            figures["hangs"] += 1
            print("hang: no window within 60 s (start %d)" % figures["starts"], flush=True)
        elif game.window == "gone":
            figures["crashes"] += 1
            print("crash: the game ended at start %d (status %s)" % (figures["starts"], game.process.returncode),
                  flush=True)
        return game.window not in (None, "gone")

    def finish():
        """Asks the running game to close, then checks how it ended and what it left on disk."""
        nonlocal game, last
        if game.process.poll() is None:
            game.process.send_signal(signal.SIGTERM)
            try:
                game.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                figures["hangs"] += 1
                print("hang: still running 30 s after the close (start %d)" % figures["starts"], flush=True)
                game.process.kill()
                game.process.wait(timeout=10)
            else:
                if game.process.returncode != 0:
                    figures["crashes"] += 1
                    print("crash: status %d after the close (start %d)" % (game.process.returncode,
                                                                         figures["starts"]), flush=True)
        game.close()
        now = progress(save_tool, save_path)
        aside = glob.glob(os.path.join(os.path.dirname(save_path), "*.corrupt-*"))
        # Stocks may go down when spent (the shop, the wheel, power-ups); levels won and stars never may.
        if now is None or aside or now[0] < last[0] or now[1] < last[1]:
            figures["saves_lost"] += 1
            print("save lost after start %d: %s (before %s)%s" % (figures["starts"], now, last,
                                                                  "; set aside: %s" % aside if aside else ""),
                  flush=True)
        if now is not None:
            last = now
        game = None

    try:
        running = start()
        last_frames, last_frames_at = 0, time.monotonic()
        while time.monotonic() - began < args.minutes * 60:
            if not running:
                if game is not None:
                    finish()
                running = start()
                last_frames, last_frames_at = 0, time.monotonic()
                continue
            if game.process.poll() is not None:
                # Status 0: the player's way out (Escape, then "Yes" on the exit question) was clicked.
                if game.process.returncode == 0:
                    figures["exits"] += 1
                else:
                    figures["crashes"] += 1
                    print("crash: the game ended by itself with status %d (start %d)" %
                          (game.process.returncode, figures["starts"]), flush=True)
                finish()
                running = False
                continue
            frames = game.frame_lines()
            if frames != last_frames:
                last_frames, last_frames_at = frames, time.monotonic()
            elif time.monotonic() - last_frames_at > 20:
                figures["hangs"] += 1
                print("hang: no frame line for 20 s (start %d)" % figures["starts"], flush=True)
                game.process.kill()
                game.process.wait(timeout=10)
                finish()
                running = False
                continue

            w = game.window
            roll = rng.random()
            figures["actions"] += 1
            if roll < 0.70:
                x(env, "mousemove", "--window", w, str(rng.randrange(WIDTH)), str(rng.randrange(HEIGHT)),
                  "click", "1")
            elif roll < 0.80:
                x(env, "mousemove", "--window", w, str(rng.randrange(WIDTH)), str(rng.randrange(HEIGHT)),
                  "mousedown", "1", "mousemove", "--window", w, str(rng.randrange(WIDTH)),
                  str(rng.randrange(HEIGHT)), "mouseup", "1")
            elif roll < 0.88:
                x(env, "key", "--window", w, "Escape")
            elif roll < 0.90:
                x(env, "key", "--window", w, "F11")
            elif roll < 0.94:
                x(env, "windowunmap", w)  # the window gone: its focus is lost
                time.sleep(rng.uniform(0.05, 0.5))
                x(env, "windowmap", w)
            elif roll < 0.97:
                time.sleep(rng.uniform(0.5, 3.0))
            else:
                finish()
                running = False
                continue
            time.sleep(rng.uniform(0.05, 0.4))
        if game is not None:
            finish()
    except KeyboardInterrupt:
        print("random-input-run: stopped early", flush=True)
    finally:
        if game is not None and game.process.poll() is None:
            game.process.kill()
        xserver.stop(xvfb, "Xvfb", "random-input-run")

    # A report file holds an error; one that only lists the suppressions used is none.
    sanitizer = 0
    for path in glob.glob(os.path.join(reports, "*")):
        with open(path, errors="replace") as f:
            text = f.read()
        if "ERROR:" in text or "runtime error" in text:
            sanitizer += 1
            print("sanitizer report: %s" % path, flush=True)
    minutes = (time.monotonic() - began) / 60
    print("minutes: %.1f" % minutes)
    for key in ("actions", "starts", "exits", "crashes", "hangs"):
        print("%s: %d" % (key, figures[key]))
    print("sanitizer_reports: %d" % sanitizer)
    print("saves_lost: %d" % figures["saves_lost"])
    print("folder: %s" % folder)
    if not args.out and not (figures["crashes"] or figures["hangs"] or sanitizer or figures["saves_lost"]):
        shutil.rmtree(folder, ignore_errors=True)
    return 1 if figures["crashes"] or figures["hangs"] or sanitizer or figures["saves_lost"] else 0


if __name__ == "__main__":
    sys.exit(main())

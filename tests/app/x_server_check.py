#!/usr/bin/env python3
"""The game in a real X server: starts an Xvfb display of its own, starts the game on it with a fresh data
folder, waits for its window, presses Play, the first level and the info panel's Play through the X server
(xdotool, which sends the input with the XTest extension), checks in the game's log that the level map and
then the game scene opened, and that the window's picture (xwd) is not blank. It stops what it started, by
its process id, whatever happens. Every wait is bounded; the whole check takes well under a minute (a few
minutes under the sanitizers).

    x_server_check.py GAME SHOT_TOOL

Where to tap comes from the screenshot tool (--where), which lays the scenes out as the game does."""
import glob
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import xserver  # noqa: E402

WAIT_SEC = float(os.environ.get("QM_X_WAIT_SEC", "90"))


def wait_for(what, probe):
    """The first true value of `probe`; the check fails after WAIT_SEC."""
    try:
        return xserver.wait_for(what, probe, WAIT_SEC)
    except xserver.XServerError as e:
        fail(str(e))


def fail(message):
    print("x server check: FAIL: " + message, flush=True)
    sys.exit(1)


def stop(process, name):
    """Ends one process we started (SIGTERM, then SIGKILL after 10 s)."""
    xserver.stop(process, name, "x server check")


def start_xvfb():
    """Xvfb on a display of its own: (process, display name); the check fails when it does not start."""
    try:
        return xserver.start_xvfb()
    except xserver.XServerError as e:
        fail(str(e))


def x(env, *args):
    result = subprocess.run(list(args), env=env, capture_output=True, timeout=30)
    return result.stdout.decode(errors="replace").strip() if result.returncode == 0 else None


def window_geometry(env, window):
    out = x(env, "xdotool", "getwindowgeometry", "--shell", window) or ""
    values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    return int(values.get("WIDTH", 0)), int(values.get("HEIGHT", 0))


def press(env, window, point):
    x(env, "xdotool", "mousemove", "--window", window, str(point[0]), str(point[1]))
    time.sleep(0.2)
    x(env, "xdotool", "mousedown", "1")
    time.sleep(0.1)
    x(env, "xdotool", "mouseup", "1")


def first_log_line_at_menu(game, home):
    """The first line of the game's log (somewhere under `home`) once the log says the main menu opened, None
    before; the check fails when the game has stopped."""
    if game.poll() is not None:
        fail("the installed game stopped (status %d)" % game.returncode)
    for path in glob.glob(os.path.join(home, "**", "quillmoor.log"), recursive=True):
        with open(path, errors="replace") as f:
            lines = f.read().splitlines()
        if any(line.endswith(" scene: MainScene") for line in lines):
            return lines[0]
    return None


def window_picture(env, window):
    """The window's picture as (width, height, rows of RGB bytes); the check fails when xwd gives none."""
    try:
        return xserver.window_picture(env, window)
    except xserver.XServerError as e:
        fail(str(e))


def picture_colours(env, window):
    """The number of distinct pixel values in the window's picture and the share of the commonest."""
    width, height, rows = window_picture(env, window)
    counts = {}
    for row in range(0, height, 2):
        line = rows[row]
        for i in range(0, len(line), 6):
            value = line[i:i + 3]
            counts[value] = counts.get(value, 0) + 1
    total = sum(counts.values())
    return len(counts), (max(counts.values()) / total if total else 1.0)


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    game, shot = sys.argv[1], sys.argv[2]
    folder = tempfile.mkdtemp(prefix="quillmoor-x-")
    xvfb = game_process = None
    try:
        xvfb, display = start_xvfb()
        env = dict(os.environ, DISPLAY=display)
        game_env = dict(env, XDG_DATA_HOME=folder, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy")
        with open(os.path.join(folder, "game-output.txt"), "wb") as output:
            game_process = subprocess.Popen([game], env=game_env, stdout=output, stderr=subprocess.STDOUT)

        def log_has(line):
            def probe():
                if game_process.poll() is not None:
                    fail("the game stopped (status %d)" % game_process.returncode)
                for path in glob.glob(os.path.join(folder, "**", "quillmoor.log"), recursive=True):
                    with open(path, errors="replace") as f:
                        if any(l.rstrip("\n").endswith(" " + line) for l in f):
                            return True
                return False
            return probe

        window = wait_for("game window", lambda: (x(env, "xdotool", "search", "--name", "^Quillmoor$") or "").split()[:1])[0]
        size = window_geometry(env, window)
        print("x server check: window %s, %dx%d on %s" % (window, size[0], size[1], display), flush=True)
        wait_for("main menu", log_has("scene: MainScene"))
        play = xserver.where(shot, folder, size, "MainScene", "PlayButton", ready=True)
        time.sleep(2.0)  # the menu's opening fade
        press(env, window, play)
        wait_for("level map after pressing Play", log_has("scene: LevelSelection"))
        first = xserver.where(shot, folder, size, "LevelSelection", "LevelButton1", ready=True)
        time.sleep(2.0)
        press(env, window, first)
        time.sleep(1.5)  # the info panel's pop-in
        start = xserver.where(shot, folder, size, "LevelSelection", "PlayButton", "--tap", "LevelButton1@60",
                               "--frames", "150", ready=True)
        press(env, window, start)
        wait_for("game scene after the info panel's Play", log_has("scene: GameScene"))
        time.sleep(3.0)  # the level's fade and board
        colours, commonest = picture_colours(env, window)
        print("x server check: the level's picture has %d colours, the commonest covers %.0f %%"
              % (colours, 100 * commonest), flush=True)
        if colours < 64 or commonest > 0.8:
            fail("the window's picture is blank")
        print("x server check: ok (main menu -> Play -> level map -> 1 -> Play -> game scene)", flush=True)
        return 0
    except xserver.XServerError as e:
        fail(str(e))
    finally:
        stop(game_process, "the game")
        stop(xvfb, "Xvfb")
        subprocess.run(["rm", "-rf", folder])


if __name__ == "__main__":
    sys.exit(main())

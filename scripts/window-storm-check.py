#!/usr/bin/env python3
"""A storm of window events on an idle screen of the game, in a real X server, measured from outside.

    python3 scripts/window-storm-check.py [--build DIR] [--screen menu|pause] [--out DIR] [--check]

Starts Xvfb on a display it picks itself (-displayfd, no TCP; or uses --display), then the game on a fresh data
folder with QM_FRAME_COUNTS set, so that its log says every tenth of a second how many frames it drew, how
many of those a window event asked for, how many it skipped, and how many redraws the window's events asked.
On the idle main menu (or, with --screen pause, on the pause panel over a stopped level) it sends, one kind at
a time and a few of each spaced apart:

    expose   a window of another program (xlogo, in magenta) mapped over a quarter of the game and taken away
    resize   the window resized (xdotool windowsize), between three sizes
    focus    the focus given to the root window and back to the game
    hide     the window unmapped and mapped again (the nearest thing to minimising without a window manager)
    move     the window moved

then a burst of each with no pause at all. For every kind it prints the frames drawn per event and the CPU
the game used, saves a picture of the window after it (in --out), and checks that picture is not blank and
shows nothing of the covering window. It ends with the CPU in the seconds after the storm and the last
picture against one drawn afresh afterwards. Figures are printed as key: value lines.

With --check it fails (exit 1) when an event was not followed by a redraw, when a screen drew more than it
was asked to (a busy loop), when the CPU after the storm is above a bound, or when a picture is stale, blank
or different from a fresh one. Everything it starts it stops by process id."""
import argparse
import calendar
import glob
import os
import re
import subprocess
import sys
import tempfile
import time

import xserver  # beside this script

COVER_RGB = (255, 0, 255)  # the covering window's colour: nothing in the game is pure magenta
COUNTS_EVERY_SEC = 0.1
KINDS = ("expose", "resize", "focus", "hide", "move")


class Failure(Exception):
    pass


def stop(process, name):
    """Ends one process we started (SIGTERM, then SIGKILL after 10 s)."""
    xserver.stop(process, name, "storm")


class Game:
    def __init__(self, process, folder, env):
        self.process, self.folder, self.env = process, folder, env
        self.window = None

    def x(self, *args, check=True):
        result = subprocess.run(list(args), env=self.env, capture_output=True, timeout=30)
        if check and result.returncode != 0:
            raise Failure("%s failed: %s" % (" ".join(args), result.stderr.decode(errors="replace").strip()))
        return result.stdout.decode(errors="replace").strip()

    def log_lines(self):
        lines = []
        for path in glob.glob(os.path.join(self.folder, "**", "quillmoor.log"), recursive=True):
            with open(path, errors="replace") as f:
                lines += [l.rstrip("\n") for l in f]
        return lines

    def log_has(self, line):
        if self.process.poll() is not None:
            raise Failure("the game stopped (status %d)" % self.process.returncode)
        return any(l.endswith(" " + line) for l in self.log_lines())

    def cpu_sec(self):
        """The game's user + system CPU time so far, from /proc."""
        with open("/proc/%d/stat" % self.process.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def size(self):
        out = self.x("xdotool", "getwindowgeometry", "--shell", self.window)
        values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        return int(values["WIDTH"]), int(values["HEIGHT"])


# --- the log's frame counts

COUNTS = re.compile(r"^(\S+)Z frames: (\d+) drawn \((\d+) asked\), (\d+) skipped, (\d+) redraws asked in ([\d.]+) s$")


def counts_between(game, t0, t1):
    """Frames drawn, drawn asked, skipped and redraws asked in the log's count lines stamped in [t0, t1]."""
    total = [0, 0, 0, 0]
    for line in game.log_lines():
        m = COUNTS.match(line)
        if not m:
            continue
        whole, _, fraction = m.group(1).partition(".")
        stamp = calendar.timegm(time.strptime(whole, "%Y-%m-%dT%H:%M:%S")) + float("0." + (fraction or "0"))
        if t0 <= stamp <= t1:
            for i in range(4):
                total[i] += int(m.group(2 + i))
    return dict(zip(("drawn", "asked", "skipped", "redraws"), total))


# --- pictures

def grab(game):
    """The game window's picture as (width, height, rows of RGB bytes)."""
    try:
        return xserver.window_picture(game.env, game.window)
    except xserver.XServerError as e:
        raise Failure(str(e))


save_png = xserver.save_png


def look(picture):
    """Distinct colours (sampled), the commonest colour's share, and the covering window's share."""
    width, height, rows = picture
    counts = {}
    cover = bytes(COVER_RGB)
    cover_count = 0
    for y in range(0, height, 2):
        row = rows[y]
        for x in range(0, width, 2):
            value = row[x * 3: x * 3 + 3]
            counts[value] = counts.get(value, 0) + 1
            cover_count += value == cover
    total = sum(counts.values())
    return len(counts), max(counts.values()) / total, cover_count / total


def differing_share(a, b, tolerance=40):
    """The share of pixels (sampled) whose colour differs by more than `tolerance` in a channel."""
    if a[0] != b[0] or a[1] != b[1]:
        return 1.0
    differ = total = 0
    for y in range(0, a[1], 2):
        ra, rb = a[2][y], b[2][y]
        for x in range(0, a[0] * 3, 6):
            total += 1
            if (abs(ra[x] - rb[x]) > tolerance or abs(ra[x + 1] - rb[x + 1]) > tolerance or
                    abs(ra[x + 2] - rb[x + 2]) > tolerance):
                differ += 1
    return differ / total


# --- getting to the screen

def press(game, point):
    game.x("xdotool", "mousemove", "--window", game.window, str(point[0]), str(point[1]))
    time.sleep(0.2)
    game.x("xdotool", "mousedown", "1")
    time.sleep(0.1)
    game.x("xdotool", "mouseup", "1")


def open_pause_panel(game, shot, folder, wait):
    size = game.size()
    press(game, xserver.where(shot, folder, size, "MainScene", "PlayButton"))
    xserver.wait_for("level map", lambda: game.log_has("scene: LevelSelection"), wait)
    time.sleep(2.0)
    press(game, xserver.where(shot, folder, size, "LevelSelection", "LevelButton1"))
    time.sleep(1.5)
    press(game, xserver.where(shot, folder, size, "LevelSelection", "PlayButton", "--tap", "LevelButton1@60", "--frames",
                      "150"))
    xserver.wait_for("game scene", lambda: game.log_has("scene: GameScene"), wait)
    time.sleep(3.0)
    # A first level shows its guide page: closed, then the level paused with the back key.
    press(game, xserver.where(shot, folder, size, "GameScene", "GuideCloseButton", "--level", "1-1"))
    time.sleep(1.5)
    game.x("xdotool", "key", "--window", game.window, "Escape")
    time.sleep(2.0)


# --- the storm

class Storm:
    def __init__(self, game, cover):
        self.game, self.cover = game, cover
        self.sizes = [(1000, 600), (1280, 800), (1280, 720)]
        self.turn = 0
        # The root window: the focus given to it is taken from the game.
        self.root = game.x("xdotool", "search", "--maxdepth", "0", "--name", "").split()[0]

    def send(self, kind):
        """One event of `kind`; the window is left mapped, focused and back at its place."""
        g, w = self.game, self.game.window
        self.turn += 1
        if kind == "expose":
            g.x("xdotool", "windowmap", "--sync", self.cover)
            g.x("xdotool", "windowunmap", "--sync", self.cover)
        elif kind == "resize":
            now = g.size()
            width, height = [s for s in self.sizes if s != now][self.turn % (len(self.sizes) - 1)]
            g.x("xdotool", "windowsize", w, str(width), str(height))
        elif kind == "focus":
            g.x("xdotool", "windowfocus", self.root)
            g.x("xdotool", "windowfocus", w)
        elif kind == "hide":
            g.x("xdotool", "windowunmap", "--sync", w)
            g.x("xdotool", "windowmap", "--sync", w)
        elif kind == "move":
            g.x("xdotool", "windowmove", w, str(self.turn % 2 * 8), "0")

    def settle(self):
        g = self.game
        g.x("xdotool", "windowsize", g.window, "1280", "720")
        g.x("xdotool", "windowmove", g.window, "0", "0")
        g.x("xdotool", "windowfocus", g.window)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(here, "..", "build", "release"))
    parser.add_argument("--game")
    parser.add_argument("--shot")
    parser.add_argument("--screen", choices=("menu", "pause"), default="menu")
    parser.add_argument("--display", help="an X display to use instead of an Xvfb of our own")
    parser.add_argument("--out", help="a folder to keep the pictures and the game's log in (default: none kept)")
    parser.add_argument("--events", type=int, default=4, help="events of each kind, spaced apart")
    parser.add_argument("--burst", type=int, default=20, help="events of each kind in the burst, back to back")
    parser.add_argument("--check", action="store_true", help="fail when a figure is wrong")
    parser.add_argument("--max-idle-cpu", type=float,
                        help="the highest share of a core the screen may use after the storm (--check; by "
                             "default half as much again as before it)")
    parser.add_argument("--wait", type=float, default=90, help="the longest wait for the game, in seconds")
    args = parser.parse_args()
    game_path = args.game or os.path.join(args.build, "src", "quillmoor")
    shot = args.shot or os.path.join(args.build, "src", "quillmoor-shot")
    folder = tempfile.mkdtemp(prefix="quillmoor-storm-")
    out = args.out
    if out:
        os.makedirs(out, exist_ok=True)
    xvfb = game_process = cover_process = None
    problems = []

    def figure(key, value):
        print("%s: %s" % (key, value), flush=True)

    try:
        if args.display:
            display = args.display
        else:
            xvfb, display = xserver.start_xvfb()
        env = dict(os.environ, DISPLAY=display)
        game_env = dict(env, XDG_DATA_HOME=os.path.join(folder, "data"), SDL_VIDEODRIVER="x11",
                        SDL_AUDIODRIVER="dummy", QM_FRAME_COUNTS=str(COUNTS_EVERY_SEC))
        with open(os.path.join(folder, "game-output.txt"), "wb") as output:
            game_process = subprocess.Popen([game_path], env=game_env, stdout=output, stderr=subprocess.STDOUT)
        game = Game(game_process, folder, env)
        def game_window():
            if game_process.poll() is not None:
                raise Failure("the game stopped (status %d)" % game_process.returncode)
            found = game.x("xdotool", "search", "--all", "--pid", str(game_process.pid), "--name", "^Quillmoor$",
                           check=False)
            return found.split()[:1]

        game.window = xserver.wait_for("game window", game_window, args.wait)[0]
        xserver.wait_for("main menu", lambda: game.log_has("scene: MainScene"), args.wait)
        time.sleep(3.0)  # the menu's opening fade
        if args.screen == "pause":
            open_pause_panel(game, shot, folder, args.wait)
        # The covering window, made now and kept unmapped: each expose maps it over the game and takes it away.
        cover_process = subprocess.Popen(
            ["xlogo", "-geometry", "640x360+80+60", "-bg", "#%02x%02x%02x" % COVER_RGB, "-fg", "#00ff00"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        cover = xserver.wait_for("covering window",
                         lambda: (game.x("xdotool", "search", "--name", "^xlogo$", check=False)
                                  or "").split()[-1:], args.wait)[0]
        game.x("xdotool", "windowunmap", "--sync", cover)
        game.x("xdotool", "windowfocus", game.window)
        # The pointer away from where the covering window shows, so that taking it away gives the game an
        # expose and nothing else (no pointer leaving or entering).
        game.x("xdotool", "mousemove", "1250", "700")
        time.sleep(1.0)
        storm = Storm(game, cover)

        def check_picture(game, name):
            """The window's picture, saved as NAME.png: not blank, and nothing of the covering window left."""
            time.sleep(0.6)
            picture = grab(game)
            if args.out:
                save_png(picture, os.path.join(out, name + ".png"))
            colours, commonest, cover_share = look(picture)
            figure("%s_picture" % name.replace("-", "_"), "%d colours, commonest %.0f %%, cover %.1f %%" %
                   (colours, 100 * commonest, 100 * cover_share))
            if colours < 64 or commonest > 0.8:
                problems.append("%s: the picture is blank" % name)
            if cover_share > 0.001:
                problems.append("%s: the picture still shows the covering window (%.1f %%)" %
                                (name, 100 * cover_share))

        def measure(seconds):
            t0, c0 = time.time(), game.cpu_sec()
            time.sleep(seconds)
            t1, c1 = time.time(), game.cpu_sec()
            time.sleep(2 * COUNTS_EVERY_SEC + 0.1)  # the counts line for the last moment is written
            return counts_between(game, t0, t1), (c1 - c0) / (t1 - t0)

        idle, idle_cpu = measure(3.0)
        figure("screen", args.screen)
        figure("idle_cpu_before", "%.3f" % idle_cpu)
        figure("idle_draws_per_sec", "%.1f" % (idle["drawn"] / 3.0))
        idle_rate = idle["drawn"] / 3.0

        for kind in KINDS:
            # Spaced apart: each event is drawn, once.
            t0, c0 = time.time(), game.cpu_sec()
            for _ in range(args.events):
                storm.send(kind)
                time.sleep(0.4)
            t1, c1 = time.time(), game.cpu_sec()
            time.sleep(2 * COUNTS_EVERY_SEC + 0.1)
            spaced = counts_between(game, t0, t1)
            figure("%s_events" % kind, args.events)
            figure("%s_sdl_redraws_asked" % kind, spaced["redraws"])
            figure("%s_frames_drawn_asked" % kind, spaced["asked"])
            figure("%s_frames_drawn" % kind, spaced["drawn"])
            figure("%s_cpu" % kind, "%.3f" % ((c1 - c0) / (t1 - t0)))
            if spaced["asked"] < args.events:
                problems.append("%s: %d events, only %d frames drawn for them" % (kind, args.events, spaced["asked"]))
            # Every SDL event asked for one frame at most; and beyond what the screen draws anyway, nothing more.
            extra = spaced["drawn"] - idle_rate * (t1 - t0)
            if spaced["asked"] > spaced["redraws"] or extra > spaced["redraws"] + 2 + idle_rate * 0.5:
                problems.append("%s: %d frames drawn (%d asked) for %d redraws asked" %
                                (kind, spaced["drawn"], spaced["asked"], spaced["redraws"]))

            # A burst, back to back: the frames coalesce, and it costs no more than drawing every frame.
            t0, c0 = time.time(), game.cpu_sec()
            for _ in range(args.burst):
                storm.send(kind)
            t1, c1 = time.time(), game.cpu_sec()
            time.sleep(0.5)
            burst = counts_between(game, t0, t1 + 0.4)
            figure("%s_burst_events" % kind, args.burst)
            figure("%s_burst_seconds" % kind, "%.2f" % (t1 - t0))
            figure("%s_burst_frames_drawn" % kind, burst["drawn"])
            figure("%s_burst_frames_drawn_asked" % kind, burst["asked"])
            figure("%s_burst_cpu" % kind, "%.3f" % ((c1 - c0) / max(t1 - t0, 1e-3)))
            if burst["asked"] < 1:
                problems.append("%s burst: no frame drawn" % kind)
            if kind == "resize":
                check_picture(game, "resized-%dx%d" % game.size())
            storm.settle()
            check_picture(game, "after-" + kind)

        # After the storm: the screen is idle again, and its picture is the one a fresh redraw gives.
        time.sleep(1.0)
        after, after_cpu = measure(3.0)
        figure("idle_cpu_after", "%.3f" % after_cpu)
        figure("idle_draws_per_sec_after", "%.1f" % (after["drawn"] / 3.0))
        figure("idle_frames_drawn_asked_after", after["asked"])
        if after["asked"] > 0:
            problems.append("after the storm: %d frames still drawn for window events" % after["asked"])
        cpu_bound = args.max_idle_cpu if args.max_idle_cpu is not None else 1.5 * idle_cpu + 0.05
        if after_cpu > cpu_bound:
            problems.append("after the storm the game uses %.0f %% of a core (%.0f %% before it)" %
                            (100 * after_cpu, 100 * idle_cpu))
        if after["drawn"] > 1.3 * idle["drawn"] + 3:
            problems.append("after the storm the screen draws %d frames in 3 s, against %d before" %
                            (after["drawn"], idle["drawn"]))
        last = grab(game)
        storm.send("expose")  # a full redraw, to compare with
        time.sleep(0.6)
        fresh = grab(game)
        if args.out:
            save_png(last, os.path.join(out, "after-storm.png"))
            save_png(fresh, os.path.join(out, "fresh.png"))
        share = differing_share(last, fresh)
        figure("last_against_fresh_differing", "%.4f" % share)
        # The menu moves a little (its idle motion); a stale or half-drawn picture differs in far more.
        if share > (0.08 if args.screen == "menu" else 0.005):
            problems.append("the picture after the storm differs from a fresh one in %.1f %% of it" % (100 * share))
        if args.out:
            figure("pictures", out)
        for p in problems:
            print("storm: " + p, flush=True)
        if args.check and problems:
            print("storm: FAIL", flush=True)
            return 1
        print("storm: %s" % ("ok" if not problems else "done, with the problems above"), flush=True)
        return 0
    except (Failure, xserver.XServerError) as e:
        print("storm: FAIL: %s" % e, flush=True)
        output = os.path.join(folder, "game-output.txt")
        if os.path.exists(output):
            with open(output, errors="replace") as f:
                print("storm: the game's last words:\n" + "".join(f.readlines()[-15:]), flush=True)
        return 1
    finally:
        stop(cover_process, "xlogo")
        stop(game_process, "the game")
        stop(xvfb, "Xvfb")
        if out:
            for path in glob.glob(os.path.join(folder, "**", "quillmoor.log"), recursive=True):
                subprocess.run(["cp", path, os.path.join(out, "quillmoor.log")])
        subprocess.run(["rm", "-rf", folder])


if __name__ == "__main__":
    sys.exit(main())

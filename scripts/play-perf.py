#!/usr/bin/env python3
"""What a player sees, measured: the game played in an Xvfb of its own (1280 x 720) with real clicks, five runs,
medians printed as key: value lines at the end.

    python3 scripts/play-perf.py [--build build/release] [--runs 5] [--cores 0,1] [--play-seconds 6]

Each run starts the game on a fresh data folder, clicks the menu's Play (the level map), level 1 and its panel's
Play (the level), closes the level's guide page, then watches the level in play:
  play_cpu_core_share        CPU time of the game over the play window, as a share of one core
  frames_per_s               frames presented per second in play (the game's own frame log, QM_FRAME_TIMES)
  held_refreshes_share_60hz  the share of a 60 Hz display's refreshes that show the frame before once more
                             although the game's picture moved on: each frame shows from the first refresh
                             after it is presented; a frame the game found unchanged ("same") counts as shown;
                             averaged over 16 phases of the display
  frame_interval_p99_ms      99th percentile of the intervals between presented frames in play
  longest_stall_ms           the longest of those intervals
  tap_to_pixel_ms_p50        from a click on a tile (sent through XTEST) to the first change of the
                             tapped-tiles marker on the screen (read back from the X server)
  menu_to_map_revealed_s     from the click on the menu's Play to the level map fully shown (the fade over)
  play_to_level_revealed_s   from the click on the info panel's Play to the level fully shown
When Debian's blockattack is installed, it is started in the same X server after the game's runs and its CPU is
measured over the same length of play (blockattack_cpu_core_share; play_cpu_vs_blockattack is the ratio).
--cores pins the game (and blockattack) to those cores with taskset, as the comparison was made.
Needs Xvfb and xdotool (scripts/install-deps.sh).
"""
import argparse
import ctypes
import math
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xserver  # noqa: E402

SIZE = (1280, 720)
# Where things are in a 1280 x 720 window at the screen's corner (the screenshot tool's layout).
MENU_PLAY = (640, 440)
MAP_LEVEL1 = (217, 192)
PANEL_PLAY = (640, 557)
GUIDE_GOT_IT = (640, 567)
BOARD_TAPS = [(495, 630), (635, 630), (780, 630), (495, 560), (635, 560), (780, 560)]
MARKER_SLOT = (80, 352)  # the first slot of the tapped-tiles marker
# Points of still backdrop, to tell when a fade has cleared: on the map and in the level.
MAP_POINTS = [(60, 680), (1230, 690), (640, 700)]
LEVEL_POINTS = [(1000, 600), (1240, 560), (60, 690)]
REFRESH_HZ = 60.0


class X:
    """Pixels read back from the X server and clicks sent through XTEST, both without a process in between."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.c_void_p
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                       ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XGetPixel.restype = ctypes.c_ulong
        self.x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        self.x11.XDestroyImage.argtypes = [ctypes.c_void_p]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.dpy = self.x11.XOpenDisplay(display.encode())
        if not self.dpy:
            raise xserver.XServerError("cannot open display %s" % display)
        self.root = self.x11.XDefaultRootWindow(self.dpy)

    def pixel(self, x, y):
        img = self.x11.XGetImage(self.dpy, self.root, x, y, 1, 1, 0xFFFFFFFF, 2)  # ZPixmap
        if not img:
            return (0, 0, 0)
        p = self.x11.XGetPixel(img, 0, 0)
        self.x11.XDestroyImage(img)
        return ((p >> 16) & 255, (p >> 8) & 255, p & 255)

    def click(self, x, y):
        """Sends a click; returns the monotonic time the press went out."""
        self.xtst.XTestFakeMotionEvent(self.dpy, -1, x, y, 0)
        self.x11.XFlush(self.dpy)
        time.sleep(0.01)
        t = time.monotonic()
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 1, 0)
        self.x11.XFlush(self.dpy)
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 0, 0)
        self.x11.XFlush(self.dpy)
        return t


def near(a, b, tol=3):
    return all(abs(p - q) <= tol for p, q in zip(a, b))


def revealed_after(x, t_click, points, seconds):
    """Samples `points` for `seconds` after a click; the time from the click after which every point kept the
    value it ends with (the fade has cleared)."""
    samples = []
    end = t_click + seconds
    while time.monotonic() < end:
        samples.append((time.monotonic(), [x.pixel(px, py) for px, py in points]))
        time.sleep(0.004)
    final = samples[-1][1]
    settled = samples[-1][0]
    for t, values in reversed(samples):
        if not all(near(v, f) for v, f in zip(values, final)):
            break
        settled = t
    return settled - t_click


def cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def held_share(rows, t0, t1):
    """Refreshes of a 60 Hz display that show the frame before again while the game's picture moved on."""
    times = [t for t, _ in rows if t0 <= t <= t1]
    if len(times) < 2:
        return float("nan")
    period = 1e9 / REFRESH_HZ
    shares = []
    for i in range(16):
        phase = times[0] + i * period / 16
        shown = {math.ceil((t - phase) / period) for t in times}
        first, last = min(shown), max(shown)
        shares.append(1 - len(shown) / (last - first + 1))
    return statistics.mean(shares)


def read_frames(path):
    rows = []
    if not os.path.exists(path):
        return rows
    with open(path) as f:
        for line in f:
            parts = line.split()
            if len(parts) == 2 and parts[0].isdigit():
                rows.append((int(parts[0]), parts[1]))
    return rows


def counted_frames_per_s(data):
    """A build that logs no frame times: frames drawn a second from its frame counts' lines (the median of the
    last few, which fall in play); the interval figures are then unknown."""
    rates = []
    for root, _, files in os.walk(data):
        if "quillmoor.log" in files:
            with open(os.path.join(root, "quillmoor.log")) as f:
                for line in f:
                    parts = line.split()
                    if "frames:" in parts and "drawn" in parts:
                        i = parts.index("frames:")
                        rates.append(int(parts[i + 1]) / float(parts[-2]))
    return statistics.median(rates[-6:-1]) if len(rates) >= 6 else float("nan")


def percentile(values, q):
    values = sorted(values)
    return values[min(len(values) - 1, int(q * len(values)))] if values else float("nan")


def one_run(game, display, x, cores, play_seconds, work):
    data = tempfile.mkdtemp(prefix="data-", dir=work)
    frames = os.path.join(data, "frames.txt")
    env = dict(os.environ, DISPLAY=display, XDG_DATA_HOME=data, SDL_AUDIODRIVER="dummy", QM_FRAME_TIMES=frames,
               QM_FRAME_COUNTS="1")
    cmd = ([ "taskset", "-c", cores] if cores else []) + [game]
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(4.0)
        out = {}
        out["menu_to_map_revealed_s"] = revealed_after(x, x.click(*MENU_PLAY), MAP_POINTS, 3.4)
        x.click(*MAP_LEVEL1)
        time.sleep(1.5)
        out["play_to_level_revealed_s"] = revealed_after(x, x.click(*PANEL_PLAY), LEVEL_POINTS, 4.2)
        x.click(*GUIDE_GOT_IT)
        time.sleep(1.5)
        # Play: the rows rise; CPU and frames over the window.
        t0 = time.monotonic_ns()
        c0 = cpu_ticks(proc.pid)
        time.sleep(play_seconds)
        c1 = cpu_ticks(proc.pid)
        t1 = time.monotonic_ns()
        out["play_cpu_core_share"] = (c1 - c0) / os.sysconf("SC_CLK_TCK") / ((t1 - t0) / 1e9)
        # Taps on tiles: the marker's first slot changes when a tap is taken.
        taps = []
        for tx, ty in BOARD_TAPS * 2:
            before = x.pixel(*MARKER_SLOT)
            t = x.click(tx, ty)
            while time.monotonic() - t < 0.25:
                if not near(x.pixel(*MARKER_SLOT), before, 8):
                    taps.append((time.monotonic() - t) * 1000)
                    break
            time.sleep(0.35)
        out["tap_to_pixel_ms_p50"] = statistics.median(taps) if taps else float("nan")
        out["taps_seen"] = len(taps)
    finally:
        xserver.stop(proc, "quillmoor", "play-perf")
    rows = read_frames(frames)
    presented = [t for t, kind in rows if kind == "new" and t0 <= t <= t1]
    intervals = [(b - a) / 1e6 for a, b in zip(presented, presented[1:])]
    out["frames_per_s"] = len(presented) / ((t1 - t0) / 1e9) if presented else counted_frames_per_s(data)
    out["held_refreshes_share_60hz"] = held_share(rows, t0, t1)
    out["frame_interval_p99_ms"] = percentile(intervals, 0.99)
    out["longest_stall_ms"] = max(intervals) if intervals else float("nan")
    return out


def blockattack_cpu(display, cores, seconds, work):
    """Block Attack in a game (started from its menu with the keyboard), its CPU over `seconds`."""
    binary = shutil.which("blockattack") or ("/usr/games/blockattack" if os.path.exists("/usr/games/blockattack")
                                              else None)
    if not binary:
        return None
    env = dict(os.environ, DISPLAY=display, HOME=tempfile.mkdtemp(prefix="ba-", dir=work), SDL_AUDIODRIVER="dummy")
    cmd = (["taskset", "-c", cores] if cores else []) + [binary]
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(4.0)
        # The first menu entry starts a single-player game.
        for key in ["Return", "Return"]:
            subprocess.run(["xdotool", "key", key], env=env, timeout=10)
            time.sleep(1.0)
        c0, t0 = cpu_ticks(proc.pid), time.monotonic()
        time.sleep(seconds)
        c1, t1 = cpu_ticks(proc.pid), time.monotonic()
        return (c1 - c0) / os.sysconf("SC_CLK_TCK") / (t1 - t0)
    finally:
        xserver.stop(proc, "blockattack", "play-perf")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default="build/release")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--cores", default="", help="taskset core list for the game, e.g. 0,1")
    ap.add_argument("--play-seconds", type=float, default=6.0)
    args = ap.parse_args()
    game = os.path.join(args.build, "src", "quillmoor")
    if not os.access(game, os.X_OK):
        sys.exit("build the game first (%s)" % game)
    if not shutil.which("xdotool"):
        sys.exit("play-perf needs xdotool (scripts/install-deps.sh)")
    work = tempfile.mkdtemp(prefix="quillmoor-play-perf-")
    xvfb, display = xserver.start_xvfb()
    try:
        x = X(display)
        runs = []
        for i in range(args.runs):
            r = one_run(game, display, x, args.cores, args.play_seconds, work)
            print("run %d: %s" % (i + 1, ", ".join("%s %.4g" % kv for kv in sorted(r.items()))), flush=True)
            runs.append(r)
        ba = [blockattack_cpu(display, args.cores, args.play_seconds, work) for _ in range(args.runs)]
    finally:
        xserver.stop(xvfb, "Xvfb", "play-perf")
        shutil.rmtree(work, ignore_errors=True)

    def med(key):
        values = [r[key] for r in runs if not math.isnan(r[key])]
        return statistics.median(values) if values else float("nan")

    keys = ["play_cpu_core_share", "frames_per_s", "held_refreshes_share_60hz", "frame_interval_p99_ms",
            "longest_stall_ms", "tap_to_pixel_ms_p50", "menu_to_map_revealed_s", "play_to_level_revealed_s"]
    for key in keys:
        print("%s: %.4g" % (key, med(key)))
    if ba and ba[0] is not None:
        ba_med = statistics.median(ba)
        print("blockattack_cpu_core_share: %.4g" % ba_med)
        print("play_cpu_vs_blockattack: %.4g" % (med("play_cpu_core_share") / ba_med if ba_med else float("nan")))
    else:
        print("blockattack_cpu_core_share: n/a (blockattack is not installed)")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Window changes lay the scene out again: the game on an Xvfb display of its own, with a window manager
(openbox, started here) or without one. Its window is made 800x600, switched to full screen with F11 and
back, then made 1000x500; after each change the window's picture (xwd) must be the scene letterboxed to
16:9 inside the window as it is now: bars on the long side, the picture touching both edges of the short
one. A picture laid out for another size (cropped, or stretched) fails. It stops what it started, by its
process id, whatever happens; every wait is bounded.

    window_layout_check.py GAME [--window-manager]"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import xserver  # noqa: E402

WAIT_SEC = float(os.environ.get("QM_X_WAIT_SEC", "90"))
SETTLE_SEC = 2.0  # a change, its events and the frames drawn after them


def fail(message):
    print("window layout check: FAIL: " + message, flush=True)
    sys.exit(1)


def x(env, *args):
    result = subprocess.run(list(args), env=env, capture_output=True, timeout=30)
    return result.stdout.decode(errors="replace").strip() if result.returncode == 0 else None


def geometry(env, window):
    out = x(env, "xdotool", "getwindowgeometry", "--shell", window) or ""
    values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    return int(values.get("WIDTH", 0)), int(values.get("HEIGHT", 0))


def picture_box(env, window):
    """The window's size and the box (left, top, right, bottom) of what is not the black letterbox."""
    try:
        width, height, rows = xserver.window_picture(env, window)
    except xserver.XServerError as e:
        fail(str(e))

    def lit(px, py):
        return max(rows[py][px * 3:px * 3 + 3]) > 24

    mid_y, mid_x = height // 2, width // 2
    left = next((px for px in range(width) if lit(px, mid_y)), width)
    right = next((px for px in range(width - 1, -1, -1) if lit(px, mid_y)), -1)
    top = next((py for py in range(height) if lit(mid_x, py)), height)
    bottom = next((py for py in range(height - 1, -1, -1) if lit(mid_x, py)), -1)
    return (width, height), (left, top, right, bottom)


def check_letterboxed(env, window, what, want_size=None):
    size, (left, top, right, bottom) = picture_box(env, window)
    w, h = size
    if want_size and size != want_size:
        fail("%s: the window is %dx%d, not %dx%d" % (what, w, h, want_size[0], want_size[1]))
    shown_w, shown_h = right - left + 1, bottom - top + 1
    # The 16:9 picture as the window fits it, give or take a pixel of rounding on each side.
    fit_w, fit_h = (w, w * 9 / 16) if w * 9 <= h * 16 else (h * 16 / 9, h)
    print("window layout check: %s: window %dx%d, picture %dx%d at (%d, %d), a 16:9 fit is %.0fx%.0f"
          % (what, w, h, shown_w, shown_h, left, top, fit_w, fit_h), flush=True)
    if abs(shown_w - fit_w) > 3 or abs(shown_h - fit_h) > 3:
        fail("%s: the picture is not laid out for the window" % what)
    if abs(left - (w - shown_w) / 2) > 3 or abs(top - (h - shown_h) / 2) > 3:
        fail("%s: the picture is not centred in the window" % what)


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__)
        return 2
    game = sys.argv[1]
    with_wm = len(sys.argv) == 3 and sys.argv[2] == "--window-manager"
    folder = tempfile.mkdtemp(prefix="quillmoor-layout-")
    started = []
    xvfb = None
    try:
        xvfb, display = xserver.start_xvfb()
        env = dict(os.environ, DISPLAY=display)
        if with_wm:
            started.append(("openbox", subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL,
                                                         stderr=subprocess.DEVNULL)))
            # Ready once it answers for the current desktop (a query only a window manager serves).
            xserver.wait_for("the window manager", lambda: x(env, "xdotool", "get_desktop") is not None,
                             WAIT_SEC)
        game_env = dict(env, XDG_DATA_HOME=folder, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy")
        with open(os.path.join(folder, "game-output.txt"), "wb") as output:
            started.append(("the game", subprocess.Popen([game], env=game_env, stdout=output,
                                                         stderr=subprocess.STDOUT)))
        window = xserver.wait_for(
            "game window", lambda: (x(env, "xdotool", "search", "--name", "^Quillmoor$") or "").split()[:1],
            WAIT_SEC)[0]
        time.sleep(4.0)  # the menu's opening fade
        print("window layout check: window %s on %s, %s a window manager"
              % (window, display, "with" if with_wm else "without"), flush=True)

        def change(*command):
            x(env, *command)
            time.sleep(SETTLE_SEC)

        change("xdotool", "windowsize", window, "800", "600")
        check_letterboxed(env, window, "800x600", (800, 600))
        if with_wm:
            x(env, "xdotool", "windowactivate", "--sync", window)
        change("xdotool", "key", "--window", window, "F11")
        check_letterboxed(env, window, "full screen", (1280, 720))
        change("xdotool", "key", "--window", window, "F11")
        check_letterboxed(env, window, "back from full screen", (800, 600))
        change("xdotool", "windowsize", window, "1000", "500")
        check_letterboxed(env, window, "1000x500", (1000, 500))
        print("window layout check: ok", flush=True)
        return 0
    except xserver.XServerError as e:
        fail(str(e))
    finally:
        for name, process in reversed(started):
            xserver.stop(process, name, "window layout check")
        xserver.stop(xvfb, "Xvfb", "window layout check")
        subprocess.run(["rm", "-rf", folder])


if __name__ == "__main__":
    sys.exit(main())

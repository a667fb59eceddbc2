#!/usr/bin/env python3
"""The Debian package installed and started: dpkg installs it into a throwaway root (`dpkg --root`, with this
machine's package database copied in, so its Depends are checked against what is installed here), every file
lands where Debian puts a game's, the installed `quillmoor --help` answers, and the installed game started on
an X server of the check's own (Xvfb) reaches its main menu reading its data from
/usr/share/games/quillmoor under that root. It stops what it started by its process id.

    deb_install_check.py PACKAGE.deb [SCREENSHOT.png]"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from x_server_check import fail, first_log_line_at_menu, picture_colours, start_xvfb, stop, wait_for, window_picture, x  # noqa: E402
import xserver  # noqa: E402  (x_server_check has put scripts/ on the path)

APP_ID = "com.tarnweld.Quillmoor"
EXPECTED = [
    "usr/games/quillmoor",
    "usr/share/games/quillmoor/levels.json",
    "usr/share/games/quillmoor/texts.json",
    "usr/share/games/quillmoor/ads/LightsOffReel.mp4",
    "usr/share/applications/%s.desktop" % APP_ID,
    "usr/share/metainfo/%s.metainfo.xml" % APP_ID,
    "usr/share/icons/hicolor/256x256/apps/%s.png" % APP_ID,
    "usr/share/icons/hicolor/64x64/apps/%s.png" % APP_ID,
    "usr/share/man/man6/quillmoor.6.gz",
    "usr/share/doc/quillmoor/copyright",
    "usr/share/doc/quillmoor/changelog.gz",
]


def save_png(env, window, path):
    """The window's picture as a PNG."""
    xserver.save_png(window_picture(env, window), path)


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__)
        return 2
    deb = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="quillmoor-deb-")
    root = os.path.join(work, "root")
    xvfb = game = None
    try:
        admin = os.path.join(root, "var", "lib", "dpkg")
        for sub in ("info", "updates", "triggers"):
            os.makedirs(os.path.join(admin, sub))
        shutil.copy("/var/lib/dpkg/status", os.path.join(admin, "status"))
        result = subprocess.run(["dpkg", "--root=" + root, "--log=/dev/null", "--force-not-root",
                                 "--force-script-chrootless", "-i", deb], capture_output=True, timeout=120)
        if result.returncode != 0:
            fail("dpkg --root could not install the package: " + result.stderr.decode(errors="replace"))
        for path in EXPECTED:
            if not os.path.isfile(os.path.join(root, path)):
                fail("not installed: /" + path)
        game_path = os.path.join(root, "usr", "games", "quillmoor")
        helped = subprocess.run([game_path, "--help"], capture_output=True, timeout=30)
        if helped.returncode != 0 or not helped.stdout.startswith(b"Usage: quillmoor"):
            fail("the installed quillmoor --help answered %d: %r" % (helped.returncode, helped.stdout[:80]))

        xvfb, display = start_xvfb()
        home = os.path.join(work, "home")
        env = dict(os.environ, DISPLAY=display, XDG_DATA_HOME=home, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy")
        with open(os.path.join(work, "game-output.txt"), "wb") as output:
            game = subprocess.Popen([game_path], env=env, stdout=output, stderr=subprocess.STDOUT, cwd=work)

        line = wait_for("main menu of the installed package", lambda: first_log_line_at_menu(game, home))
        want = "; game data: " + os.path.realpath(os.path.join(root, "usr", "share", "games", "quillmoor"))
        if not line.endswith(want):
            fail("the installed game reads its data from elsewhere: " + line)
        # The menu is drawn in the window: a picture of many colours, not one flat fill.
        window = wait_for("the installed game's window",
                          lambda: (x(env, "xdotool", "search", "--name", "^Quillmoor$") or "").split("\n")[0])

        def drawn():
            colours, commonest = picture_colours(env, window)
            return colours > 200 and commonest < 0.5
        wait_for("the main menu drawn in the installed game's window", drawn)
        if len(sys.argv) == 3:
            time.sleep(2.5)  # past the menu's opening fade
            save_png(env, window, sys.argv[2])
        print("deb install check: ok (%s)" % line.split(" ", 1)[1], flush=True)
        return 0
    finally:
        stop(game, "the installed game")
        stop(xvfb, "Xvfb")
        subprocess.run(["rm", "-rf", work])


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The Debian package installed and started: dpkg installs it into a throwaway root (`dpkg --root`, with this
machine's package database copied in, so its Depends are checked against what is installed here), every file
lands where Debian puts a game's, the installed `quillmoor --help` answers, and the installed game started on
an X server of the check's own (Xvfb) reaches its main menu reading its data from
/usr/share/games/quillmoor under that root. It stops what it started by its process id.

    deb_install_check.py PACKAGE.deb [SCREENSHOT.png]"""
import glob
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from x_server_check import fail, picture_colours, start_xvfb, stop, wait_for, x  # noqa: E402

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
    """The window's picture (xwd, 32 bits a pixel) as a PNG, with the standard library alone."""
    data = subprocess.run(["xwd", "-silent", "-id", window], env=env, capture_output=True, timeout=30).stdout
    header = struct.unpack(">25I", data[:100])
    header_size, width, height, byte_order = header[0], header[4], header[5], header[7]
    bytes_per_line, ncolours = header[12], header[19]
    pixels = data[header_size + 12 * ncolours:]
    rows = bytearray()
    for y in range(height):
        line = pixels[y * bytes_per_line: y * bytes_per_line + width * 4]
        rows.append(0)
        for i in range(0, len(line), 4):
            px = line[i:i + 4]
            rows += px[2::-1] if byte_order == 0 else px[1:4]  # BGRX (LSB first) or XRGB
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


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

        def first_line():
            if game.poll() is not None:
                fail("the installed game stopped (status %d)" % game.returncode)
            for path in glob.glob(os.path.join(home, "**", "quillmoor.log"), recursive=True):
                with open(path, errors="replace") as f:
                    lines = f.read().splitlines()
                if any(line.endswith(" scene: MainScene") for line in lines):
                    return lines[0]
            return None

        line = wait_for("main menu of the installed package", first_line)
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

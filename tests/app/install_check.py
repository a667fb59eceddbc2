#!/usr/bin/env python3
"""`cmake --install` into a fresh prefix: the game, its data, the desktop entry, both icons at their sizes
and the metainfo land where a desktop looks for them, and the installed game starts on an X server of the
test's own (Xvfb) reading its data from the installed folder, not from the source tree. It stops what it
started by its process id.

    install_check.py BUILD_DIR"""
import os
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from x_server_check import fail, first_log_line_at_menu, start_xvfb, stop, wait_for  # noqa: E402

APP_ID = "com.tarnweld.Quillmoor"


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        fail(path + " is not a PNG")
    return struct.unpack(">II", head[16:24])


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    work = tempfile.mkdtemp(prefix="quillmoor-install-")
    prefix = os.path.join(work, "prefix")
    xvfb = game = None
    try:
        result = subprocess.run(["cmake", "--install", sys.argv[1], "--prefix", prefix], capture_output=True,
                                timeout=120)
        if result.returncode != 0:
            fail("cmake --install failed: " + result.stderr.decode(errors="replace"))
        share = os.path.join(prefix, "share")
        expected = [
            os.path.join(prefix, "bin", "quillmoor"),
            os.path.join(share, "quillmoor", "levels.json"),
            os.path.join(share, "quillmoor", "texts.json"),
            os.path.join(share, "quillmoor", "CrossPromotionGames.json"),
            os.path.join(share, "applications", APP_ID + ".desktop"),
            os.path.join(share, "metainfo", APP_ID + ".metainfo.xml"),
        ]
        for path in expected:
            if not os.path.isfile(path):
                fail("not installed: " + os.path.relpath(path, prefix))
        for size in (256, 64):
            icon = os.path.join(share, "icons", "hicolor", "%dx%d" % (size, size), "apps", APP_ID + ".png")
            if not os.path.isfile(icon):
                fail("no %dx%d icon" % (size, size))
            if png_size(icon) != (size, size):
                fail("the %dx%d icon is %dx%d" % ((size, size) + png_size(icon)))
        with open(os.path.join(share, "applications", APP_ID + ".desktop")) as f:
            entry = f.read()
        for line in ("Exec=quillmoor", "Icon=" + APP_ID, "Type=Application"):
            if line not in entry.splitlines():
                fail("the desktop entry lacks " + line)
        with open(os.path.join(share, "metainfo", APP_ID + ".metainfo.xml")) as f:
            metainfo = f.read()
        if "<id>%s</id>" % APP_ID not in metainfo or "@PROJECT_VERSION@" in metainfo:
            fail("the metainfo file is not filled in")

        xvfb, display = start_xvfb()
        home = os.path.join(work, "home")
        env = dict(os.environ, DISPLAY=display, XDG_DATA_HOME=home, SDL_VIDEODRIVER="x11",
                   SDL_AUDIODRIVER="dummy")
        with open(os.path.join(work, "game-output.txt"), "wb") as output:
            game = subprocess.Popen([os.path.join(prefix, "bin", "quillmoor")], env=env, stdout=output,
                                    stderr=subprocess.STDOUT, cwd=work)

        line = wait_for("main menu of the installed game", lambda: first_log_line_at_menu(game, home))
        want = "; game data: " + os.path.realpath(os.path.join(share, "quillmoor"))
        if not line.endswith(want):
            fail("the installed game reads its data from elsewhere: " + line)
        print("install check: ok (%s)" % line.split(" ", 1)[1], flush=True)
        return 0
    finally:
        stop(game, "the installed game")
        stop(xvfb, "Xvfb")
        subprocess.run(["rm", "-rf", work])


if __name__ == "__main__":
    sys.exit(main())

"""A private X server for the checks that play the game on one (scripts/window-storm-check.py and
tests/app/x_server_check.py): Xvfb started on a display of its own, and the processes a check started stopped
by their id."""
import os
import signal
import subprocess
import time


class XServerError(Exception):
    pass


def stop(process, name, who):
    """Ends one process we started: SIGTERM, then SIGKILL after 10 s. `who` names the check in the message."""
    if process is None or process.poll() is not None:
        return
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        print("%s: %s (pid %d) did not stop; killing it" % (who, name, process.pid), flush=True)
        process.kill()
        process.wait(timeout=10)


def start_xvfb():
    """Xvfb on a free display it picks itself (-displayfd), never on a display someone else uses. It does not
    reset when its last client goes (-noreset): the game's video start-up opens the display, closes it and
    opens it again, and a reset in between left the game without a display now and then. Returns the process
    and the display's name; raises XServerError when it does not start."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-noreset", "-screen", "0", "1280x720x24"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + 30
    os.set_blocking(read_end, False)
    while time.monotonic() < deadline and not number.endswith(b"\n"):
        try:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        except BlockingIOError:
            if xvfb.poll() is not None:
                break
            time.sleep(0.05)
    os.close(read_end)
    if not number.strip().isdigit():
        stop(xvfb, "Xvfb", "xserver")
        raise XServerError("Xvfb did not start (is it installed? scripts/install-deps.sh)")
    return xvfb, ":" + number.decode().strip()

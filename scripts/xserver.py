"""What the checks that play the game on an X server share (scripts/window-storm-check.py and
tests/app/x_server_check.py): Xvfb started on a display of its own, the processes a check started stopped by
their id, bounded waits, and where a button is, from the screenshot tool."""
import os
import signal
import subprocess
import time


class XServerError(Exception):
    pass


def wait_for(what, probe, seconds):
    """The first true value `probe` gives, asked every 50 ms; XServerError after `seconds`."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = probe()
        if value:
            return value
        time.sleep(0.05)
    raise XServerError("no %s within %.0f s" % (what, seconds))


def where(shot, folder, size, scene, button, *extra, ready=False):
    """Where a tap on `button` goes in a window of `size`, as the screenshot tool lays the scene out. With
    `ready`, the button must also take a tap at that moment. XServerError when the tool cannot say."""
    out = subprocess.run(
        [shot, "--scene", scene, "--size", "%dx%d" % size, "--where", button,
         "--out", os.path.join(folder, "layout.png"), *extra],
        env=dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy"), capture_output=True, timeout=120)
    for line in out.stdout.decode().splitlines():
        parts = line.split()
        if len(parts) == 5 and parts[0] == "where" and parts[1] == button:
            if ready and parts[4] != "ready":
                raise XServerError("%s on %s is not ready to tap (%s)" % (button, scene, parts[4]))
            return int(parts[2]), int(parts[3])
    raise XServerError("the screenshot tool did not place %s on %s: %s" % (button, scene, out.stderr.decode()))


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

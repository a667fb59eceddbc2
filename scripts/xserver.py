"""What the checks that play the game on an X server share (scripts/window-storm-check.py and the checks in
tests/app/): Xvfb started on a display of its own, the processes a check started stopped by their id, bounded
waits, where a button is, from the screenshot tool, and a window's picture through xwd (and as a PNG)."""
import os
import signal
import struct
import subprocess
import time
import zlib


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


def window_picture(env, window):
    """The window's picture as (width, height, rows), each row the window's pixels as RGB bytes, through xwd.
    (Of the window, not the whole screen: xwd writes the screen in another layout when windows of two kinds of
    visual show on it.) XServerError when xwd gives no picture or one in a layout other than Xvfb's 24-bit
    visual, 0x00RRGGBB in 32 bits in the server's byte order."""
    data = subprocess.run(["xwd", "-silent", "-id", window], env=env, capture_output=True, timeout=30).stdout
    if len(data) < 100:
        raise XServerError("xwd gave no picture of the window")
    header = struct.unpack(">25I", data[:100])
    header_size, width, height, byte_order = header[0], header[4], header[5], header[7]
    bits_per_pixel, bytes_per_line, ncolours = header[11], header[12], header[19]
    step = 4
    if bits_per_pixel != 32 or bytes_per_line < width * step:
        raise XServerError("unexpected xwd pixels (%d bits, %d bytes a row)" % (bits_per_pixel, bytes_per_line))
    pixels = data[header_size + 12 * ncolours:]
    if len(pixels) < bytes_per_line * height:
        raise XServerError("xwd gave a short picture")
    r, g, b = (2, 1, 0) if byte_order == 0 else (1, 2, 3)
    rows = []
    for row in range(height):
        line = pixels[row * bytes_per_line: row * bytes_per_line + width * step]
        rgb = bytearray(width * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = line[r::step], line[g::step], line[b::step]
        rows.append(bytes(rgb))
    return width, height, rows


def save_png(picture, path):
    """A picture of window_picture() as a PNG file, with the standard library alone."""
    width, height, rows = picture
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))

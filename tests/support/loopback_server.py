#!/usr/bin/env python3
"""The tests' HTTPS server on 127.0.0.1: the catalogue, and every way a server can misbehave.

    python3 loopback_server.py --certs DIR --catalogue FILE

Listens only on 127.0.0.1, on ephemeral ports, with a throwaway CA made at start (scripts/promo-server.py's
certificates). The first line on standard output is JSON: {"https": N, "silent": N, "refused": N, "ca": PATH}
where "silent" accepts TCP connections and never answers the TLS hello, and "refused" has nobody listening.
Every route ends within 60 s; the whole server stops itself after 10 minutes (the tests stop it by PID first).
"""
import argparse
import gzip
import importlib.util
import json
import os
import socket
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
_module = importlib.util.spec_from_file_location(
    "promo_server", os.path.join(HERE, "..", "..", "scripts", "promo-server.py"))
promo_server = importlib.util.module_from_spec(_module)
_module.loader.exec_module(promo_server)

MIB = 1024 * 1024
ROUTE_SECONDS = 60
LIFETIME_SECONDS = 600
_bomb = None
_bomb_lock = threading.Lock()


def gzip_bomb():
    """50 MiB of JSON whitespace, gzipped (about 50 KB on the wire); made once, on first use."""
    global _bomb
    with _bomb_lock:
        if _bomb is None:
            _bomb = gzip.compress(b" " * (50 * MIB), compresslevel=9)
        return _bomb


class Handler(promo_server.http.server.BaseHTTPRequestHandler):
    catalogue = b""

    def log_message(self, format, *args):
        pass

    def head(self, status, content_type, length=None, extra=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        if length is not None:
            self.send_header("Content-Length", str(length))
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()

    def body(self, status, content_type, data, extra=()):
        self.head(status, content_type, len(data), extra)
        self.wfile.write(data)

    def stream(self, total, piece, chunked):
        """Sends up to `total` bytes (spaces), stopping when the client goes."""
        block = b" " * piece
        sent = 0
        try:
            while sent < total:
                if chunked:
                    self.wfile.write(b"%x\r\n" % piece + block + b"\r\n")
                else:
                    self.wfile.write(block)
                sent += piece
            if chunked:
                self.wfile.write(b"0\r\n\r\n")
        except OSError:
            pass

    def redirect(self, location):
        self.body(302, "text/html", b"<html>moved</html>", [("Location", location)])

    def do_GET(self):
        path, _, query = self.path.partition("?")
        port = self.server.server_address[1]
        if path == "/CrossPromotionGames.json":
            self.body(200, "application/json", self.catalogue)
        elif path == "/status-500":
            self.body(500, "text/html", b"<html><body>Internal Server Error</body></html>")
        elif path == "/portal":
            self.body(200, "text/html; charset=utf-8", b"<html><body>Sign in to the network</body></html>")
        elif path == "/truncated":
            self.head(200, "application/json", 1000)
            self.wfile.write(b'{"gamesPromotion": [' + b" " * 30)
            self.wfile.flush()
            self.connection.close()
        elif path == "/huge-length":
            self.head(200, "application/json", 100 * MIB)
            self.stream(100 * MIB, 64 * 1024, chunked=False)
        elif path == "/huge-chunked":
            self.protocol_version = "HTTP/1.1"
            self.close_connection = True
            self.head(200, "application/json", extra=[("Transfer-Encoding", "chunked"), ("Connection", "close")])
            self.stream(100 * MIB, 64 * 1024, chunked=True)
        elif path == "/bytes":
            # ?n=N: a catalogue-typed body of exactly N bytes, without a length (chunked), to test the cap.
            n = int(query.partition("=")[2] or "0")
            self.protocol_version = "HTTP/1.1"
            self.close_connection = True
            self.head(200, "application/json", extra=[("Transfer-Encoding", "chunked"), ("Connection", "close")])
            try:
                if n:
                    self.wfile.write(b"%x\r\n" % n + b" " * n + b"\r\n")
                self.wfile.write(b"0\r\n\r\n")
            except OSError:
                pass
        elif path == "/gzip-bomb":
            self.body(200, "application/json", gzip_bomb(), [("Content-Encoding", "gzip")])
        elif path == "/bad-json":
            self.body(200, "application/json", b'{"gamesPromotion": [ {"gameTarget": ')
        elif path == "/wrong-shape":
            self.body(200, "application/json; charset=utf-8", b'{"gamesPromotion": 5}')
        elif path == "/deep":
            self.body(200, "application/json", b"[" * 200000 + b"]" * 200000)
        elif path == "/redirect":
            self.redirect(f"https://127.0.0.1:{port}/CrossPromotionGames.json")
        elif path == "/redirect-http":
            self.redirect(f"http://127.0.0.1:{port}/CrossPromotionGames.json")
        elif path == "/redirect-file":
            self.redirect("file:///etc/passwd")
        elif path == "/redirect-loop":
            self.redirect("/redirect-loop")
        elif path == "/drip":
            self.head(200, "application/json")
            try:
                for _ in range(ROUTE_SECONDS):
                    self.wfile.write(b" ")
                    self.wfile.flush()
                    time.sleep(1)
            except OSError:
                pass
        elif path == "/hang":
            # The request was read; no answer comes. Ends when the client goes, or after the route limit.
            try:
                self.connection.settimeout(ROUTE_SECONDS)
                self.connection.recv(1)
            except OSError:
                pass
        else:
            self.body(404, "text/html", b"<html>not found</html>")


def silent_listener():
    """Accepts TCP connections and never says a word: a TLS hello that is never answered."""
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)

    def hold(connection):
        time.sleep(ROUTE_SECONDS)
        connection.close()

    def accept():
        while True:
            connection, _ = listener.accept()
            threading.Thread(target=hold, args=(connection,), daemon=True).start()

    threading.Thread(target=accept, daemon=True).start()
    return listener.getsockname()[1]


def refused_port():
    """A port on 127.0.0.1 nobody listens on."""
    probe = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    return port


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--certs", required=True)
    parser.add_argument("--catalogue", required=True)
    args = parser.parse_args()
    with open(args.catalogue, "rb") as f:
        Handler.catalogue = f.read()
    ca, cert, key = promo_server.make_certificates(args.certs)
    server = promo_server.TlsServer(("127.0.0.1", 0), Handler, promo_server.server_context(cert, key))
    promo_server.stop_after(LIFETIME_SECONDS)
    ports = {"https": server.server_address[1], "silent": silent_listener(), "refused": refused_port(), "ca": ca}
    print(json.dumps(ports), flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()

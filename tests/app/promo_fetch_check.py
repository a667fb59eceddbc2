#!/usr/bin/env python3
"""quillmoor-promo fetch against scripts/promo-server.py serving data/ on 127.0.0.1 (the README's developer
setup), then against a port nobody listens on. The server is stopped by its PID whatever happens."""
import json
import os
import socket
import subprocess
import sys
import tempfile

tool, script, folder = sys.argv[1:4]


def fetch(*args):
    run = subprocess.run([tool, "fetch", *args], capture_output=True, text=True, timeout=60)
    assert run.returncode == 0, run
    lines = run.stdout.strip().splitlines()
    assert len(lines) == 1, run.stdout
    return json.loads(lines[0]), run.stderr


with tempfile.TemporaryDirectory() as certs:
    server = subprocess.Popen([sys.executable, script, "--dir", folder, "--port", "0", "--certs", certs,
                               "--lifetime", "120"], stdout=subprocess.PIPE, text=True)
    try:
        started = json.loads(server.stdout.readline())
        host = f"127.0.0.1:{started['port']}"
        served, log = fetch("--host", host, "--ca", started["ca"])
        assert list(served) == ["source", "reason", "games"], served
        assert served["source"] == "server" and served["reason"] is None, served
        titles = [g["title"] for g in served["games"]]
        assert titles == ["GNOME Mines", "GNOME Sudoku", "GNOME Tetravex", "Lights Off", "Hitori"], titles
        assert all(g["storePage"] == g["androidMarketURL"] for g in served["games"]), served
        assert "Se ha producido" not in log, log
        other, _ = fetch("--host", host, "--ca", started["ca"], "--package", "com.example.Other")
        assert other["source"] == "server" and other["games"] == [], other
        # Without the test CA the server is not trusted: the packaged copy serves.
        untrusted, log = fetch("--host", host)
        assert untrusted["source"] == "packaged" and untrusted["reason"].startswith("network: "), untrusted
        assert len(untrusted["games"]) == 5
        assert "Se ha producido el siguiente error al intentar la solicitud: " in log, log
    finally:
        server.kill()
        server.wait()

probe = socket.socket()
probe.bind(("127.0.0.1", 0))
port = probe.getsockname()[1]
probe.close()
refused, log = fetch("--host", f"127.0.0.1:{port}", "--ca", os.devnull)
assert refused["source"] == "packaged" and "(curl 7)" in refused["reason"], refused
assert len(refused["games"]) == 5
print("quillmoor-promo fetch: server, other group, untrusted and refused cases as expected")

#!/usr/bin/env python3
"""A local promotion server: serves a folder over HTTPS on 127.0.0.1 with a throwaway certificate.

    python3 scripts/promo-server.py [--dir data] [--port 8443] [--certs DIR] [--lifetime SECONDS]

The certificate is made at start with the openssl command line: a throwaway CA (its key is never kept beyond
the certificate folder, a temporary one unless --certs names another) signs a certificate for "localhost" and
127.0.0.1. The first line on standard output is JSON: {"port": N, "ca": "/path/ca.pem", "dir": "..."}.
Only the Python standard library is used. See the README ("Against a local promotion server").
"""
import argparse
import functools
import http.server
import json
import os
import secrets
import ssl
import subprocess
import sys
import tempfile
import threading


def make_certificates(folder):
    """Makes a throwaway CA and a server certificate (localhost, 127.0.0.1) in `folder`.

    Returns the paths (ca_cert, server_cert, server_key)."""
    ca_key = os.path.join(folder, "ca.key")
    ca_cert = os.path.join(folder, "ca.pem")
    key = os.path.join(folder, "server.key")
    csr = os.path.join(folder, "server.csr")
    cert = os.path.join(folder, "server.pem")
    extensions = os.path.join(folder, "server.ext")
    curve = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]

    def openssl(*args):
        subprocess.run(["openssl", *args], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)

    openssl("req", "-x509", *curve, "-keyout", ca_key, "-out", ca_cert, "-days", "2",
            "-subj", "/CN=Quillmoor throwaway CA",
            "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    openssl("req", *curve, "-keyout", key, "-out", csr, "-subj", "/CN=localhost")
    with open(extensions, "w", encoding="ascii") as f:
        f.write("subjectAltName=DNS:localhost,IP:127.0.0.1\n"
                "basicConstraints=critical,CA:FALSE\n"
                "extendedKeyUsage=serverAuth\n")
    openssl("x509", "-req", "-in", csr, "-CA", ca_cert, "-CAkey", ca_key,
            "-set_serial", "0x" + secrets.token_hex(8), "-days", "2", "-extfile", extensions, "-out", cert)
    return ca_cert, cert, key


def server_context(cert, key):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.minimum_version = ssl.TLSVersion.TLSv1_2
    context.load_cert_chain(cert, key)
    return context


class TlsServer(http.server.ThreadingHTTPServer):
    """An HTTPS server whose TLS handshake runs in each connection's own thread, so a peer that never
    finishes its handshake holds up nobody else."""

    daemon_threads = True
    request_seconds = 60  # every connection ends within this

    def __init__(self, address, handler, context):
        self.context = context
        super().__init__(address, handler)

    def finish_request(self, request, client_address):
        request.settimeout(self.request_seconds)
        try:
            tls = self.context.wrap_socket(request, server_side=True)
        except (ssl.SSLError, OSError):
            return
        try:
            self.RequestHandlerClass(tls, client_address, self)
        except (ssl.SSLError, OSError):
            pass
        finally:
            tls.close()


class FolderHandler(http.server.SimpleHTTPRequestHandler):
    """The folder's files (".json" as application/json), no directory listings."""

    def list_directory(self, path):
        self.send_error(404)
        return None


def stop_after(seconds):
    if seconds > 0:
        timer = threading.Timer(seconds, lambda: os._exit(0))
        timer.daemon = True
        timer.start()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--dir", default=os.path.join(here, "..", "data"), help="folder to serve (data/)")
    parser.add_argument("--port", type=int, default=8443, help="port on 127.0.0.1 (0: any free one)")
    parser.add_argument("--certs", help="folder for the throwaway certificates (default: a temporary one)")
    parser.add_argument("--lifetime", type=float, default=0, help="stop after this many seconds (0: never)")
    args = parser.parse_args()

    certs = args.certs or tempfile.mkdtemp(prefix="quillmoor-promo-certs-")
    os.makedirs(certs, exist_ok=True)
    ca, cert, key = make_certificates(certs)
    folder = os.path.abspath(args.dir)
    handler = functools.partial(FolderHandler, directory=folder)
    server = TlsServer(("127.0.0.1", args.port), handler, server_context(cert, key))
    port = server.server_address[1]
    print(json.dumps({"port": port, "ca": ca, "dir": folder}), flush=True)
    print(f"serving {folder} on https://localhost:{port}/ (CA: {ca}); Ctrl-C stops", file=sys.stderr)
    stop_after(args.lifetime)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()

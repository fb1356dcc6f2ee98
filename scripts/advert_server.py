#!/usr/bin/env python3
"""A small HTTPS advert server for the tests and the demo.

Makes a throw-away certificate for 127.0.0.1 with openssl in --dir (the
game trusts it through the "ias.caFile" setting, --dir/ca.pem), then serves:
  /ad/1.json, /ad/8.json          advert files (--dir/files/ad/1.json etc.
                                  when present, else a built-in sample)
  /uploads/adverts/<name>.png     a generated 96 x 96 icon, its colours from the name
  a few hostile answers for the tests: /hostile/redirect-loop,
  /hostile/endless, /hostile/big.json, /uploads/adverts/huge.png
Any file under --dir/files is served as it is, with "{base}" replaced by
this server's address. Prints "READY <port>" once it listens.
"""
import argparse
import http.server
import os
import ssl
import struct
import subprocess
import sys
import zlib
import hashlib


def make_certificate(folder):
    key = os.path.join(folder, "key.pem")
    cert = os.path.join(folder, "ca.pem")
    if not (os.path.exists(key) and os.path.exists(cert)):
        subprocess.run(
            ["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
             "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
             "-addext", "basicConstraints=critical,CA:TRUE"],
            check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return cert, key


def icon_png(size, digest):
    """A game icon: a rounded square in a two-colour gradient with a white disc
    and a play mark, on the colour of the game's advert frames."""
    frame = (51, 61, 82)
    c1 = [64 + b % 160 for b in digest[0:3]]
    c2 = [32 + b % 128 for b in digest[3:6]]
    centre = (size - 1) / 2.0
    radius, disc = size * 0.19, size * 0.24
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            dx = max(abs(x - centre) - (centre - radius), 0.0)
            dy = max(abs(y - centre) - (centre - radius), 0.0)
            if dx * dx + dy * dy > radius * radius:
                row += bytes(frame)
                continue
            t = (x + y) / (2.0 * (size - 1))
            colour = [int(a + (b - a) * t) for a, b in zip(c1, c2)]
            ox, oy = x - centre, y - centre
            if ox * ox + oy * oy <= disc * disc:
                # The play mark: a triangle pointing right inside the disc.
                inside = -disc * 0.35 <= ox <= disc * 0.5 and abs(oy) <= (disc * 0.5 - ox) * 0.6
                colour = c2 if inside else [255, 255, 255]
            row += bytes(colour)
        rows.append(b"\x00" + bytes(row))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows))) +
            chunk(b"IEND", b""))


def huge_png():
    # A valid header claiming 100000 x 100000 pixels, with one tiny data chunk.
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", 100000, 100000, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"\x00" * 64))


SAMPLE_GAMES = [
    ("1a", "com.zelkin.bikerace"), ("1b", "com.zelkin.truckdrive"), ("1c", "com.fennickgames.carpark"),
    ("1d", "com.zelkin.citybus"), ("2a", "com.fennickgames.offroad"), ("2b", "com.zelkin.bikerace"),
]


def sample_file(base):
    entries = []
    for slotid, package in SAMPLE_GAMES:
        entries.append(
            '{"slotid":"%s","updatetime":1700000000,"active":true,'
            '"adurl":"https://play.google.com/store/apps/details?id=%s&referrer=ias",'
            '"imgurl":"%s/uploads/adverts/%s.png"}' % (slotid, package, base, package.split(".")[-1]))
    return '{"slots":[%s],"containers":[]}' % ",".join(entries)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        if self.server.verbose:
            sys.stderr.write("advert server: " + (fmt % args) + "\n")

    def send(self, status, body, kind):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        path = self.path.split("?")[0]
        base = self.server.base
        local = os.path.normpath(os.path.join(self.server.files, path.lstrip("/")))
        if local.startswith(self.server.files + os.sep) and os.path.isfile(local):
            with open(local, "rb") as f:
                body = f.read().replace(b"{base}", base.encode())
            kind = "application/json" if local.endswith(".json") else "application/octet-stream"
            return self.send(200, body, kind)
        if path in ("/ad/1.json", "/ad/8.json"):
            return self.send(200, sample_file(base).encode(), "application/json")
        if path == "/hostile/redirect-loop":
            self.send_response(302)
            self.send_header("Location", "/hostile/redirect-loop")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if path == "/hostile/endless":
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            piece = b"[" * 65536
            try:
                while True:
                    self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
            except (BrokenPipeError, ConnectionResetError, ssl.SSLError, OSError):
                return
        if path == "/hostile/big.json":
            return self.send(200, b'{"slots":[],"pad":"' + b"x" * (2 << 20) + b'"}', "application/json")
        if path == "/uploads/adverts/huge.png":
            return self.send(200, huge_png(), "image/png")
        if path.startswith("/uploads/adverts/") and path.endswith(".png"):
            digest = hashlib.sha256(path.encode()).digest()
            return self.send(200, icon_png(96, digest), "image/png")
        self.send(404, b"not found", "text/plain")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--dir", required=True, help="folder for the certificate and served files")
    parser.add_argument("--port", type=int, default=8443, help="0 picks a free port")
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args()
    folder = os.path.abspath(args.dir)
    os.makedirs(os.path.join(folder, "files"), exist_ok=True)
    cert, key = make_certificate(folder)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    port = server.server_address[1]
    server.base = "https://127.0.0.1:%d" % port
    server.files = os.path.join(folder, "files")
    server.verbose = args.verbose
    print("READY %d" % port, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()

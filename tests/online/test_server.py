#!/usr/bin/python3
"""Loopback web server for the online tests.

Serves a folder with Python's own http.server (which answers If-Modified-Since
with 304 itself) and misbehaves on cue under /x/:
  /x/status/<code>/<name>   that status with a short body
  /x/short/<name>           Content-Length larger than the body, then closes
  /x/empty/<name>           200 with Content-Length 0
  /x/nolength/<name>        200 without Content-Length, body ends at close
  /x/silence/<name>         headers, then nothing for a long time
  /x/slow/<name>            a long body in small pieces (for cancelling)
  /x/huge/<name>            declares 64 GiB, then sends what it can
  /x/endless/<name>         a chunked body of 64 MiB that never ends in a last chunk
  /x/drip/<name>            100 bytes declared, one every 0.3 s
  /x/chunked/<name>         a complete chunked body
  /x/cutchunked/<name>      the same, closed before its last chunk
  /x/redirect?to=<url>      302 to the address
  /x/loop/<n>               redirects to /x/loop/<n+1> for ever
  /x/loop/<n>?upto=<m>      the same up to /x/loop/<m>, which redirects to /file.txt
Every request is appended to the log file as one JSON line (path, headers).
With --cert and --key it speaks TLS. The port goes to --port-file once the
server listens.
"""
import argparse
import http.server
import json
import os
import ssl
import sys
import threading
import time
import urllib.parse


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        pass

    def record(self):
        with self.server.log_lock:
            with open(self.server.log_file, "a", encoding="utf-8") as f:
                f.write(json.dumps({"path": self.path,
                                    "headers": {k.lower(): v for k, v in self.headers.items()}})
                        + "\n")

    def send_plain(self, code, body, length=None, extra=None):
        self.send_response(code)
        self.send_header("Content-Type", "application/octet-stream")
        if length is not False:
            self.send_header("Content-Length", str(len(body) if length is None else length))
        for k, v in (extra or {}).items():
            self.send_header(k, v)
        self.end_headers()
        self.wfile.write(body)
        self.wfile.flush()

    def do_GET(self):
        self.record()
        parts = urllib.parse.urlsplit(self.path)
        segs = parts.path.split("/")
        if len(segs) < 3 or segs[1] != "x":
            return super().do_GET()
        kind = segs[2]
        if kind == "status":
            code = int(segs[3])
            return self.send_plain(code, b"" if code == 304 else b"status body")
        if kind == "short":
            self.send_plain(200, b"0123456789", length=100)
            self.close_connection = True
            return
        if kind == "empty":
            return self.send_plain(200, b"")
        if kind == "nolength":
            self.close_connection = True
            return self.send_plain(200, b"no length body " * 100, length=False,
                                   extra={"Connection": "close"})
        if kind == "silence":
            self.send_response(200)
            self.send_header("Content-Length", "10")
            self.end_headers()
            self.wfile.write(b"01234")
            self.wfile.flush()
            time.sleep(20)
            self.close_connection = True
            return
        if kind == "slow":
            total = 2000 * 1024
            self.send_response(200)
            self.send_header("Content-Length", str(total))
            self.end_headers()
            try:
                for _ in range(2000):
                    self.wfile.write(b"s" * 1024)
                    self.wfile.flush()
                    time.sleep(0.01)
            except OSError:
                pass
            self.close_connection = True
            return
        if kind == "huge":
            self.send_response(200)
            self.send_header("Content-Length", str(64 << 30))
            self.end_headers()
            try:
                for _ in range(200):
                    self.wfile.write(b"h" * 65536)
            except OSError:
                pass
            self.close_connection = True
            return
        if kind in ("endless", "chunked", "cutchunked"):
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            piece = b"c" * 65536
            count = {"endless": 1 << 10, "chunked": 3, "cutchunked": 3}[kind]
            try:
                for _ in range(count):
                    self.wfile.write(b"%x\r\n" % len(piece) + piece + b"\r\n")
                if kind == "chunked":
                    self.wfile.write(b"0\r\n\r\n")
                self.wfile.flush()
            except OSError:
                pass
            self.close_connection = True
            return
        if kind == "drip":
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.end_headers()
            try:
                for _ in range(100):
                    self.wfile.write(b"d")
                    self.wfile.flush()
                    time.sleep(0.3)
            except OSError:
                pass
            self.close_connection = True
            return
        if kind == "redirect":
            to = urllib.parse.parse_qs(parts.query)["to"][0]
            return self.send_plain(302, b"", extra={"Location": to})
        if kind == "loop":
            n = int(segs[3])
            upto = urllib.parse.parse_qs(parts.query).get("upto")
            if upto and n >= int(upto[0]):
                return self.send_plain(302, b"moved", extra={"Location": "/file.txt"})
            to = "/x/loop/%d" % (n + 1) + ("?upto=" + upto[0] if upto else "")
            return self.send_plain(302, b"moved", extra={"Location": to})
        self.send_error(404)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", required=True)
    ap.add_argument("--port-file", required=True)
    ap.add_argument("--log", required=True)
    ap.add_argument("--cert")
    ap.add_argument("--key")
    a = ap.parse_args()

    root = a.root

    class Bound(Handler):
        def __init__(self, *args, **kwargs):
            super().__init__(*args, directory=root, **kwargs)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Bound)
    server.daemon_threads = True
    # Clients that hang up on purpose are part of the tests, not errors.
    server.handle_error = lambda request, address: None
    server.log_file = a.log
    server.log_lock = threading.Lock()
    if a.cert:
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.load_cert_chain(a.cert, a.key)
        server.socket = ctx.wrap_socket(server.socket, server_side=True)
    # A test program that dies without stopping its server (a sanitizer's
    # abort) must not leave it holding the output that the test runner
    # reads to its end: the server goes with its parent.
    parent = os.getppid()

    def watch_parent():
        while os.getppid() == parent:
            time.sleep(0.5)
        os._exit(0)

    threading.Thread(target=watch_parent, daemon=True).start()
    tmp = a.port_file + ".tmp"
    with open(tmp, "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(tmp, a.port_file)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())

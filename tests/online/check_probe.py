#!/usr/bin/python3
"""Runs `onlineprobe get` and `onlineprobe verify` the way outside checks do:
against the loopback server, and on a package signed with python3-cryptography."""
import os
import subprocess
import sys
import tempfile
import time

from cryptography.hazmat.primitives.asymmetric.ed25519 import Ed25519PrivateKey
from cryptography.hazmat.primitives import serialization

probe = sys.argv[1]
here = os.path.dirname(os.path.abspath(__file__))
failures = []


def expect(args, want):
    got = subprocess.run([probe, *args], capture_output=True, check=True).stdout.decode().strip()
    if got != want:
        failures.append("%s: want %r, got %r" % (" ".join(args), want, got))


with tempfile.TemporaryDirectory() as tmp:
    www = os.path.join(tmp, "www")
    os.makedirs(www)
    with open(os.path.join(www, "file.txt"), "wb") as f:
        f.write(b"hello probe")
    port_file = os.path.join(tmp, "port")
    server = subprocess.Popen([sys.executable, os.path.join(here, "test_server.py"), "--root", www,
                               "--port-file", port_file, "--log", os.path.join(tmp, "log")])
    try:
        for _ in range(200):
            if os.path.exists(port_file):
                break
            time.sleep(0.05)
        base = "http://127.0.0.1:%s" % open(port_file).read()
        dl = os.path.join(tmp, "dl")
        expect(["get", base + "/file.txt", dl], "200 11")
        expect(["get", base + "/file.txt", dl, "--ims"], "304 11")
        expect(["get", base + "/file.txt", dl, "--name", "other.bin"], "200 11")
        expect(["get", base + "/missing.txt", dl], "404 -")
        expect(["get", base + "/x/status/203/s.bin", dl], "203 -")
        expect(["get", base + "/x/short/short.bin", dl], "0 -")
        expect(["get", "ftp://127.0.0.1/file.txt", dl, "--name", "ftp.bin"], "0 -")
    finally:
        server.terminate()
        server.wait()

    key = Ed25519PrivateKey.generate()
    public = key.public_key().public_bytes(serialization.Encoding.Raw,
                                           serialization.PublicFormat.Raw).hex()
    package = os.path.join(tmp, "package.sh")
    body = b"#!/bin/sh\nexit 0\n"
    with open(package, "wb") as f:
        f.write(body + key.sign(body) + b"LMSIG001")
    expect(["verify", package, public], "ok")
    expect(["verify", package, Ed25519PrivateKey.generate().public_key().public_bytes(
        serialization.Encoding.Raw, serialization.PublicFormat.Raw).hex()], "refused")
    with open(package, "r+b") as f:
        f.write(b"#")
        f.seek(3)
        f.write(b"X")
    expect(["verify", package, public], "refused")
    expect(["verify", package, "not-a-key"], "refused")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("ok")

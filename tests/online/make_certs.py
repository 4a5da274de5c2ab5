#!/usr/bin/python3
"""Throwaway certificates for the HTTPS tests, made with openssl:
ca.pem (the authority the tests trust), good.pem (127.0.0.1 and localhost,
signed by it), expired.pem (the same, expired), wronghost.pem (signed by it,
for another host name) and selfsigned.pem (its own authority)."""
import os
import subprocess
import sys

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def run(*args):
    subprocess.run(["openssl", *args], check=True, cwd=out,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


key = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
run("req", "-x509", *key, "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
    "-subj", "/CN=Lumora Test CA", "-addext", "basicConstraints=critical,CA:TRUE",
    "-addext", "keyUsage=critical,keyCertSign,cRLSign")
with open(os.path.join(out, "local.cnf"), "w") as f:
    f.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n")
with open(os.path.join(out, "other.cnf"), "w") as f:
    f.write("subjectAltName=DNS:other.invalid\n")
for name, ext, days in (("good", "local.cnf", "2"), ("expired", "local.cnf", "-1"),
                        ("wronghost", "other.cnf", "2")):
    run("req", *key, "-keyout", name + ".key", "-out", name + ".csr", "-subj", "/CN=" + name)
    run("x509", "-req", "-in", name + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key",
        "-CAcreateserial", "-out", name + ".pem", "-days", days, "-extfile", ext)
run("req", "-x509", *key, "-keyout", "selfsigned.key", "-out", "selfsigned.pem", "-days", "2",
    "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1")

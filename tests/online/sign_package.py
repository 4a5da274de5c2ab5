#!/usr/bin/python3
"""Signs a file as an update package with python3-cryptography's Ed25519.
Without a version: appends the signature of every byte and "LMSIG001"; with
one: appends the version, its length byte, the signature of all that and
"LMSIG002".
sign_package.py SEEDHEX FILE [VERSION]  sign in place
sign_package.py SEEDHEX --public OUT  write the public key in hex to OUT"""
import sys

from cryptography.hazmat.primitives.asymmetric.ed25519 import Ed25519PrivateKey
from cryptography.hazmat.primitives import serialization

key = Ed25519PrivateKey.from_private_bytes(bytes.fromhex(sys.argv[1]))
if sys.argv[2] == "--public":
    raw = key.public_key().public_bytes(serialization.Encoding.Raw,
                                        serialization.PublicFormat.Raw)
    with open(sys.argv[3], "w") as f:
        f.write(raw.hex())
else:
    with open(sys.argv[2], "rb") as f:
        data = f.read()
    if len(sys.argv) > 3:
        version = sys.argv[3].encode("utf-8")
        signed = data + version + bytes([len(version)])
        with open(sys.argv[2], "ab") as f:
            f.write(version + bytes([len(version)]) + key.sign(signed) + b"LMSIG002")
    else:
        with open(sys.argv[2], "ab") as f:
            f.write(key.sign(data) + b"LMSIG001")

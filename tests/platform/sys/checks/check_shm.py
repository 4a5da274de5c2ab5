"""Python's own shared memory makes the block; sysprobe must read its header and bytes."""
import os
import struct
import sys
from multiprocessing import shared_memory

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
import run_program  # noqa: E402

probe = sys.argv[1]


def run(name):
    return run_program.run([probe, "shm", name], capture_output=True, text=True).stdout.strip()


def block(name, total, header_size, data=b""):
    shm = shared_memory.SharedMemory(name=name, create=True, size=total)
    shm.buf[8:12] = struct.pack("<i", header_size)
    shm.buf[20:20 + len(data)] = data
    return shm


failures = []
shm = block("lumora_check_ok", 120, 100, bytes(range(1, 101)))
try:
    out = run("lumora_check_ok")
    if out != "100 0102030405060708":
        failures.append("header 100: " + out)
finally:
    shm.close()
    shm.unlink()

for header in (10**6, -1, 21):
    shm = block("lumora_check_big", 40, header)
    try:
        out = run("lumora_check_big")
        if out != "refused":
            failures.append("header %d in 40 bytes: %s" % (header, out))
    finally:
        shm.close()
        shm.unlink()

shm = block("lumora_check_fit", 40, 20, b"\xff" * 20)
try:
    out = run("lumora_check_fit")
    if out != "20 ffffffffffffffff":
        failures.append("header 20 in 40 bytes: " + out)
finally:
    shm.close()
    shm.unlink()

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("ok")

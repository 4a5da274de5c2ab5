"""An independent REGEDIT4 reader and writer: stores it writes are read by sysprobe, and the
stores sysprobe rewrites read back here with every value intact (case, "\\" in names,
escapes, binary, DWORD)."""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
import run_program  # noqa: E402

probe = sys.argv[1]
store = os.path.join(os.environ["XDG_CONFIG_HOME"], "Lumora", "HKEY_LOCAL_MACHINE.reg")
os.makedirs(os.path.dirname(store), exist_ok=True)


def quote(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def write_store(keys):
    lines = ["REGEDIT4", ""]
    for key, values in keys.items():
        lines.append("[HKEY_LOCAL_MACHINE\\%s]" % key)
        for name, (kind, data) in values.items():
            left = "@" if name == "" else quote(name)
            if kind == "sz":
                right = quote(data)
            elif kind == "dword":
                right = "dword:%08x" % data
            else:
                right = "hex:" + ",".join("%02x" % b for b in data)
            lines.append(left + "=" + right)
        lines.append("")
    with open(store, "w", encoding="utf-8", newline="\r\n") as f:
        f.write("\n".join(lines) + "\n")


def unquote(text):
    m = re.match(r'"((?:[^"\\]|\\.)*)"', text)
    if not m:
        raise ValueError(text)
    return re.sub(r"\\(.)", r"\1", m.group(1)), text[m.end():]


def read_store():
    keys = {}
    current = None
    with open(store, encoding="utf-8") as f:
        raw = f.read().replace("\r\n", "\n").replace("\\\n", "")
    for line in raw.split("\n"):
        line = line.strip()
        if not line or line == "REGEDIT4":
            continue
        if line.startswith("[") and line.endswith("]"):
            current = keys.setdefault(line[1:-1].split("\\", 1)[1].lower(), {})
            continue
        if line.startswith("@="):
            name, rest = "", line[1:]
        else:
            name, rest = unquote(line)
        rest = rest[1:]
        if rest.startswith('"'):
            value = ("sz", unquote(rest)[0])
        elif rest.startswith("dword:"):
            value = ("dword", int(rest[6:], 16))
        elif rest.startswith("hex:"):
            body = rest[4:].replace(" ", "")
            value = ("hex", bytes(int(b, 16) for b in body.split(",") if b))
        else:
            continue
        current[name.lower()] = value
    return keys


shared = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs"
write_store({
    "Software\\Korvex\\Lumora": {
        "AppDir": ("sz", 'C:\\Program Files\\Lumora "8"'),
        "": ("sz", "既定値"),
        "StandardFolder": ("dword", 4294967295),
        "Blob": ("hex", bytes(range(256))),
    },
    shared: {"C:\\WINDOWS\\system32\\pondel32.dll": ("dword", 3)},
})

failures = []


def probe_reg(key, name):
    return run_program.run([probe, "reg", "HKEY_LOCAL_MACHINE", key, name],
                           capture_output=True, text=True).stdout.rstrip("\n")


expect = [
    ("software\\KORVEX\\lumora", "appdir", 'C:\\Program Files\\Lumora "8"'),
    ("Software\\Korvex\\Lumora", "", "既定値"),
    ("Software\\Korvex\\Lumora", "STANDARDFOLDER", "4294967295"),
    ("Software\\Korvex\\Lumora", "Blob", bytes(range(256)).hex()),
    (shared.upper(), "c:\\windows\\SYSTEM32\\pondel32.dll", "3"),
    ("Software\\Korvex\\Lumora", "none", "missing"),
]
for key, name, want in expect:
    got = probe_reg(key, name)
    if got != want:
        failures.append("read %s %r: %r, want %r" % (key, name, got, want))

written = 'a "quoted" \\ path\\ 表'
if run_program.run([probe, "regset", "HKEY_LOCAL_MACHINE", "software\\korvex\\LUMORA\\New",
                    "Name\\With\\Slashes", written]).returncode != 0:
    failures.append("regset failed")
keys = read_store()
lumora = keys.get("software\\korvex\\lumora", {})
checks = [
    (lumora.get("appdir"), ("sz", 'C:\\Program Files\\Lumora "8"')),
    (lumora.get(""), ("sz", "既定値")),
    (lumora.get("standardfolder"), ("dword", 4294967295)),
    (lumora.get("blob"), ("hex", bytes(range(256)))),
    (keys.get(shared.lower(), {}).get("c:\\windows\\system32\\pondel32.dll"), ("dword", 3)),
    (keys.get("software\\korvex\\lumora\\new", {}).get("name\\with\\slashes"), ("sz", written)),
]
for got, want in checks:
    if got != want:
        failures.append("after rewrite: %r, want %r" % (got, want))
# The new key keeps the parents' spelling.
with open(store, encoding="utf-8") as f:
    if "[HKEY_LOCAL_MACHINE\\Software\\Korvex\\Lumora\\New]" not in f.read():
        failures.append("new key not spelled after its parents")
if failures:
    print("\n".join(failures))
    sys.exit(1)
print("ok")

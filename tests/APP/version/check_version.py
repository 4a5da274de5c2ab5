"""python3-pefile and sysprobe read the same "ProductName" and "Comments" from small PE files
that make_pe_fixtures.py writes."""
import glob
import os
import sys
import tempfile

import pefile

probe = sys.argv[1]
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
import make_pe_fixtures  # noqa: E402
sys.path.insert(0, os.path.join(here, "..", ".."))
import run_program  # noqa: E402


def pefile_strings(path):
    found = {}
    try:
        pe = pefile.PE(path)
    except pefile.PEFormatError:
        return found
    for info in getattr(pe, "FileInfo", None) or []:
        for entry in info:
            if entry.Key == b"StringFileInfo":
                for table in entry.StringTable:
                    if table.LangID == b"041103a4":
                        for k, v in table.entries.items():
                            found[k.decode()] = v.decode("utf-8", "surrogatepass")
    return found


failures = []
checked = 0
with tempfile.TemporaryDirectory() as out:
    make_pe_fixtures.main(out)
    for path in sorted(glob.glob(os.path.join(out, "**", "*.*"), recursive=True)):
        want = pefile_strings(path)
        for name in ("ProductName", "Comments"):
            got = run_program.run([probe, "version", path, name], capture_output=True)
            text = got.stdout.decode("utf-8").rstrip("\n")
            expected = want.get(name, "missing")
            if "\\u" in expected:
                expected = expected.encode("latin-1", "backslashreplace").decode("unicode_escape")
                expected = expected.encode("utf-16", "surrogatepass").decode("utf-16")
            if text != expected:
                failures.append("%s %s: ours %r, pefile %r" % (os.path.basename(path), name, text,
                                                              expected))
            checked += 1
if failures or checked == 0:
    print("\n".join(failures) or "nothing checked")
    sys.exit(1)
print("ok", checked)

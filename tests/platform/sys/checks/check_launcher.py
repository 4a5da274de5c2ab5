"""subprocess.list2cmdline makes the argument text; the started python3 must see the same list."""
import json
import subprocess
import sys

probe = sys.argv[1]
script = "import json,sys; print(json.dumps(sys.argv[1:]))"
cases = [
    [],
    ["plain"],
    ["two words", "x"],
    [""],
    ['quo"te', '"', '\\"'],
    ["back\\slash", "trailing\\", "space and trailing\\"],
    ["\\\\server\\share\\", 'a\\\\"b'],
    ["表 漢字", "tab\there"],
]
failures = []
for args in cases:
    text = subprocess.list2cmdline(["-c", script] + args)
    out = subprocess.run([probe, "run", "/usr/bin/python3", text], capture_output=True, text=True)
    got = json.loads(out.stdout) if out.returncode == 0 else None
    if got != args:
        failures.append("%r -> %r (%s)" % (args, got, out.stderr))
status = subprocess.run([probe, "run", "/usr/bin/python3", "-c \"import sys; sys.exit(9)\""])
if status.returncode != 9:
    failures.append("exit status %d" % status.returncode)
if failures:
    print("\n".join(failures))
    sys.exit(1)
print("ok")

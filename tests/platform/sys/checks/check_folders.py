"""With Japanese names in user-dirs.dirs, our folders equal what xdg-user-dir says."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
import run_program  # noqa: E402

probe = sys.argv[1]
config = os.environ["XDG_CONFIG_HOME"]
os.makedirs(config, exist_ok=True)
with open(os.path.join(config, "user-dirs.dirs"), "w", encoding="utf-8") as f:
    f.write('XDG_DOCUMENTS_DIR="$HOME/ドキュメント"\nXDG_PICTURES_DIR="$HOME/ピクチャ"\n')
shell = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"
failures = []
for kind, value in (("DOCUMENTS", "Personal"), ("PICTURES", "My Pictures")):
    want = subprocess.run(["xdg-user-dir", kind], capture_output=True, text=True).stdout.strip()
    got = run_program.run([probe, "reg", "HKEY_CURRENT_USER", shell, value],
                          capture_output=True, text=True).stdout.strip()
    if not want or got != want:
        failures.append("%s: xdg-user-dir %r, ours %r" % (kind, want, got))
if failures:
    print("\n".join(failures))
    sys.exit(1)
print("ok")

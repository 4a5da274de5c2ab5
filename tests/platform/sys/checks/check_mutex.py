"""While sysprobe holds the mutex, util-linux flock cannot lock its file; after SIGKILL it can."""
import os
import signal
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
import run_program  # noqa: E402

probe = sys.argv[1]
name = "KORVEX:LUMORA"
lockfile = run_program.run([probe, "lockfile", name], capture_output=True,
                           text=True).stdout.strip()
holder = subprocess.Popen([probe, "mutex", name, "60"], stdout=subprocess.PIPE, text=True)
failures = []
try:
    if holder.stdout.readline().strip() != "held":
        failures.append("holder did not get the mutex")
    if subprocess.run(["flock", "--nonblock", lockfile, "true"]).returncode == 0:
        failures.append("flock succeeded while the mutex was held")
    second = run_program.run([probe, "mutex", name, "0"], capture_output=True, text=True)
    if second.stdout.strip() != "exists":
        failures.append("second holder: " + second.stdout)
finally:
    holder.send_signal(signal.SIGKILL)
    holder.wait()
if subprocess.run(["flock", "--nonblock", lockfile, "true"]).returncode != 0:
    failures.append("flock failed after the holder was killed")
if failures:
    print("\n".join(failures))
    sys.exit(1)
print("ok")

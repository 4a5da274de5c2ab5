"""One of our programs run by a check, as subprocess.run runs it, except that a program that died
of a fault of its own (a segmentation fault, an abort, ...) ends the check with a line that says
so: what it printed before, even all a check wants, does not make up for a crash."""
import os
import signal
import subprocess
import sys

FAULTS = {signal.SIGILL, signal.SIGTRAP, signal.SIGABRT, signal.SIGBUS, signal.SIGFPE,
          signal.SIGSEGV, signal.SIGSYS}


def run(args, **kwargs):
    r = subprocess.run(args, **kwargs)
    if r.returncode < 0 and -r.returncode in FAULTS:
        sys.exit("%s died of %s (arguments: %s)" % (
            os.path.basename(str(args[0])), signal.Signals(-r.returncode).name,
            " ".join(map(str, args[1:]))[:300]))
    return r

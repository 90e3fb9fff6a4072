"""Checks for the test scripts: each failed check is printed at once and
counted, so that one run reports every fault it finds."""

import subprocess

failures = []


def check(ok, message):
    if not ok:
        failures.append(message)
        print("FAIL: " + message, flush=True)
    return ok


def run(args, **kw):
    """A command's result with its output as text."""
    return subprocess.run(args, capture_output=True, text=True, **kw)


def exit_code():
    print(f"{len(failures)} failure(s)")
    return 1 if failures else 0

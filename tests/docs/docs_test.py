#!/usr/bin/env python3
"""The documents as a newcomer follows them: the README's set-up commands
and its web command are the ones CI runs, and every relative link of the
README, HACKING.md and docs/ leads to a file of the tree.

usage: docs_test.py SOURCE_DIR
"""

import glob
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import check, exit_code  # noqa: E402

# The commands the README gives a newcomer, as they stand in it.
README_COMMANDS = ("bash scripts/run.sh", "bash scripts/test.sh", "bash scripts/web.sh")


def invocations(source, script, seen):
    """Every `bash FILE ARGS` that running script makes, following the
    scripts it calls; each as the words after "bash"."""
    if script in seen:
        return []
    seen.add(script)
    found = []
    with open(os.path.join(source, script), encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            m = re.match(r"^(?:exec\s+)?bash\s+(\S+)(.*)$", line)
            if m:
                called = m.group(1)
                found.append((script, called, m.group(2).split()))
                if os.path.isfile(os.path.join(source, called)):
                    found += invocations(source, called, seen)
    return found


def readme_commands(source):
    with open(os.path.join(source, "README.md"), encoding="utf-8") as f:
        return [line[4:].rstrip() for line in f if line.startswith("    bash ")]


def check_commands(source):
    given = readme_commands(source)
    for command in README_COMMANDS:
        check(command in given, f"the README gives `{command}` on a line of its own: {given}")
    runs = invocations(source, ".ci/run", set())
    direct = [called for script, called, _ in runs if script == ".ci/run"]
    reached = {called for _, called, _ in runs}
    # The two set-up commands are the first things CI does, in this order.
    check(direct[:2] == ["scripts/run.sh", "scripts/test.sh"],
          f".ci/run runs scripts/run.sh, then scripts/test.sh: {direct}")
    run_args = [args for script, called, args in runs if script == ".ci/run" and called == "scripts/run.sh"]
    check(run_args and "--headless" in run_args[0], f".ci/run runs the program headless: {run_args}")
    for command in given:
        script = command.split()[1]
        check(script in reached, f"CI runs the README's `{command}`: it reaches {sorted(reached)}")


LINK = re.compile(r"\]\(([^)\s]+)\)")


def check_links(source):
    pages = ["README.md", "HACKING.md"] + sorted(glob.glob(os.path.join(source, "docs", "**", "*.md"),
                                                           recursive=True))
    for page in pages:
        path = os.path.join(source, page)
        check(os.path.isfile(path), f"{page} exists")
        if not os.path.isfile(path):
            continue
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for target in LINK.findall(text):
            if re.match(r"^[a-z]+:", target) or target.startswith("#"):
                continue
            where = os.path.normpath(os.path.join(os.path.dirname(path), target.split("#", 1)[0]))
            check(os.path.exists(where), f"{os.path.relpath(path, source)} links to {target}, which exists")


def main():
    source = sys.argv[1]
    check_commands(source)
    check_links(source)
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())

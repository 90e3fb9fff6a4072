#!/usr/bin/env python3
"""The Debian package as a lab administrator gets it.

Builds the .deb with cpack from the build folder, checks its name, its
control fields and its files, unpacks it into a scratch root with dpkg -x and
runs the programs from there: the version of all three, and veldano headless
from an empty folder in Polish and in English, whose F1 in the main menu shows
the installed help file of its language.
lintian must find no errors.

usage: package_test.py CPACK BUILD_DIR VERSION
"""

import glob
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import check, exit_code, run  # noqa: E402


def clean_env():
    env = {k: v for k, v in os.environ.items() if not k.startswith("VELDANO_")}
    for k in ("DISPLAY", "WAYLAND_DISPLAY"):
        env.pop(k, None)
    return env


# The files an installation must bring, relative to /usr.
INSTALLED = [
    "bin/veldano", "bin/veldano-print", "bin/veldano-table",
    "share/veldano/VELDANO.HLP", "share/veldano/VELDANO-EN.HLP", "share/veldano/catalogue-sample.txt",
    "share/veldano/catalogue-sample-pl.txt",
    "share/applications/veldano.desktop",
    "share/metainfo/org.veldano.Veldano.metainfo.xml",
    "share/icons/hicolor/scalable/apps/veldano.svg",
    *[f"share/icons/hicolor/{s}x{s}/apps/veldano.png" for s in (16, 22, 24, 32, 48, 64, 128, 256)],
    "share/man/man1/veldano.1.gz", "share/man/man1/veldano-print.1.gz", "share/man/man1/veldano-table.1.gz",
    "share/man/man5/veldano-catalogue.5.gz",
    "share/doc/veldano/copyright", "share/doc/veldano/changelog.gz",
    # A teacher with only the package has the guides, the catalogue format among them.
    *[f"share/doc/veldano/{page}.md" for page in ("teachers", "printing", "web", "install", "departures")],
]


def screen_rows(snapshot):
    """The 25 text rows of a text-mode snapshot."""
    with open(snapshot, encoding="utf-8") as f:
        lines = f.read().split("\n")
    return lines[1:26] if lines[0] == "mode text" else []


def framed_lines(rows):
    """The texts inside the help window's frame, stripped."""
    inside, out = False, []
    for row in rows:
        if "┌" in row:
            inside = True
            continue
        if "└" in row:
            break
        if inside and "│" in row:
            out.append(row.split("│")[1].strip())
    return [t for t in out if t]


# The libraries the programs load at start, by the package that holds them.
LIBRARY_PACKAGES = {"libz.so.1": "zlib1g", "libc.so.6": "libc6"}
# The libraries opened only when used (the window, a PDF): no program lists
# them, so the package names them by hand.
OPENED_PACKAGES = {"libSDL2-2.0.so.0": "libsdl2-2.0-0", "libcairo.so.2": "libcairo2"}


def needed_libraries(root):
    """The shared libraries the installed programs load, by soname."""
    needed = set()
    for name in ("veldano", "veldano-print", "veldano-table"):
        out = run(["readelf", "-d", os.path.join(root, "usr", "bin", name)]).stdout
        needed.update(line.split("[", 1)[1].rstrip("]") for line in out.splitlines() if "(NEEDED)" in line)
    return needed


def check_control(deb, version, root):
    fields = {}
    for name in ("Package", "Version", "Section", "Maintainer", "Depends", "Description", "Homepage"):
        fields[name] = run(["dpkg-deb", "-f", deb, name]).stdout.strip()
    check(fields["Package"] == "veldano", "Package: " + fields["Package"])
    check(fields["Version"] == version, "Version: " + fields["Version"])
    check(fields["Section"] in ("education", "math"), "Section: " + fields["Section"])
    check("<" in fields["Maintainer"] and "@" in fields["Maintainer"], "Maintainer: " + fields["Maintainer"])
    description = fields["Description"].split("\n")
    check(len(description) >= 3 and description[0] and all(l.startswith(" ") for l in description[1:]),
          "a short and a long description: " + repr(fields["Description"]))
    # Found by dpkg-shlibdeps from the programs: every library a program
    # loads is a dependency.
    needed = needed_libraries(root)
    check({"libz.so.1", "libc.so.6"} <= needed, "the programs load zlib: " + repr(needed))
    depends = [d.strip().split(" ")[0] for d in fields["Depends"].split(",")]
    for soname, package in LIBRARY_PACKAGES.items():
        if soname in needed:
            check(package in depends, f"Depends names {package} for {soname}: {fields['Depends']}")
    # A headless run or one that prints no PDF does not load these; the
    # window and the PDF still need them installed.
    for soname, package in OPENED_PACKAGES.items():
        check(soname not in needed, f"no program lists {soname}: {sorted(needed)}")
        check(package in depends, f"Depends names {package} for {soname}: {fields['Depends']}")


def check_installed(root, version, work):
    usr = os.path.join(root, "usr")
    for rel in INSTALLED:
        check(os.path.isfile(os.path.join(usr, rel)), "installed: /usr/" + rel)
    for name in ("veldano", "veldano-print", "veldano-table"):
        r = run([os.path.join(usr, "bin", name), "--version"], env=clean_env())
        check(r.returncode == 0 and r.stdout == f"{name} {version}\n", f"{name} --version: {r.stdout!r}")

    # The installed program, started from an empty folder in each language:
    # the title screen, then F1 on the first item of the main menu.
    bin_before = sorted(os.listdir(os.path.join(usr, "bin")))
    cwd = os.path.join(work, "cwd")
    os.makedirs(cwd)
    for lang, help_file, title, quit_key in (("pl", "VELDANO.HLP", "PROGRAM VELDANO", "T"),
                                             ("en", "VELDANO-EN.HLP", "for initial value problems", "Y")):
        shots = os.path.join(work, "shots-" + lang)
        r = run([os.path.join(usr, "bin", "veldano"), "--headless", "--lang", lang, "--keys",
                 "snap Enter F1 snap Esc Esc " + quit_key, "--snapshot-dir", shots], env=clean_env(), cwd=cwd)
        check(r.returncode == 0, f"{lang}: veldano ends in order: exit code {r.returncode}, stderr {r.stderr!r}")
        check(any(title in row for row in screen_rows(os.path.join(shots, "001.txt"))),
              f"{lang}: the title screen shows {title}")
        helped = screen_rows(os.path.join(shots, "002.txt"))
        with open(os.path.join(usr, "share", "veldano", help_file), encoding="latin-1") as f:
            help_lines = {line.strip() for line in f.read().splitlines()}
        shown = framed_lines(helped)
        check(len(shown) >= 2 and all(t in help_lines for t in shown),
              f"{lang}: F1 shows lines of the installed {help_file}: " + repr(shown))
    check(os.listdir(cwd) == [], "nothing written in the current folder: " + repr(os.listdir(cwd)))
    check(sorted(os.listdir(os.path.join(usr, "bin"))) == bin_before, "nothing written beside the program")


def main():
    cpack, build_dir, version = sys.argv[1:4]
    arch = run(["dpkg", "--print-architecture"]).stdout.strip()
    work = tempfile.mkdtemp(prefix="veldano-package-")
    try:
        r = run([cpack, "-G", "DEB", "-B", os.path.join(work, "out"), "--config",
                 os.path.join(build_dir, "CPackConfig.cmake")])
        if not check(r.returncode == 0, "cpack: " + r.stdout + r.stderr):
            return 1
        debs = [os.path.basename(p) for p in glob.glob(os.path.join(work, "out", "*.deb"))]
        if not check(debs == [f"veldano_{version}_{arch}.deb"], "package file name: " + repr(debs)):
            return 1
        deb = os.path.join(work, "out", debs[0])
        root = os.path.join(work, "root")
        r = run(["dpkg", "-x", deb, root])
        if check(r.returncode == 0, "dpkg -x: " + r.stderr):
            check_control(deb, version, root)
            check_installed(root, version, work)

        if shutil.which("lintian"):
            r = run(["lintian", "--no-cfg", "--fail-on", "error", deb])
            check(r.returncode == 0, "lintian finds no errors:\n" + r.stdout + r.stderr)
        else:
            check(False, "lintian is not installed (scripts/install-deps.sh)")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())

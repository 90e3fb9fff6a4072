#!/usr/bin/env python3
"""The files an installation brings besides the programs, as their validators
and a reader see them: the desktop entry, the AppStream metadata, the manual
pages and the icons.

usage: data_files_test.py SOURCE_DIR VERSION VELDANO
"""

import os
import re
import struct
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import check, exit_code, run  # noqa: E402


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def desktop_entry(data):
    path = os.path.join(data, "veldano.desktop")
    r = run(["desktop-file-validate", path])
    check(r.returncode == 0 and "error" not in r.stdout and "warning" not in r.stdout and "hint" not in r.stdout,
          "desktop-file-validate: " + r.stdout + r.stderr)
    entry = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if "=" in line:
                key, value = line.rstrip("\n").split("=", 1)
                entry[key] = value
    for key in ("Name", "GenericName", "GenericName[pl]", "Comment", "Comment[pl]", "Keywords"):
        check(entry.get(key), f"desktop entry has {key}")
    # One main category, so that the menu lists the entry once.
    check(entry.get("Categories") == "Education;Math;", "Categories: " + entry.get("Categories", ""))
    check(entry.get("Exec") == "veldano" and entry.get("Icon") == "veldano", "Exec and Icon name the program")


def metainfo(data, version):
    path = os.path.join(data, "org.veldano.Veldano.metainfo.xml")
    r = run(["appstreamcli", "validate", "--no-net", path])
    check(r.returncode == 0, "appstreamcli validate: " + r.stdout + r.stderr)
    root = ET.parse(path).getroot()
    check(root.findtext("id") == "org.veldano.Veldano", "component id")
    check(root.findtext("metadata_license") == "CC0-1.0", "metadata_license")
    check(root.findtext("project_license") == "MIT", "project_license")
    check(root.find("launchable").text == "veldano.desktop", "launchable names the desktop entry")
    releases = root.findall("releases/release")
    check(releases and releases[0].get("version") == version,
          f"the newest release is the project's version {version}")
    # The screenshot the metadata names is in the tree, at the size it states,
    # for the web site to publish.
    images = root.findall("screenshots/screenshot/image")
    check(images, "a screenshot")
    for image in images:
        local = os.path.join(data, "screenshots", image.text.rsplit("/", 1)[-1])
        size = png_size(local) if os.path.isfile(local) else None
        check(size == (int(image.get("width")), int(image.get("height"))),
              f"{local} exists at {image.get('width')}x{image.get('height')}: {size}")


def section(text, name):
    """The text of one section of a manual page source, up to the next .SH."""
    m = re.search(r"^\.SH " + name + r"\n(.*?)(?=^\.SH |\Z)", text, re.S | re.M)
    return m.group(1) if m else ""


# The sections each manual page has, by its section number.
SECTIONS = {
    "1": ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "EXAMPLES"),
    "5": ("NAME", "SYNOPSIS", "DESCRIPTION", "EXAMPLES", "SEE ALSO"),
}

# The program's own packages, whose environment variables veldano.1 lists.
PROGRAM_SOURCES = ("platform", "numeric", "textui", "graphics", "modes", "shell", "lang", "main.cpp")


def program_variables(source):
    """The VELDANO_ variables the program's sources name in a string."""
    names = set()
    for top in PROGRAM_SOURCES:
        path = os.path.join(source, top)
        files = [path] if os.path.isfile(path) else [
            os.path.join(d, f) for d, _, fs in os.walk(path) for f in fs if f.endswith((".cpp", ".h"))]
        for name in files:
            with open(name, encoding="utf-8", errors="replace") as f:
                names.update(re.findall(r'"(VELDANO_[A-Z_]+)', f.read()))
    return names


def manual_pages(source, data, veldano):
    pages = sorted(os.listdir(os.path.join(data, "man")))
    check("veldano-catalogue.5" in pages, "the catalogue file has its manual page: " + repr(pages))
    for page in pages:
        path = os.path.join(data, "man", page)
        r = run(["groff", "-ww", "-man", "-Tutf8", "-z", path])
        check(r.returncode == 0 and r.stderr == "", f"groff -ww renders {page} without warnings: {r.stderr}")
        with open(path, encoding="utf-8") as f:
            text = f.read()
        number = page.rsplit(".", 1)[1]
        check(text.startswith(".TH " + page.rsplit(".", 1)[0].upper() + " " + number + " "),
              f"{page} is in section {number}")
        for name in SECTIONS[number]:
            check(section(text, name), f"{page} has the section {name}")
        if number == "1":
            check("\\-\\-version" in section(text, "OPTIONS"), f"{page} names --version")
        # Every page a page points to is one of them.
        for name, number in re.findall(r"^\.BR ([a-z\\-]+) \((\d)\)", text, re.M):
            name = name.replace("\\-", "-")
            if name.startswith("veldano"):
                check(f"{name}.{number}" in pages, f"{page} points to {name}({number}), which exists")

    # veldano.1 is the reference of the program's command line: every option
    # of --help, and every variable the program reads and no other.
    with open(os.path.join(data, "man", "veldano.1"), encoding="utf-8") as f:
        page = f.read().replace("\\-", "-")
    usage = run([veldano, "--help"]).stdout
    options = sorted(set(re.findall(r"--[a-z-]+", usage)))
    check(len(options) >= 5, "veldano --help names its options: " + repr(options))
    for option in options:
        check(option in section(page, "OPTIONS"), f"veldano.1 describes {option}")
    check("man veldano" in usage, "--help points to the manual page: " + usage)
    for name in ("ENVIRONMENT", "EXIT STATUS", "FILES"):
        check(section(page, name), f"veldano.1 has the section {name} that --help points to")
    read = program_variables(source)
    described = set(re.findall(r"^\.B (VELDANO_[A-Z_]+)", section(page, "ENVIRONMENT"), re.M))
    check(len(read) >= 5, "the program's variables are found: " + repr(sorted(read)))
    for variable in sorted(read - described):
        check(False, f"veldano.1 describes {variable}, which the program reads")
    for variable in sorted(described - read):
        check(False, f"veldano.1 describes {variable}, which the program does not read")


def icons(data):
    for size in (16, 22, 24, 32, 48, 64, 128, 256):
        path = os.path.join(data, "icons", f"{size}x{size}", "veldano.png")
        check(os.path.isfile(path) and png_size(path) == (size, size), f"{path} is {size}x{size}")
    for svg in ("veldano.svg", "veldano-small.svg"):
        root = ET.parse(os.path.join(data, "icons", svg)).getroot()
        check(root.tag.endswith("svg"), f"{svg} is an SVG drawing")


def main():
    source, version, veldano = sys.argv[1:4]
    data = os.path.join(source, "data")
    desktop_entry(data)
    metainfo(data, version)
    manual_pages(source, data, veldano)
    icons(data)
    return exit_code()


if __name__ == "__main__":
    sys.exit(main())

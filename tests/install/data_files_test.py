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
    check(r.returncode == 0 and "error" not in r.stdout and "warning" not in r.stdout,
          "desktop-file-validate: " + r.stdout + r.stderr)
    entry = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if "=" in line:
                key, value = line.rstrip("\n").split("=", 1)
                entry[key] = value
    for key in ("Name", "GenericName", "GenericName[pl]", "Comment", "Comment[pl]", "Keywords"):
        check(entry.get(key), f"desktop entry has {key}")
    check(entry.get("Categories") == "Education;Math;Science;", "Categories: " + entry.get("Categories", ""))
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


def manual_pages(source, data, veldano):
    for page in ("veldano.1", "veldano-print.1", "veldano-table.1"):
        path = os.path.join(data, "man", page)
        r = run(["groff", "-ww", "-man", "-Tutf8", "-z", path])
        check(r.returncode == 0 and r.stderr == "", f"groff -ww renders {page} without warnings: {r.stderr}")
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for name in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "EXAMPLES"):
            check(section(text, name), f"{page} has the section {name}")
        check("\\-\\-version" in section(text, "OPTIONS"), f"{page} names --version")

    # veldano.1 keeps up with the program and the README: every option of
    # --help, every variable and exit code of the README's tables.
    with open(os.path.join(data, "man", "veldano.1"), encoding="utf-8") as f:
        page = f.read().replace("\\-", "-")
    usage = run([veldano, "--help"]).stdout
    options = sorted(set(re.findall(r"--[a-z-]+", usage)))
    check(len(options) >= 5, "veldano --help names its options: " + repr(options))
    for option in options:
        check(option in section(page, "OPTIONS"), f"veldano.1 describes {option}")
    with open(os.path.join(source, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    variables = sorted(set(re.findall(r"^\| `(VELDANO_[A-Z_]+)", readme, re.M)))
    codes = re.findall(r"^\| (\d+) \|", readme, re.M)
    check(len(variables) >= 5 and len(codes) >= 4, "the README's tables of variables and exit codes are found")
    for variable in variables:
        check(".B " + variable in section(page, "ENVIRONMENT"), f"veldano.1 describes {variable}")
    for code in codes:
        check(f".B {code}\n" in section(page, "EXIT STATUS"), f"veldano.1 describes exit code {code}")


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

#!/usr/bin/env python3
"""The window's start under a virtual display of its own (Xvfb): from the
program's launch to its first frame in the window (the title screen's first
pixels, read from the X server every millisecond), to its first key wait,
and its resident memory there. Prints each run and the medians.

usage: start.py VELDANO [RUNS] [-- PROGRAM ARGUMENTS]
"""

import ctypes
import os
import statistics
import subprocess
import sys
import tempfile
import time

ZPIXMAP = 2
ALL_PLANES = ctypes.c_ulong(0xFFFFFFFF)


class XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage, as far as the pixels.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class Screen:
    """A strip across the middle of the X screen: the window opens centred."""

    def __init__(self, display):
        self.x = ctypes.CDLL("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.POINTER(XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                     ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XFree.argtypes = [ctypes.c_void_p]
        self.x.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.dpy = self.x.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError("cannot open the display " + display)
        self.root = self.x.XDefaultRootWindow(self.dpy)
        self.width = self.x.XDisplayWidth(self.dpy, 0)
        self.middle = self.x.XDisplayHeight(self.dpy, 0) // 2

    def lit(self):
        """True once anything but black shows in the strip."""
        image = self.x.XGetImage(self.dpy, self.root, self.width // 4, self.middle, self.width // 2, 1,
                                 ALL_PLANES, ZPIXMAP)
        if not image:
            return False
        im = image.contents
        size = im.bytes_per_line
        data = ctypes.string_at(im.data, size)
        self.x.XFree(im.data)
        self.x.XFree(image)
        return data.count(0) != size


def start_xvfb():
    read_fd, write_fd = os.pipe()
    # A black root window: the program's first pixels are the only change.
    process = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24", "-br",
                                "-nolisten", "tcp"], pass_fds=(write_fd,), stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd, "rb") as pipe:
        number = pipe.readline().decode().strip()
    if not number:
        raise RuntimeError("Xvfb did not start")
    return process, ":" + number


def resident_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def one_run(veldano, args, display, screen, workdir):
    dump = os.path.join(workdir, "frame.png")
    if os.path.exists(dump):
        os.unlink(dump)
    env = dict(os.environ, DISPLAY=display, VELDANO_WINDOW_DUMP=dump)
    for var in ("WAYLAND_DISPLAY", "VELDANO_VIDEO"):
        env.pop(var, None)
    begin = time.monotonic()
    process = subprocess.Popen([veldano, *args], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    frame = None
    try:
        # The dump is written at every key wait: the title's is the first.
        while not os.path.exists(dump):
            if process.poll() is not None:
                raise RuntimeError(f"{veldano} ended with {process.returncode}")
            if frame is None and screen.lit():
                frame = time.monotonic()
            time.sleep(0.001)
        waiting = time.monotonic()
        if frame is None and screen.lit():
            frame = waiting
        rss = resident_mb(process.pid)
    finally:
        process.terminate()
        process.wait()
    # The window is gone: the next run starts on a black screen again.
    while screen.lit():
        time.sleep(0.01)
    return ((frame or float("nan")) - begin) * 1e3, (waiting - begin) * 1e3, rss


def main():
    argv = sys.argv[1:]
    program_args = []
    if "--" in argv:
        program_args = argv[argv.index("--") + 1:]
        argv = argv[:argv.index("--")]
    if not argv:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    veldano = argv[0]
    runs = int(argv[1]) if len(argv) > 1 else 9
    xvfb, display = start_xvfb()
    try:
        screen = Screen(display)
        results = []
        with tempfile.TemporaryDirectory() as workdir:
            for i in range(runs):
                frame, wait, rss = one_run(veldano, program_args, display, screen, workdir)
                results.append((frame, wait, rss))
                print(f"run {i + 1}: first frame {frame:6.1f} ms, first key wait {wait:6.1f} ms, "
                      f"resident {rss:5.1f} MB")
        med = [statistics.median(r[k] for r in results) for k in range(3)]
        print(f"median of {runs}: first frame {med[0]:.1f} ms, first key wait {med[1]:.1f} ms, "
              f"resident at the title {med[2]:.1f} MB")
    finally:
        xvfb.terminate()
        xvfb.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())

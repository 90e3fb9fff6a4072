#!/usr/bin/env python3
"""VELDANO in a real window under Xvfb, typed at with xdotool.

Checks what a person at the desktop sees: the window shows the emulated screen
as a 4:3 picture, the keys typed give the same screens as the same keys in a
headless run, the speaker sounds its square wave, closing the window or
answering the quit question ends the program with exit code 0, and a program
waiting for a key sleeps. F12 and Shift+F12 save pictures of the screen that
the program never hears of, and a printer that stops taking data gives way to
Esc and to the close button. Without a display the program says so and fails.

usage: desktop_test.py VELDANO SEND_CLOSE
"""

import array
import fcntl
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import termios
import time

# The program speaks Polish here, its own language, whatever the locale.
for _name in ("VELDANO_LANG", "LC_ALL", "LC_MESSAGES", "LANG"):
    os.environ.pop(_name, None)

SKIP = 77
PALETTE = [
    (0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170), (170, 85, 0),
    (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85), (85, 255, 255), (255, 85, 85),
    (255, 85, 255), (255, 255, 85), (255, 255, 255),
]
BLACK, BLUE, RED, BROWN, GREY, YELLOW, WHITE = 0, 1, 4, 6, 7, 14, 15
WAIT_S = 60  # a generous bound for a sanitizer build on a busy machine

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import check, failures  # noqa: E402


def wait_until(condition, what, timeout=WAIT_S):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    raise RuntimeError("gave up waiting for " + what)


# ------------------------------------------------------------------ pictures

class Picture:
    """RGB pixels, read through ImageMagick as binary PPM."""

    def __init__(self, ppm):
        parts = []
        pos = 0
        while len(parts) < 4:
            while ppm[pos:pos + 1].isspace():
                pos += 1
            if ppm[pos:pos + 1] == b"#":
                pos = ppm.index(b"\n", pos)
                continue
            end = pos
            while not ppm[end:end + 1].isspace():
                end += 1
            parts.append(ppm[pos:end])
            pos = end
        if parts[0] != b"P6" or parts[3] != b"255":
            raise ValueError("not an 8-bit PPM")
        self.width, self.height = int(parts[1]), int(parts[2])
        self.data = ppm[pos + 1:pos + 1 + self.width * self.height * 3]

    @staticmethod
    def from_file(path):
        return Picture(subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True,
                                      stdout=subprocess.PIPE).stdout)

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])


def picture_rect(w, h):
    """Where the 4:3 picture of the emulated screen lies in a window."""
    if w * 3 > h * 4:
        pw, ph = h * 4 // 3, h
    else:
        pw, ph = w, w * 3 // 4
    return (w - pw) // 2, (h - ph) // 2, pw, ph


class Shot:
    """A screenshot of the window, addressed in emulated pixels."""

    def __init__(self, picture, frame_w, frame_h):
        self.picture = picture
        self.frame_w, self.frame_h = frame_w, frame_h
        self.rect = picture_rect(picture.width, picture.height)

    def emulated(self, ex, ey):
        x0, y0, pw, ph = self.rect
        # the centre of the emulated pixel: safe from rounding at its edges
        return self.picture.at(x0 + (2 * ex + 1) * pw // (2 * self.frame_w),
                               y0 + (2 * ey + 1) * ph // (2 * self.frame_h))

    def cell_colours(self, col, row):
        """The palette colours seen in text cell (col, row), 1-based."""
        seen = set()
        for y in range((row - 1) * 16, row * 16):
            for x in range((col - 1) * 8, col * 8):
                rgb = self.emulated(x, y)
                seen.add(PALETTE.index(rgb) if rgb in PALETTE else rgb)
        return seen


def shot_problems(shot, frame, text_mode):
    """Every emulated pixel must be in the window, only the cursor's cell may
    differ, and outside the picture there are black bars only."""
    bad_cells = set()
    first_bad = None
    for ey in range(frame.height):
        for ex in range(frame.width):
            if shot.emulated(ex, ey) != frame.at(ex, ey):
                bad_cells.add((ex // 8, ey // 16) if text_mode else (ex, ey))
                first_bad = first_bad or (ex, ey, shot.emulated(ex, ey), frame.at(ex, ey))
    problems = []
    if len(bad_cells) > (1 if text_mode else 0):
        problems.append(f"the window differs from the emulated frame in {len(bad_cells)} cells/pixels, "
                        f"first at {first_bad}")
    x0, y0, pw, ph = shot.rect
    p = shot.picture
    for x, y in [(0, 0), (p.width - 1, p.height - 1)]:
        if not (x0 <= x < x0 + pw and y0 <= y < y0 + ph) and p.at(x, y) != (0, 0, 0):
            problems.append(f"the bar at ({x},{y}) is {p.at(x, y)}, not black")
    return problems


# ------------------------------------------------------------------ the programs

def sanitizer_options():
    """The desktop libraries (D-Bus, the OpenGL driver that SDL loads and
    unloads) keep blocks that a sanitizer build would report as leaks of the
    program; the headless tests check the program's own."""
    return ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "detect_leaks=0"]))


class Xvfb:
    def __enter__(self):
        read_fd, write_fd = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        number = b""
        with os.fdopen(read_fd, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    raise RuntimeError("Xvfb did not start")
                number += chunk
        self.display = ":" + number.decode().strip()
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait()


def headless_frame(veldano, keys, workdir, name):
    """The last snapshot of a headless run that types keys, then waits."""
    shots = os.path.join(workdir, "headless-" + name)
    env = dict(os.environ, VELDANO_VIDEO="headless")
    env.pop("VELDANO_WINDOW_DUMP", None)
    result = subprocess.run([veldano, "--headless", "--keys", keys, "--snapshot-dir", shots], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=WAIT_S)
    if result.returncode != 3:
        raise RuntimeError(f"headless run '{keys}' ended with {result.returncode}: {result.stderr.decode()}")
    pngs = sorted(f for f in os.listdir(shots) if f.endswith(".png"))
    with open(os.path.join(shots, pngs[-1]), "rb") as f:
        return f.read()


class Window:
    """veldano in the virtual display, its window, and the frame it shows at its key wait."""

    def __init__(self, veldano, display, workdir, name, args=(), **env):
        self.dump = os.path.join(workdir, name + "-frame.png")
        self.audio = os.path.join(workdir, name + "-speaker.raw")
        self.workdir, self.name = workdir, name
        self.env = dict(os.environ, DISPLAY=display, VELDANO_WINDOW_DUMP=self.dump,
                        SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=self.audio)
        for var in ("VELDANO_VIDEO", "WAYLAND_DISPLAY"):
            self.env.pop(var, None)
        self.env["ASAN_OPTIONS"] = sanitizer_options()
        self.env.update(env)
        self.process = subprocess.Popen([veldano, *args], env=self.env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE)
        # Found only once the program waits for its first key: SDL may make the
        # window anew while it picks a renderer, and the first one goes away.
        self.id = wait_until(lambda: self._find() if self.frame_bytes() else None, "the VELDANO window")
        self.xdotool("windowfocus", "--sync", self.id)

    def _find(self):
        if self.process.poll() is not None:
            raise RuntimeError(f"veldano ended with {self.process.returncode}: {self.process.stderr.read().decode()}")
        found = subprocess.run(["xdotool", "search", "--pid", str(self.process.pid), "--name", "^VELDANO$"],
                               env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        ids = found.stdout.split()
        return ids[0].decode() if ids else None

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True)

    def click_cell(self, col, row):
        """A click of the left button in the middle of a text cell of the picture."""
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", self.id], env=self.env,
                                  stdout=subprocess.PIPE, check=True).stdout.decode()
        size = dict(line.split("=") for line in geometry.split())
        x0, y0, pw, ph = picture_rect(int(size["WIDTH"]), int(size["HEIGHT"]))
        x, y = x0 + (2 * col - 1) * pw // 160, y0 + (2 * row - 1) * ph // 50
        self.xdotool("mousemove", "--window", self.id, str(x), str(y), "click", "1")

    def title(self):
        return subprocess.run(["xdotool", "getwindowname", self.id], env=self.env, stdout=subprocess.PIPE,
                              check=True).stdout.decode().strip()

    def frame_bytes(self):
        try:
            with open(self.dump, "rb") as f:
                return f.read()
        except FileNotFoundError:
            return None

    def waits(self):
        """Tells one key wait from the next: each writes its frame anew."""
        try:
            return os.stat(self.dump).st_ino
        except FileNotFoundError:
            return None

    def wait_for_frame(self, expected, label):
        """Waits until the program waits for a key with the expected screen."""
        try:
            wait_until(lambda: self.frame_bytes() == expected, label)
            return True
        except RuntimeError:
            keep = os.path.join(self.workdir, label.replace(" ", "_"))
            with open(keep + "-headless.png", "wb") as f:
                f.write(expected)
            if self.frame_bytes():
                shutil.copy(self.dump, keep + "-window.png")
            check(False, f"{label}: the window's screen is not the headless one (kept as {keep}-*.png)")
            return False

    def shot(self, label, size=None):
        """A screenshot that shows the frame of the key wait; with a size,
        taken once the window has been repainted at that size."""
        path = os.path.join(self.workdir, label.replace(" ", "_") + "-window-shot.png")
        frame = Picture.from_file(self.dump)
        text_mode = (frame.width, frame.height) == (640, 400)
        deadline = time.monotonic() + (WAIT_S if size else 0)
        while True:
            subprocess.run(["import", "-window", self.id, path], env=self.env, check=True)
            shot = Shot(Picture.from_file(path), frame.width, frame.height)
            resized = size is None or (shot.picture.width, shot.picture.height) == size
            problems = shot_problems(shot, frame, text_mode) if resized else [f"the window is not {size}"]
            if not problems or time.monotonic() > deadline:
                break
            time.sleep(0.1)
        for problem in problems:
            check(False, f"{label}: {problem}")
        return shot

    def cpu_ticks(self):
        with open(f"/proc/{self.process.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])  # utime + stime

    def exit_code(self):
        try:
            return self.process.wait(timeout=WAIT_S)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            return "still running"


# ------------------------------------------------------------------ the checks

def check_no_display(veldano):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "VELDANO_VIDEO")}
    env["ASAN_OPTIONS"] = sanitizer_options()
    for display in (None, ":9999"):  # none at all; one that nobody serves
        if display:
            env["DISPLAY"] = display
        result = subprocess.run([veldano], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=WAIT_S)
        err = result.stderr.decode()
        check(result.returncode == 1, f"without a display veldano must end with 1, not {result.returncode}")
        check(err.count("\n") == 1 and "--headless" in err and "display" in err,
              f"without a display one line must say so: {err!r}")


def check_lost_window_dump(veldano, display, workdir):
    """A window dump that cannot be written ends the run with 6 and one line."""
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy",
               VELDANO_WINDOW_DUMP=os.path.join(workdir, "no-such-folder", "frame.png"))
    env.pop("VELDANO_VIDEO", None)
    env["ASAN_OPTIONS"] = sanitizer_options()
    result = subprocess.run([veldano], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=WAIT_S)
    err = result.stderr.decode()
    check(result.returncode == 6, f"a lost window dump must end the run with 6, not {result.returncode}")
    check(err.count("\n") == 1 and "window dump" in err and "could not be written" in err,
          f"a lost window dump must be one line on stderr: {err!r}")
    check(not os.path.exists(os.path.join(workdir, "no-such-folder")), "a lost window dump left a folder behind")


def check_silent_runs(veldano, display, workdir, send_close):
    """Without a sound device the window runs silent with at most one line on
    stderr; with --quiet it opens no audio device at all."""
    for name, env, args in (("no-sound-device", {"SDL_AUDIODRIVER": "alsa", "AUDIODEV": "veldano-no-such-pcm"}, ()),
                            ("quiet", {}, ("--quiet",))):
        window = Window(veldano, display, workdir, name, args=args, **env)
        subprocess.run([send_close, window.id], env=window.env, check=True)
        code = window.exit_code()
        err = window.process.stderr.read().decode()
        check(code == 0, f"{name}: closing the window: exit code {code}, not 0")
        check(err.count("\n") <= 1 and "ALSA lib" not in err, f"{name}: the terminal got {err!r}")
        if args:
            check(not os.path.exists(window.audio), "--quiet: the program still opened the sound device")


def check_stuck_printer(veldano, display, workdir, send_close):
    """A printer that stops taking data: Esc ends the waiting write and the
    alarm shows; closing the window while a write waits ends the program in order."""
    fifo = os.path.join(workdir, "stuck-printer")
    os.mkfifo(fifo)
    reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
    fcntl.fcntl(reader, 1031, 4096)  # F_SETPIPE_SZ: one page of room, filled in the dump's first lines

    def waiting_bytes():
        n = array.array("i", [0])
        fcntl.ioctl(reader, termios.FIONREAD, n)
        return n[0]

    window = Window(veldano, display, workdir, "stuck", VELDANO_PRINTER=fifo, VELDANO_PRINTER_TIMEOUT_MS="60000")
    try:
        for key in ("Return", "1", "Return", "d", "Escape"):
            waited = window.waits()
            window.xdotool("key", key)
            if key == "d":
                wait_until(lambda: waiting_bytes() == 4096, "the dump filling the printer")
                continue
            wait_until(lambda: window.waits() != waited, f"the key wait after {key}")
        frame = Picture.from_file(window.dump)
        check(frame.at(435, 242) == PALETTE[RED], "Esc during a waiting write: no printer alarm")
        waited = window.waits()
        window.xdotool("key", "Escape")  # the alarm closes
        wait_until(lambda: window.waits() != waited, "the key wait after the alarm")
        os.read(reader, 65536)  # room again: the next dump starts, fills the pipe and waits
        window.xdotool("key", "d")
        wait_until(lambda: waiting_bytes() == 4096, "the second dump filling the printer")
        subprocess.run([send_close, window.id], env=window.env, check=True)
        code = window.exit_code()
        check(code == 0, f"closing the window during a waiting write: exit code {code}, not 0")
        final = Picture.from_file(window.dump)
        check((final.width, final.height) == (640, 400),
              "closing the window during a waiting write: the program did not end on the text screen")
    finally:
        if window.process.poll() is None:
            window.process.kill()
        os.close(reader)


def check_print_titles(veldano, display, workdir, send_close):
    """D says in the title for a while where the page went, or why it did not."""
    page = os.path.join(workdir, "page.prn")
    for name, printer, title in (("printed", page, "VELDANO - printed to " + page),
                                 ("no-printer", "", "VELDANO - not printed: no printer named: see --printer")):
        window = Window(veldano, display, workdir, name, args=("--printer", printer))
        try:
            for key in ("Return", "1", "Return", "d"):
                waited = window.waits()
                window.xdotool("key", key)
                wait_until(lambda: window.waits() != waited, f"{name}: the key wait after {key}")
            try:
                wait_until(lambda: window.title() == title, f"{name}: the title {title!r}", timeout=5)
            except RuntimeError:
                check(False, f"{name}: after D the title is {window.title()!r}, not {title!r}")
            try:
                wait_until(lambda: window.title() == "VELDANO", f"{name}: the plain title again", timeout=10)
            except RuntimeError:
                check(False, f"{name}: the title stays {window.title()!r}")
            subprocess.run([send_close, window.id], env=window.env, check=True)
            code = window.exit_code()
            check(code == 0, f"{name}: closing the window: exit code {code}, not 0")
        finally:
            if window.process.poll() is None:
                window.process.kill()
    check(os.path.getsize(page) > 20000, "printed: the page is not in the printer file")


def window_size(window):
    geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window.id], env=window.env,
                              stdout=subprocess.PIPE, check=True).stdout.decode()
    size = dict(line.split("=") for line in geometry.split())
    return int(size["WIDTH"]), int(size["HEIGHT"]), int(size["X"]), int(size["Y"])


def check_full_screen(window):
    """Alt+Enter on an X display without a window manager (as this Xvfb is):
    the picture fills the screen whole, and back in the window it is whole
    again, where the window was."""
    before = window_size(window)
    for label, size in (("full screen", (1280, 1024)), ("back from full screen", before[:2])):
        window.xdotool("key", "alt+Return")
        window.shot(f"graphics screen, {label}", size)
    check(window_size(window) == before, f"back from full screen the window is {window_size(window)}, not {before}")


def check_title_screen(shot):
    check(shot.cell_colours(1, 1) == {BROWN}, f"title: cell (1,1) is {shot.cell_colours(1, 1)}, not brown")
    banner = set()
    for row in range(6, 15):
        for col in range(3, 78):
            banner |= shot.cell_colours(col, row)
    check(banner == {BROWN, YELLOW}, f"title: the banner on rows 6-14 is {banner}, not yellow on brown")


def check_main_menu(shot, bar_row):
    check(shot.cell_colours(1, 1) == {BLACK, GREY}, f"menu: desktop cell (1,1) is {shot.cell_colours(1, 1)}")
    check(shot.cell_colours(80, 24) == {BLACK, GREY}, f"menu: desktop cell (80,24) is {shot.cell_colours(80, 24)}")
    check(BLUE in shot.cell_colours(21, 5), f"menu: frame corner (21,5) is {shot.cell_colours(21, 5)}")
    check(shot.cell_colours(29, 6) == {BLUE, GREY}, f"menu: title at (29,6) is {shot.cell_colours(29, 6)}")
    for row in range(8, 15):
        want = {BLUE} if row == bar_row else {GREY}
        check(shot.cell_colours(57, row) == want, f"menu: item row {row} at column 57 is {shot.cell_colours(57, row)}")
    check(shot.cell_colours(1, 25) == {GREY}, f"menu: key bar (1,25) is {shot.cell_colours(1, 25)}")
    check(shot.cell_colours(15, 25) == {RED, GREY}, f"menu: key bar 'E' of Esc is {shot.cell_colours(15, 25)}")


def check_speaker(window):
    """The first tone is the key wait's 782 Hz square wave, read back from SDL's disk audio."""
    with open(window.audio, "rb") as f:
        data = f.read()
    samples = struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])
    start = next((i for i, s in enumerate(samples) if s != 0), None)
    if not check(start is not None, "speaker: no tone was played"):
        return
    end = start
    while end < len(samples) and samples[end] != 0:
        end += 1
    tone = samples[start:end]
    rising = [i for i in range(1, len(tone)) if tone[i - 1] < 0 <= tone[i]]
    if not check(len(rising) >= 3, f"speaker: {len(rising)} periods are no square wave"):
        return
    period = (rising[-1] - rising[0]) / (len(rising) - 1)
    freq = 48000 / period
    check(abs(freq - 782) < 8, f"speaker: the first tone is {freq:.1f} Hz, not 782 Hz")
    check(len(set(tone)) == 2, f"speaker: the tone has {len(set(tone))} levels, not the two of a square wave")


def check_pictures(window, pictures):
    """F12 and Shift+F12 save the screen, Ctrl+F12 its numbers; the program sees no key."""
    frame, waited = window.frame_bytes(), window.waits()
    taken = []
    for key, style in (("F12", "screen"), ("shift+F12", "paper")):
        window.xdotool("key", key)
        # The program makes the folder at the first picture: until then there is none to list.
        new = wait_until(lambda: [f for f in sorted(os.listdir(pictures) if os.path.isdir(pictures) else [])
                                  if f not in taken and ".part" not in f], f"the picture of {key}")
        taken += new
        check(len(new) == 1 and new[0].startswith("veldano-") and new[0].endswith(".png"),
              f"{key}: one picture named veldano-*.png, not {new}")
        name = new[0]
        try:
            wait_until(lambda: window.title() == "VELDANO - " + name, f"the title naming {name}", timeout=5)
        except RuntimeError:
            check(False, f"{key}: the title does not name the picture: {window.title()!r}")
        picture = Picture.from_file(os.path.join(pictures, name))
        check((picture.width, picture.height) == (1280, 960),
              f"{key}: the picture is {picture.width}x{picture.height}, not 1280x960")
        # The teaching screen's black background and grey key bar, or white
        # paper, which a handout's key bar is too.
        corner, bar = picture.at(0, 0), picture.at(4, 910)
        want = (BLACK, GREY) if style == "screen" else (WHITE, WHITE)
        check((corner, bar) == (PALETTE[want[0]], PALETTE[want[1]]),
              f"{key}: background {corner} and key bar {bar}, not {PALETTE[want[0]]} and {PALETTE[want[1]]}")
    # Ctrl+F12: the teaching screen's numbers, as CSV beside the pictures.
    window.xdotool("key", "ctrl+F12")
    new = wait_until(lambda: [f for f in sorted(os.listdir(pictures)) if f not in taken and ".part" not in f],
                     "the numbers of ctrl+F12")
    check(len(new) == 1 and new[0].startswith("veldano-") and new[0].endswith(".csv"),
          f"ctrl+F12: one file named veldano-*.csv, not {new}")
    if new:
        with open(os.path.join(pictures, new[0]), encoding="ascii") as f:
            header = f.readline()
        check(header == "language,screen,problem,method,N,window,step,stage,quantity,value\n",
              f"ctrl+F12: the numbers begin {header!r}")
    try:
        wait_until(lambda: window.title() == "VELDANO", "the plain title again", timeout=10)
    except RuntimeError:
        check(False, f"the title stays {window.title()!r}")
    check(window.waits() == waited and window.frame_bytes() == frame, "F12 reached the program")


def main():
    veldano, send_close = sys.argv[1], sys.argv[2]
    for tool in ("Xvfb", "xdotool", "import", "convert"):
        if not shutil.which(tool):
            print(f"SKIP: {tool} is not installed")
            return SKIP
    workdir = tempfile.mkdtemp(prefix="veldano-window-")
    print("pictures in " + workdir, flush=True)

    check_no_display(veldano)

    steps = [("", None), ("Enter", "Return"), ("Enter F1", "F1"), ("Enter F1 Esc", "Escape"),
             ("Enter F1 Esc Down", "Down"), ("Enter F1 Esc Down Down", "Down"),
             ("Enter F1 Esc Down Down Esc", "Escape")]
    expected = {keys: headless_frame(veldano, keys, workdir, str(i)) for i, (keys, _) in enumerate(steps)}
    clicks = ["Enter click:30,10", "Enter click:30,10 click:30,10"]
    clicked_expected = {keys: headless_frame(veldano, keys, workdir, "click-" + str(i))
                        for i, keys in enumerate(clicks)}
    graphics_expected = dict(expected)
    for keys in ("Enter 1", "Enter 1 Enter"):
        graphics_expected[keys] = headless_frame(veldano, keys, workdir, keys.replace(" ", "-"))

    with Xvfb() as x:
        check_lost_window_dump(veldano, x.display, workdir)
        check_silent_runs(veldano, x.display, workdir, send_close)
        check_stuck_printer(veldano, x.display, workdir, send_close)
        check_print_titles(veldano, x.display, workdir, send_close)

        # Keys typed one at a time, each after the program waits again.
        window = Window(veldano, x.display, workdir, "typed")
        for keys, key in steps:
            if key:
                window.xdotool("key", key)
            label = "keys " + (keys or "none")
            if not window.wait_for_frame(expected[keys], label):
                break
            shot = window.shot(label)
            if keys == "":
                check_title_screen(shot)
            elif keys == "Enter":
                check_main_menu(shot, bar_row=8)
                before = window.cpu_ticks()
                time.sleep(5)
                used = window.cpu_ticks() - before
                share = 100.0 * used / (5 * os.sysconf("SC_CLK_TCK"))
                print(f"idle CPU in a key wait: {share:.1f}% of one core", flush=True)
                check(share < 5, f"idle in a key wait the program uses {share:.1f}% of a core")
                # Alt+K is an extended key; a K leaking through would pick " Koniec".
                waited = window.waits()
                window.xdotool("key", "alt+k")
                wait_until(lambda: window.waits() != waited, "the key wait after Alt+K")
                check(window.frame_bytes() == expected[keys], "Alt+K changed the main menu")
            elif keys == "Enter F1 Esc Down Down":
                check_main_menu(shot, bar_row=10)
        window.xdotool("type", "t")
        code = window.exit_code()
        check(code == 0, f"'t' on the quit question: exit code {code}, not 0")
        check_speaker(window)

        # The mouse: a click on a menu row moves the bar there, a second one chooses it.
        window = Window(veldano, x.display, workdir, "clicked")
        window.xdotool("key", "Return")
        if window.wait_for_frame(expected["Enter"], "clicks, main menu"):
            for keys in clicks:
                window.click_cell(30, 10)
                if not window.wait_for_frame(clicked_expected[keys], keys):
                    break
        subprocess.run([send_close, window.id], env=window.env, check=True)
        code = window.exit_code()
        check(code == 0, f"closing the clicked window: exit code {code}, not 0")

        # A teaching screen in graphics, then closing the window: the
        # program ends in order, back on the text screen.
        pictures = os.path.join(workdir, "pictures")
        window = Window(veldano, x.display, workdir, "closed", VELDANO_PICTURES=pictures)
        for keys, key in [("", None), ("Enter", "Return"), ("Enter 1", "1"), ("Enter 1 Enter", "Return")]:
            if key:
                window.xdotool("key", key)
            label = "graphics, keys " + (keys or "none")
            if not window.wait_for_frame(graphics_expected[keys], label):
                break
        else:
            window.shot("graphics screen")
            check_pictures(window, pictures)
            check_full_screen(window)
            # Wider and then taller than 4:3: the picture keeps its shape between black bars.
            window.xdotool("windowmove", "--sync", window.id, "0", "0")  # a screenshot ends at the screen's edge
            for size in [(1200, 600), (800, 1000)]:
                window.xdotool("windowsize", window.id, str(size[0]), str(size[1]))
                window.shot(f"graphics screen in {size[0]}x{size[1]}", size)
        subprocess.run([send_close, window.id], env=window.env, check=True)
        code = window.exit_code()
        check(code == 0, f"closing the window: exit code {code}, not 0")
        final = Picture.from_file(window.dump)
        check((final.width, final.height) == (640, 400),
              f"closing the window: the program ended on a {final.width}x{final.height} screen, not the text screen")

    if failures:
        print(f"{len(failures)} checks failed; pictures in {workdir}")
        return 1
    shutil.rmtree(workdir)
    return 0


if __name__ == "__main__":
    sys.exit(main())

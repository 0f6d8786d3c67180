#!/usr/bin/env python3
"""End-to-end scenarios: the real program on Xvfb with a window manager, driven by xdotool.

Each scenario runs in its own temporary home and data folders on its own display. It acts through
the real pointer and keyboard only and asserts on the files the program writes and on pixels of
the screen, read from the framebuffer file Xvfb keeps (-fbdir). Pictures go to the pictures folder.

Stable pictures are compared with the references in tests/e2e/reference (see expect_look);
--renew (or QUORIX_E2E_RENEW=1) writes them instead.

usage: e2e.py --bin BIN_DIR --program QUORIX_SCRIPTED --pictures DIR [--renew] SCENARIO
"""

import argparse
import base64
import json
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

SCREEN_W, SCREEN_H = 1280, 800


class Failure(Exception):
    pass


def load_factor():
    """How many times slower than on a quiet machine the program may answer now: the runnable
    processes per core (scenarios run side by side, beside other tests), from 1 to 4."""
    try:
        return max(1.0, min(4.0, os.getloadavg()[0] / (os.cpu_count() or 1)))
    except OSError:
        return 1.0


def pause(seconds):
    """A wait for time itself (a double-click interval, a delayed repaint), longer on a loaded
    machine. Waits for something that can be seen are wait_for or Session.settle."""
    time.sleep(seconds * load_factor())


def wait_for(what, test, timeout=15.0, step=0.05):
    """Polls test() until it returns something true; fails with `what` after timeout seconds
    (stretched by the machine's load)."""
    end = time.monotonic() + timeout * load_factor()
    while True:
        value = test()
        if value:
            return value
        if time.monotonic() > end:
            raise Failure("timed out waiting for " + what)
        time.sleep(step)


# ---- Pictures --------------------------------------------------------------------------------------

class Image:
    """An RGB picture: rows of bytes, three a pixel."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def save_png(self, path):
        raw = bytearray()
        stride = self.width * 3
        for y in range(self.height):
            raw.append(0)
            raw += self.data[y * stride:(y + 1) * stride]

        def chunk(kind, body):
            c = struct.pack(">I", len(body)) + kind + body
            return c + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
            f.write(chunk(b"IEND", b""))


def read_png(path):
    """An 8-bit RGB or RGBA PNG (not interlaced) as an Image; the alpha channel is dropped."""
    with open(path, "rb") as f:
        blob = f.read()
    if blob[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure("%s is not a PNG" % path)
    pos, idat, header = 8, [], None
    while pos < len(blob):
        length, kind = struct.unpack(">I4s", blob[pos:pos + 8])
        body = blob[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise Failure("%s: only 8-bit RGB or RGBA PNGs without interlace are read" % path)
    channels = 3 if colour == 2 else 4
    stride = width * channels
    raw = zlib.decompress(b"".join(idat))
    out, prev = bytearray(), bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if kind == 1:
            for i in range(channels, stride):
                row[i] = (row[i] + row[i - channels]) & 255
        elif kind == 2:
            for i in range(stride):
                row[i] = (row[i] + prev[i]) & 255
        elif kind == 3:
            for i in range(stride):
                row[i] = (row[i] + ((row[i - channels] if i >= channels else 0) + prev[i]) // 2) & 255
        elif kind == 4:
            for i in range(stride):
                a = row[i - channels] if i >= channels else 0
                b, c = prev[i], prev[i - channels] if i >= channels else 0
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out += row if channels == 3 else bytes(b for i, b in enumerate(row) if i % 4 != 3)
        prev = row
    return Image(width, height, bytes(out))


def crop_image(image, region):
    x, y, w, h = region
    rows = (image.data[((y + yy) * image.width + x) * 3:((y + yy) * image.width + x + w) * 3] for yy in range(h))
    return Image(w, h, b"".join(rows))


def halve(image):
    """The picture at half its size, each pixel the mean of four."""
    w, h = image.width // 2, image.height // 2
    src, stride = image.data, image.width * 3
    out = bytearray(w * h * 3)
    for y in range(h):
        top, bottom = src[2 * y * stride:(2 * y + 1) * stride], src[(2 * y + 1) * stride:(2 * y + 2) * stride]
        o = y * w * 3
        for c in range(3):
            a, b, d, e = top[c::6], top[c + 3::6], bottom[c::6], bottom[c + 3::6]
            out[o + c:o + w * 3:3] = bytes((p + q + r + t + 2) // 4 for p, q, r, t in zip(a, b, d, e))[:w]
    return Image(w, h, bytes(out))


def diff_box(a, b, region, threshold=40):
    """Bounding box (x0, y0, x1, y1) and count of the pixels of region (x, y, w, h) that differ."""
    x, y, w, h = region
    box, n = None, 0
    for yy in range(y, y + h):
        ia = (yy * a.width + x) * 3
        ra, rb = a.data[ia:ia + w * 3], b.data[ia:ia + w * 3]
        if ra == rb:
            continue
        for xx in range(w):
            j = xx * 3
            d = abs(ra[j] - rb[j]) + abs(ra[j + 1] - rb[j + 1]) + abs(ra[j + 2] - rb[j + 2])
            if d > threshold:
                n += 1
                px = x + xx
                box = (px, yy, px, yy) if box is None else (
                    min(box[0], px), min(box[1], yy), max(box[2], px), max(box[3], yy))
    return box, n


def box_centre(box):
    return ((box[0] + box[2]) // 2, (box[1] + box[3]) // 2)


def rect_centre(rect):
    return (rect[0] + rect[2] // 2, rect[1] + rect[3] // 2)


def box_size(box):
    return (box[2] - box[0], box[3] - box[1])


def read_xwd(path):
    """The screen as Xvfb keeps it in its framebuffer file: an XWD dump, 32 bits a pixel."""
    with open(path, "rb") as f:
        blob = f.read()
    header = struct.unpack(">25I", blob[:100])
    header_size, width, height = header[0], header[4], header[5]
    byte_order, bpp, stride, ncolors = header[7], header[11], header[12], header[19]
    if bpp != 32:
        raise Failure("unexpected framebuffer depth %d" % bpp)
    offset = header_size + ncolors * 12
    pixels = blob[offset:offset + stride * height]
    out = bytearray(width * height * 3)
    o = 0
    for y in range(height):
        row = pixels[y * stride:y * stride + width * 4]
        if byte_order == 0:  # LSB first: B G R X
            out[o:o + width * 3:3] = row[2::4]
            out[o + 1:o + width * 3:3] = row[1::4]
            out[o + 2:o + width * 3:3] = row[0::4]
        else:  # X R G B
            out[o:o + width * 3:3] = row[1::4]
            out[o + 1:o + width * 3:3] = row[2::4]
            out[o + 2:o + width * 3:3] = row[3::4]
        o += width * 3
    return Image(width, height, bytes(out))


def accent_button(image):
    """The box of the default button of a dialog, the one filled with the accent colour (a text
    box has only a frame of it): rows with a button-wide run of it."""
    groups = []
    for yy in range(image.height):
        xs = [xx for xx in range(image.width)
              if all(abs(c - a) < 12 for c, a in zip(image.pixel(xx, yy), (47, 138, 229)))]
        if 20 <= len(xs) <= 200:
            if groups and yy == groups[-1][3] + 1:
                g = groups[-1]
                groups[-1] = (min(g[0], xs[0]), g[1], max(g[2], xs[-1]), yy)
            else:
                groups.append((xs[0], yy, xs[-1], yy))
    # A button is a filled block of rows; a highlight line is not.
    found = next((g for g in groups if g[3] - g[1] >= 10), None)
    return found


# ---- Reference pictures --------------------------------------------------------------------------------

# The stable pictures of each scenario are kept as tests/e2e/reference/<scenario>-<step>.png, cropped
# to what matters and, when big, at half size. Beside one, <scenario>-<step>.json may hold
#     {"masks": [{"rect": [x, y, w, h], "why": "..."}], "threshold": n, "fraction": f}
# in the reference's own pixels: the rectangles are not compared, the numbers replace the defaults.
REFERENCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "reference")
# A pixel differs when its three channels differ from the reference's by more than this in sum:
# above the odd step of a half-size picture's averaging, below any change of colour a person sees.
PIXEL_THRESHOLD = 24
# A picture differs when more than this fraction of its compared pixels differ. Xvfb draws the same
# pixels run after run (repeated runs differ in none once the pointer and carets are masked): this
# leaves room for a few stray edge pixels (27 on the canvas, 12 on a halved screen), none for a
# selection handle (36 pixels), a moved button, a lost word or an outline drawn elsewhere.
DIFFER_FRACTION = 0.00005
# Pictures with more pixels are kept at half size.
HALVE_ABOVE = 600_000


def masked_rows(width, height, rects):
    """One byte a pixel, 1 where one of the rectangles (x, y, w, h) covers it."""
    mask = bytearray(width * height)
    for x, y, w, h in rects:
        x0, y0, x1, y1 = max(0, x), max(0, y), min(width, x + w), min(height, y + h)
        if x1 <= x0:
            continue
        for yy in range(y0, y1):
            mask[yy * width + x0:yy * width + x1] = b"\x01" * (x1 - x0)
    return mask


def compare_pictures(grab, reference, rects, threshold):
    """The count of pixels outside the rectangles whose channels differ by more than threshold in
    sum, the count compared, and the mask of the differing ones (1 differs, 2 masked)."""
    w, h = grab.width, grab.height
    mask = masked_rows(w, h, rects)
    marks = bytearray(b * 2 for b in mask)
    differ, stride = 0, w * 3
    for y in range(h):
        a, b = grab.data[y * stride:(y + 1) * stride], reference.data[y * stride:(y + 1) * stride]
        if a == b:
            continue
        for x in range(w):
            if mask[y * w + x]:
                continue
            j = x * 3
            if abs(a[j] - b[j]) + abs(a[j + 1] - b[j + 1]) + abs(a[j + 2] - b[j + 2]) > threshold:
                differ += 1
                marks[y * w + x] = 1
    return differ, w * h - sum(mask), marks


def difference_picture(reference, marks):
    """The reference faded to grey, differing pixels red and masked ones blue."""
    out = bytearray(len(reference.data))
    for i, m in enumerate(marks):
        if m == 1:
            out[3 * i:3 * i + 3] = b"\xff\x00\x00"
        else:
            d = reference.data
            grey = 140 + (d[3 * i] + d[3 * i + 1] + d[3 * i + 2]) // 7
            out[3 * i:3 * i + 3] = bytes((grey // 2, grey // 2, 255)) if m == 2 else bytes((grey,) * 3)
    return Image(reference.width, reference.height, bytes(out))


# ---- The session: display, window manager, program ---------------------------------------------------

class Session:
    def __init__(self, bin_dir, program, pictures, name):
        self.bin_dir = os.path.abspath(bin_dir)
        self.program_path = os.path.abspath(program)
        self.pictures = pictures
        self.name = name
        self.root = tempfile.mkdtemp(prefix="quorix-e2e-")
        self.fbdir = os.path.join(self.root, "fb")
        os.makedirs(self.fbdir)
        self.procs = []
        self.program = None
        self.shots = 0
        self.renew = False
        self.checked, self.mismatches, self.looks = [], [], []
        self.env = self._environment()
        self._start_display()

    # Folders and variables as every test program gets them, and the real X platform.
    def _environment(self):
        env = dict(os.environ)
        for sub in ("home/.config", "home/.local/share", "home/.cache", "data/config", "docs"):
            os.makedirs(os.path.join(self.root, sub), exist_ok=True)
        runtime = os.path.join(self.root, "runtime")
        os.makedirs(runtime, mode=0o700)
        os.makedirs(os.path.join(self.root, "tmp"))
        env.update({
            "TMPDIR": os.path.join(self.root, "tmp"),
            "HOME": os.path.join(self.root, "home"),
            "XDG_CONFIG_HOME": os.path.join(self.root, "home/.config"),
            "XDG_DATA_HOME": os.path.join(self.root, "home/.local/share"),
            "XDG_CACHE_HOME": os.path.join(self.root, "home/.cache"),
            "XDG_RUNTIME_DIR": runtime,
            "QUORIX_DATA_DIR": os.path.join(self.root, "data"),
            "QUORIX_CONFIG_DIR": os.path.join(self.root, "data/config"),
            "QUORIX_DEFAULT_DATA_DIR": os.path.join(self.bin_dir, "data"),
            "QUORIX_SIM_TIME_SCALE": "0.01",
            "QT_QPA_PLATFORM": "xcb",
            "QT_AUTO_SCREEN_SCALE_FACTOR": "0",
            "QT_SCALE_FACTOR": "1",
            "QUORIX_TEST_WIDGETS": os.path.join(self.root, "widgets.json"),
        })
        for k in ("QUORIX_TEST_ANSWER", "QUORIX_TEST_SCRIPT", "WAYLAND_DISPLAY", "SESSION_MANAGER"):
            env.pop(k, None)
        return env

    def path(self, *parts):
        return os.path.join(self.root, *parts)

    def _start_display(self):
        r, w = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "%dx%dx24" % (SCREEN_W, SCREEN_H),
             "-fbdir", self.fbdir, "-nolisten", "tcp", "-noreset"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        self.procs.append(xvfb)
        number = b""
        end = time.monotonic() + 15 * load_factor()
        while not number.endswith(b"\n"):
            if time.monotonic() > end or xvfb.poll() is not None:
                raise Failure("Xvfb did not start")
            # Xvfb writes its display number once it listens; a wedged one must not hang the run.
            if not select.select([r], [], [], 0.1)[0]:
                continue
            chunk = os.read(r, 16)
            if not chunk:
                raise Failure("Xvfb did not report its display")
            number += chunk
        os.close(r)
        self.env["DISPLAY"] = ":" + number.decode().strip()
        ready = self.path("wm-ready")
        wm = subprocess.Popen(["openbox", "--sm-disable", "--startup", "touch " + ready], env=self.env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(wm)
        wait_for("the window manager", lambda: os.path.exists(ready))

    def pass_disclaimer(self, proc, look=False):
        """Ticks "I am aware ..." and clicks Agree on the disclaimer of a first start; with `look`,
        compares it with its reference first."""
        def find():
            if proc.poll() is not None:
                raise Failure("the program ended with %s" % proc.returncode)
            out = self.xdo("search", "--onlyvisible", "--name", "^Disclaimer$", check=False)
            return out.split()[0] if out else None
        wait_for("the disclaimer", find, timeout=30)
        self.settle()
        image = self.grab("disclaimer")
        if look:
            self.expect_look("disclaimer", image, self.window_area("Disclaimer"))
        agree = accent_button(image)
        if agree is None:
            raise Failure("no Agree button on the disclaimer")
        self.click_on("the disclaimer's tick box", name="checkBox", window="Disclaimer")
        pause(0.2)
        self.click_on("the disclaimer's Agree button", name="btn_ok", window="Disclaimer")

    def start(self, *args, env=None):
        log = open(self.path("program-%d.log" % len(self.procs)), "w")
        proc = subprocess.Popen([self.program_path] + list(args), env=dict(self.env, **(env or {})),
                                cwd=self.root, stdout=log, stderr=subprocess.STDOUT)
        self.procs.append(proc)
        return proc

    def widgets(self, proc=None):
        """What the program shows, as it lists it on SIGUSR1 (QUORIX_TEST_WIDGETS): rows of class,
        name, text, tip, window and rect (x, y, w, h on the screen). Asked of `proc`, else of the
        last program started that still runs; only once one of its windows shows (before, the
        signal would end it)."""
        if proc is None:
            proc = next((p for p in reversed(self.procs) if p.args[0] == self.program_path and p.poll() is None), None)
        if proc is None:
            raise Failure("no program runs to list its widgets")
        listing = self.env["QUORIX_TEST_WIDGETS"]
        if os.path.exists(listing):
            os.remove(listing)
        proc.send_signal(signal.SIGUSR1)
        wait_for("the program's widget list", lambda: os.path.exists(listing), timeout=10, step=0.02)
        with open(listing) as f:
            return json.load(f)

    def matching(self, match):
        """The rectangles (x, y, w, h) of the shown rows matching every key of `match`: class,
        name, text (without "&"), tip, window (exact), or inside=(x, y, w, h) (the row's centre
        in there); in the program's order (a parent before its children)."""
        def matches(row):
            for key, want in match.items():
                if key == "inside":
                    cx, cy = rect_centre(row["rect"])
                    if not (want[0] <= cx < want[0] + want[2] and want[1] <= cy < want[1] + want[3]):
                        return False
                elif (row[key].replace("&", "") if key == "text" else row[key]) != want:
                    return False
            return row["rect"][2] > 0 and row["rect"][3] > 0
        return [tuple(r["rect"]) for r in self.widgets() if matches(r)]

    def find(self, what, timeout=10, **match):
        """The first rectangle of `matching` (cls stands for class); waits for one."""
        if "cls" in match:
            match["class"] = match.pop("cls")
        return wait_for(what, lambda: next(iter(self.matching(match)), None), timeout=timeout, step=0.2)

    # A window taller than the screen (the pen window) is placed with its top at 0 or 20 by the
    # window manager: its first rows up to this many show either way and are what is compared.
    WINDOW_ROWS = SCREEN_H - 20

    def active_window(self):
        """The rectangle of the program's active window (a dialog just shown), as it places it."""
        x, y, w, h = self.find("the active window", active=True)
        return (x, y, w, min(h, self.WINDOW_ROWS))

    def window_area(self, title):
        """The rectangle of the program's window with that title, as it places it."""
        x, y, w, h = self.find("the window %r" % title, window=title)
        return (x, y, w, min(h, self.WINDOW_ROWS))

    def find_placed(self, what, timeout=30, **match):
        """`find` for a widget of a window just shown: its rectangle once two listings 0.3 s apart
        agree. A window is listed where Qt first puts it, and may be moved as it is placed (a
        click there would miss it)."""
        if "cls" in match:
            match["class"] = match.pop("cls")
        last = [None]

        def placed():
            rect = next(iter(self.matching(match)), None)
            agreed = rect is not None and rect == last[0]
            last[0] = rect
            return rect if agreed else None
        return wait_for(what, placed, timeout=timeout, step=0.3)

    def click_on(self, what, **match):
        """A click in the middle of the widget, menu row, tab or item found by `find`."""
        self.click(*rect_centre(self.find(what, **match)))

    def xdo(self, *args, check=True):
        res = subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, capture_output=True,
                             text=True, timeout=10)
        if check and res.returncode != 0:
            raise Failure("xdotool %s: %s" % (" ".join(map(str, args)), res.stderr.strip()))
        return res.stdout.strip()

    def windows(self, proc):
        out = self.xdo("search", "--onlyvisible", "--pid", proc.pid, check=False)
        return [int(w) for w in out.split()] if out else []

    def geometry(self, window):
        out = self.xdo("getwindowgeometry", "--shell", window, check=False)
        values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        if not {"X", "Y", "WIDTH", "HEIGHT"} <= values.keys():
            return None
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def main_window(self, proc, timeout=30):
        """The biggest visible window of the program once it is shown."""
        def find():
            if proc.poll() is not None:
                raise Failure("the program ended with %s" % proc.returncode)
            best = None
            for w in self.windows(proc):
                g = self.geometry(w)
                if g and g[2] > 600 and g[3] > 400 and (not best or g[2] * g[3] > best[1][2] * best[1][3]):
                    best = (w, g)
            return best
        found = wait_for("the main window", find, timeout=timeout)
        # The simulated controller is found and taken up at start; the link holds the window a
        # while (its parameter read), and a picture taken meanwhile would catch it half-drawn.
        log = self.path("program-%d.log" % self.procs.index(proc))
        wait_for("the controller to be taken up", lambda: "the controller is taken up" in open(log).read(),
                 timeout=30)
        return found

    def grab(self, label=None):
        image = read_xwd(os.path.join(self.fbdir, "Xvfb_screen0"))
        if label:
            self.shots += 1
            os.makedirs(self.pictures, exist_ok=True)
            image.save_png(os.path.join(self.pictures, "%s-%02d-%s.png" % (self.name, self.shots, label)))
        return image

    def pointer(self):
        out = self.xdo("getmouselocation", "--shell", check=False)
        values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        return (int(values["X"]), int(values["Y"])) if "X" in values and "Y" in values else None

    def expect_look(self, step, image, region=(0, 0, SCREEN_W, SCREEN_H), masks=(), again=True):
        """Compares the region (x, y, w, h) of the grabbed picture with the reference
        <scenario>-<step>.png, leaving out the masks of its JSON, the rectangles `masks` (screen
        coordinates: what the scenario knows changes) and the pointer. A picture that differs is
        grabbed once more after the screen has been still for a second (on a loaded machine a
        layout may settle later than settle() saw). A difference is kept and fails the scenario
        at its end; renewing writes the reference instead."""
        asked = region
        # Only what shows: a window may reach beyond the screen.
        x, y = max(0, region[0]), max(0, region[1])
        w, h = min(image.width, region[0] + region[2]) - x, min(image.height, region[1] + region[3]) - y
        if w <= 0 or h <= 0:
            raise Failure("%s: the region %s is not on the screen" % (step, region))
        region = (x, y, w, h)
        picture = crop_image(image, region)
        scale = 2 if w * h > HALVE_ABOVE else 1
        if scale == 2:
            picture = halve(picture)
        name = "%s-%s" % (self.name, step)
        path = os.path.join(REFERENCES, name + ".png")
        if again:
            self.checked.append(name)
        if self.renew:
            os.makedirs(REFERENCES, exist_ok=True)
            picture.save_png(path)
            return
        def in_reference(mx, my, mw, mh):
            """A rectangle of the screen in the reference's pixels, grown to whole ones."""
            x0, y0 = (mx - x) // scale, (my - y) // scale
            return (x0, y0, -(-(mx + mw - x) // scale) - x0, -(-(my + mh - y) // scale) - y0)

        # The pointer is drawn into the screen: a box from 12 px above and left of its hot spot,
        # 28 x 32, covers the arrow (hot spot at its tip) and the shapes centred on it (cross, I-beam).
        at = self.pointer()
        shown = list(masks) + ([(at[0] - 12, at[1] - 12, 28, 32)] if at else [])
        # The device panel's link icon runs its animation while a controller is linked.
        shown += self.matching({"name": "labelDeviceStateIcon", "inside": region})
        rules = {}
        if os.path.exists(os.path.join(REFERENCES, name + ".json")):
            with open(os.path.join(REFERENCES, name + ".json")) as f:
                rules = json.load(f)
        rects = [tuple(m["rect"]) for m in rules.get("masks", []) if "rect" in m]
        for m in rules.get("masks", []):
            if "widget" in m:
                # Every shown widget of the region that matches, wherever the layout put it.
                shown += self.matching(dict(m["widget"], inside=region))
        rects += [in_reference(*r) for r in shown]
        out = os.path.join(self.pictures, "mismatch")
        if not os.path.exists(path):
            self.mismatches.append("%s: no reference %s (scripts/e2e-renew-references writes it)" % (name, path))
            os.makedirs(out, exist_ok=True)
            picture.save_png(os.path.join(out, name + "-grab.png"))
            return
        reference = read_png(path)
        if (reference.width, reference.height) != (picture.width, picture.height):
            os.makedirs(out, exist_ok=True)
            picture.save_png(os.path.join(out, name + "-grab.png"))
            self.mismatches.append("%s: the picture is %dx%d, its reference %dx%d; grab: %s, reference: %s" % (
                name, picture.width, picture.height, reference.width, reference.height,
                os.path.join(out, name + "-grab.png"), path))
            return
        differ, compared, marks = compare_pictures(picture, reference, rects,
                                                   rules.get("threshold", PIXEL_THRESHOLD))
        allowed = rules.get("fraction", DIFFER_FRACTION) * compared
        where = [i for i, m in enumerate(marks) if m == 1]
        box = (min(i % picture.width for i in where), min(where) // picture.width,
               max(i % picture.width for i in where), max(where) // picture.width) if where else None
        if differ > allowed and again:
            self.settle(1.0)
            return self.expect_look(step, self.grab(), asked, masks, again=False)
        self.looks.append((name, differ, compared, box))
        if differ > allowed:
            os.makedirs(out, exist_ok=True)
            files = [os.path.join(out, "%s-%s.png" % (name, kind)) for kind in ("grab", "reference", "difference")]
            picture.save_png(files[0])
            shutil.copyfile(path, files[1])
            difference_picture(reference, marks).save_png(files[2])
            self.mismatches.append("%s: %d of %d pixels differ (%d allowed) in %s\n  grab: %s\n  reference: %s\n"
                                   "  difference: %s" % (name, differ, compared, allowed, box, *files))

    def settle(self, seconds=0.3):
        """Waits until the screen has stayed the same for `seconds` (the program has answered the
        last act and repainted), those stretched by the machine's load; at most 10 s (a blinking
        cursor never settles)."""
        quiet = seconds * load_factor()
        last = self.grab().data
        since = time.monotonic()
        end = since + 10
        while time.monotonic() < end:
            time.sleep(0.05)
            now = self.grab().data
            if now != last:
                last, since = now, time.monotonic()
            elif time.monotonic() - since >= quiet:
                return

    def move(self, x, y):
        self.xdo("mousemove", x, y)

    def click(self, x, y, button=1):
        self.move(x, y)
        pause(0.1)
        self.xdo("click", button)

    def drag(self, start, end, steps=8):
        """A left drag as a hand makes it: arrive, press, several moves, release."""
        self.move(*start)
        pause(0.15)
        self.xdo("mousedown", 1)
        pause(0.1)
        for i in range(1, steps + 1):
            self.move(start[0] + (end[0] - start[0]) * i // steps, start[1] + (end[1] - start[1]) * i // steps)
            pause(0.04)
        pause(0.1)
        self.xdo("mouseup", 1)
        pause(0.2)

    def key(self, *keys):
        self.xdo("key", "--clearmodifiers", *keys)
        pause(0.2)

    def close(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait(5)
        shutil.rmtree(self.root, ignore_errors=True)


# ---- Scenarios ------------------------------------------------------------------------------------

SCENARIOS = {}


def scenario(fn):
    SCENARIOS[fn.__name__] = fn
    return fn


# Where the pixels of shapes are looked for on the maximised 1280 x 800 window: the canvas.
CANVAS = (100, 163, 870, 612)
# Places on the canvas are written as they are with the view where a new document shows it on the
# maximised window (x, y, w, h), and move with the view's centre: an empty spot beside the page,
# the page's centre once centred.
USUAL_VIEW = (83, 141, 897, 621)
EMPTY_CANVAS = (300, 680)
PAGE_CENTRE = (530, 472)


def canvas_area(s):
    """The document's view: the canvas between the rulers and the panels."""
    return s.find("the canvas", cls="DocView")


def on_canvas(s, x, y):
    """The place (x, y) of the canvas as the view shows it now (see USUAL_VIEW)."""
    view = canvas_area(s)
    return (x + view[0] + view[2] // 2 - USUAL_VIEW[0] - USUAL_VIEW[2] // 2,
            y + view[1] + view[3] // 2 - USUAL_VIEW[1] - USUAL_VIEW[3] // 2)


def spare(s):
    """An empty spot of the canvas beside the page: where the pointer rests and deselects (on the
    front page, which has no canvas, the same place of the window)."""
    return on_canvas(s, *EMPTY_CANVAS) if s.matching({"class": "DocView"}) else EMPTY_CANVAS


def click_new(s):
    s.click_on("the front page's New button", name="btnNew")


def click_tool(s, text):
    """A click on the draw tool bar's button with that text (Select, Hand, Text, Paint, ...)."""
    s.click_on("the %s button" % text, cls="QToolButton", text=text)


def back_to_centre(s):
    """The view's zoom bar: the page back to the middle of the view."""
    s.click_on("the back to center button", cls="QToolButton", tip="back to center")


def popup_area(s):
    """The box around the pop-ups shown (menus, the submenu beside one, a tool bar's pop-up): the
    windows without a title."""
    rects = s.matching({"window": ""})
    if not rects:
        raise Failure("no pop-up shows")
    x0, y0 = min(r[0] for r in rects), min(r[1] for r in rects)
    return (x0, y0, max(r[0] + r[2] for r in rects) - x0, max(r[1] + r[3] for r in rects) - y0)


def is_red(p):
    return p[0] > 180 and p[1] < 130 and p[2] < 130


def pixel_box(image, region, test):
    """The box of the pixels of the region that pass the test; None when none does."""
    x, y, w, h = region
    box = None
    for yy in range(y, y + h):
        for xx in range(x, x + w):
            if test(image.pixel(xx, yy)):
                box = (xx, yy, xx, yy) if box is None else (
                    min(box[0], xx), min(box[1], yy), max(box[2], xx), max(box[3], yy))
    return box


def red_box(image):
    """The box of the red outline of the shapes (red light) on the canvas."""
    box = pixel_box(image, CANVAS, is_red)
    if box is None:
        raise Failure("no shape on the canvas")
    return box


def near_box(a, b, dx=0, dy=0, tol=2):
    return all(abs(p - q) <= tol for p, q in zip(a, (b[0] + dx, b[1] + dy, b[2] + dx, b[3] + dy)))


def expect_box(what, got, want, dx=0, dy=0, tol=2):
    if not near_box(got, want, dx, dy, tol):
        raise Failure("%s: the shape is at %s, expected %s moved by (%d, %d)" % (what, got, want, dx, dy))


def expect_handles(what, before, after, box):
    """The selection shows: handles drawn around the shape in box, on every side of it."""
    region = (box[0] - 20, box[1] - 20, box[2] - box[0] + 41, box[3] - box[1] + 41)
    drawn, n = diff_box(before, after, region)
    if drawn is None or n < 100 or not (drawn[0] < box[0] - 3 and drawn[1] < box[1] - 3
                                        and drawn[2] > box[2] + 3 and drawn[3] > box[3] + 3):
        raise Failure("%s: no handles drawn around the shape at %s (%d pixels in %s)" % (what, box, n, drawn))


def move_by_body(s, box, dx, dy, label, select="outline"):
    """Deselects, selects the shape in box by a click on its outline or with a rubber band, checks
    that the handles show, then drags it by its body."""
    s.click(*spare(s))
    pause(0.7)
    s.settle()
    deselected = s.grab()
    if select == "outline":
        # The outermost red column of the right side: the pixel the edge lies on.
        s.click(box[2], (box[1] + box[3]) // 2)
    else:
        s.drag((box[0] - 30, box[1] - 30), (box[2] + 30, box[3] + 30))
    pause(0.7)
    s.move(*spare(s))
    s.settle()
    expect_handles("selected by " + select, deselected, s.grab(label + "-selected"), box)
    pause(0.7)
    s.drag((box[0] + 40, box[1] + 30), (box[0] + 40 + dx, box[1] + 30 + dy))
    s.settle()
    moved = red_box(s.grab(label))
    expect_box(label, moved, box, dx, dy)
    return moved


def look(s, step):
    """The screen grabbed as `step` and its canvas compared with the reference."""
    image = s.grab(step)
    s.expect_look(step, image, canvas_area(s))
    return image


def draw_rectangle(s, start, end):
    """A rectangle drawn with the Paint menu's fourth entry from start to end (in any language)."""
    s.click_on("the Paint button", name="btn_drawPainting")
    pause(0.5)
    for _ in range(4):
        s.key("Down")
    s.key("Return")
    s.drag(on_canvas(s, *start), on_canvas(s, *end))


def save_by_dialog(s, path, label):
    """Ctrl+S, the path typed into the file dialog; waits for the file."""
    s.key("ctrl+s")
    pause(1.5)
    s.settle()
    s.expect_look(label, s.grab(label), s.active_window())
    s.key("ctrl+a")
    s.xdo("type", "--delay", "20", path)
    s.key("Return")
    wait_for("the saved file", lambda: os.path.exists(path) and os.path.getsize(path) > 0)


@scenario
def canvas(s):
    """Draw, move by the body, rotate by a drawn handle, pan, undo, save, quit, reopen."""
    proc = s.start()
    s.pass_disclaimer(proc, look=True)
    s.main_window(proc)
    s.settle()
    click_new(s)
    pause(1.0)
    s.settle()
    empty = s.grab("new-document")
    s.expect_look("new-document", empty)

    draw_rectangle(s, (400, 330), (560, 450))
    s.settle()
    drawn = red_box(look(s, "drawn"))
    if not (150 <= drawn[2] - drawn[0] <= 170 and 110 <= drawn[3] - drawn[1] <= 130):
        raise Failure("the drawn rectangle is %s" % (drawn,))

    moved = move_by_body(s, drawn, 80, 40, "moved-by-body")

    # A click on the top-right scale handle switches to the rotate handles, which must show.
    selected = s.grab()
    # Only around the shape: selecting it also slides in the property panel at the right.
    near = (moved[0] - 30, moved[1] - 30, moved[2] - moved[0] + 60, moved[3] - moved[1] + 60)
    handles, _ = diff_box(empty, selected, near)
    corner = (handles[2] - 3, handles[1] + 3)
    pause(0.7)
    s.click(*corner)
    pause(0.7)
    s.move(*spare(s))
    s.settle()
    rotating = look(s, "rotate-handles")
    for name, (hx, hy) in (("top left", (handles[0] + 3, handles[1] + 3)), ("top right", corner),
                           ("bottom left", (handles[0] + 3, handles[3] - 3)),
                           ("bottom right", (handles[2] - 3, handles[3] - 3))):
        _, ink = diff_box(empty, rotating, (hx - 7, hy - 7, 14, 14))
        if ink < 12:
            raise Failure("no rotate handle drawn at the %s corner (%d pixels)" % (name, ink))

    # Rotate by the top-right handle.
    s.drag(corner, (corner[0] + 10, corner[1] + 70))
    s.settle()
    rotated = red_box(s.grab("rotated"))
    if near_box(rotated, moved, tol=8):
        raise Failure("the rotate handle did not rotate: %s" % (rotated,))

    # The hand pans the view, and back.
    click_tool(s, "Hand")
    pause(0.5)
    near, far = on_canvas(s, 700, 620), on_canvas(s, 600, 560)
    s.drag(near, far)
    s.settle()
    panned = red_box(s.grab("panned"))
    expect_box("panned", panned, rotated, -100, -60, tol=4)
    s.drag(far, near)
    click_tool(s, "Select")
    pause(0.5)
    s.settle()
    expect_box("panned back", red_box(s.grab()), rotated, tol=4)

    # Undo takes the rotation back.
    s.key("ctrl+z")
    s.settle()
    expect_box("undone", red_box(s.grab("undone")), moved)

    # Save under a name typed into the file dialog.
    saved = s.path("docs", "box.orzr")
    save_by_dialog(s, saved, "save-dialog")
    first_save = open(saved, "rb").read()

    # One more move, then quit: the program asks whether to save it.
    last = move_by_body(s, moved, 40, 0, "moved-again", select="band")
    s.key("alt+F4")
    pause(1.0)
    s.settle()
    # "Save the changed file?" and "Quit?": Yes to both.
    for prompt in ("save-prompt", "quit-prompt"):
        image = s.grab(prompt)
        s.expect_look(prompt, image, s.active_window())
        yes = accent_button(image)
        if yes is None:
            raise Failure("no %s on quitting with a change" % prompt)
        s.click(*box_centre(yes))
        pause(1.0)
        s.settle()
    try:
        code = proc.wait(20)
    except subprocess.TimeoutExpired:
        raise Failure("the program did not end after the prompts")
    if code != 0:
        raise Failure("the program ended with %d" % code)
    if open(saved, "rb").read() == first_save:
        raise Failure("the change was not saved on quitting")

    # Reopened, the rectangle is where it was left.
    again = s.start(saved)
    s.main_window(again)
    pause(1.0)
    s.settle()
    # The reopened view has its own zoom around the same page centre: compare the shape's
    # proportions and its place relative to its width.
    back_to_centre(s)
    pause(0.5)
    s.settle()
    reopened = red_box(look(s, "reopened"))

    page = on_canvas(s, *PAGE_CENTRE)

    def shape_of(box):
        w, h = box_size(box)
        cx, cy = box_centre(box)
        return (w / h, (cx - page[0]) / w, (cy - page[1]) / w)

    if any(abs(a - b) > 0.04 for a, b in zip(shape_of(reopened), shape_of(last))):
        raise Failure("reopened, the shape is at %s, left at %s" % (reopened, last))


@scenario
def text(s):
    """Place a text with the Text button, open its content dialog by a double click, undo it; placed
    again (its property panel shows) and saved, the document closed leaves no panel on the front
    page."""
    proc = s.start()
    s.pass_disclaimer(proc)
    s.main_window(proc)
    s.move(*spare(s))
    s.settle()
    front = s.grab("text-front-page")
    click_new(s)
    pause(1.0)
    s.move(*spare(s))
    s.settle()
    empty = s.grab("text-new-document")

    click_tool(s, "Text")
    pause(0.5)
    where = on_canvas(s, 450, 400)
    s.click(*where)
    pause(0.5)
    s.move(*spare(s))
    s.settle()
    placed = red_box(look(s, "text-placed"))
    w, h = box_size(placed)
    # "Hello", 5 mm high: a word wider than tall, starting about where the page was clicked.
    if not (w > 1.5 * h and h >= 8):
        raise Failure("the placed text is %s" % (placed,))
    if not (placed[0] - 30 <= where[0] <= placed[2] and placed[1] - 30 <= where[1] <= placed[3] + 30):
        raise Failure("the text %s is not where the page was clicked" % (placed,))

    # A double click on it opens the text content dialog; Escape leaves the text as it was.
    cx, cy = box_centre(placed)
    s.move(cx, cy)
    pause(0.1)
    s.xdo("click", "--repeat", 2, "--delay", 80, 1)
    wait_for("the text content dialog",
                      lambda: s.xdo("search", "--onlyvisible", "--name", "修改文字|Modify text", check=False))
    s.settle()
    s.expect_look("text-dialog", s.grab("text-dialog"), s.active_window())
    s.key("Escape")
    wait_for("the dialog to close",
             lambda: not s.xdo("search", "--onlyvisible", "--name", "修改文字|Modify text", check=False))
    s.move(*spare(s))
    s.settle()
    expect_box("after the dialog", red_box(s.grab("text-after-dialog")), placed)

    # Undo takes the text away again.
    s.key("ctrl+z")
    s.settle()
    _, changed = diff_box(empty, s.grab("text-undone"), CANVAS)
    if changed > 50:
        raise Failure("after undo %d pixels of the canvas still differ" % changed)

    # Placed again and saved, the text is selected and its property panel shows; the document
    # closed by its tab's close button (nothing to ask) leaves the front page with no panel over it.
    click_tool(s, "Text")
    pause(0.5)
    s.move(*spare(s))
    s.settle()
    before = s.grab()
    s.click(*where)
    s.move(*spare(s))
    wait_shown(s, "the text's property panel", before, PROPERTY_PANEL_AREA, 2000)
    saved = s.path("docs", "text.orzr")
    s.key("ctrl+s")
    pause(1.5)
    s.settle()
    s.key("ctrl+a")
    s.xdo("type", "--delay", "20", saved)
    s.key("Return")
    wait_for("the saved file", lambda: os.path.exists(saved) and os.path.getsize(saved) > 0)
    s.move(*spare(s))
    s.settle()
    s.click_on("the document tab's close button", name="btn_docClose")
    s.move(*spare(s))
    pause(1.0)
    s.settle()
    # The right part of the page (the recent files list shows the saved document at its left; the
    # strip above keeps the text's last values, greyed).
    box, changed = diff_box(front, s.grab("text-front-page-again"), (600, 145, SCREEN_W - 600, 615))
    if changed > 20:
        raise Failure("the front page differs after the document was closed: %d pixels in %s" % (changed, box))


# The property panel at the right edge of the document area, beside the object list.
PROPERTY_PANEL_AREA = (780, 150, 195, 400)


def title_button(s, name):
    """A click on a button of the window's own title bar: btnWinMin, btnWinMax (restore)."""
    s.click_on("the title bar's " + name, name=name)


def start_maximised(s, *args):
    """A first start past the disclaimer (with the program's arguments), its window maximised and
    painted: process and window."""
    proc = s.start(*args)
    s.pass_disclaimer(proc)
    window, _ = s.main_window(proc)
    wait_for("the maximised window", lambda: s.geometry(window) == (0, 0, SCREEN_W, SCREEN_H), timeout=10)
    s.settle()
    return proc, window


def start_again(s, first, env=None):
    """Another start while `first` runs: it ends with 0 and `first` hears its knock."""
    log = s.path("program-%d.log" % s.procs.index(first))
    knocks = open(log).read().count("emit signalRunAgain")
    again = s.start(env=env)
    try:
        code = again.wait(30)
    except subprocess.TimeoutExpired:
        raise Failure("the start while one runs did not end")
    if code != 0:
        raise Failure("the start while one runs ended with %d" % code)
    wait_for("the running copy to hear the knock", lambda: open(log).read().count("emit signalRunAgain") > knocks)
    return again


@scenario
def second_start(s):
    """A second start while the first window is maximised leaves it maximised and in front, also
    from another cache folder: the lock lives in the data folder."""
    first, window = start_maximised(s)
    before = s.grab("first-maximised")
    s.expect_look("first-maximised", before)
    os.makedirs(s.path("home/.cache2"), exist_ok=True)
    # The first one hears of it, raises its window, and keeps it maximised.
    second = start_again(s, first, env={"XDG_CACHE_HOME": s.path("home/.cache2")})
    log = open(s.path("program-%d.log" % s.procs.index(second))).read()
    if "already running" not in log:
        raise Failure("the second start did not find the first: " + log[-500:])
    pause(1.0)
    s.settle()
    after = s.grab("after-second-start")
    geometry = s.geometry(window)
    if geometry != (0, 0, SCREEN_W, SCREEN_H):
        raise Failure("the window is no longer maximised: %s" % (geometry,))
    if s.xdo("getactivewindow", check=False) != str(window):
        raise Failure("the first window is not the active one")
    box, changed = diff_box(before, after, (0, 0, SCREEN_W, SCREEN_H))
    if changed > SCREEN_W * SCREEN_H // 20:
        raise Failure("the screen changed over %d pixels (%s)" % (changed, box))
    if first.poll() is not None:
        raise Failure("the first instance ended")

    # Minimised with its title bar's button, the window comes back from a further start: shown,
    # no longer iconic, and maximised or not as it was.
    def minimise_and_start_again(label):
        title_button(s, "btnWinMin")
        wait_for("the window to be iconic", lambda: window not in s.windows(first), timeout=10)
        s.settle()
        s.grab(label + "-minimised")
        start_again(s, first)
        wait_for("the minimised window to show again", lambda: window in s.windows(first), timeout=10)
        # It stays shown: nothing minimises it again once it is back.
        pause(1.0)
        s.settle()
        if window not in s.windows(first):
            raise Failure("%s: the window went back to the task bar" % label)
        if s.xdo("getactivewindow", check=False) != str(window):
            raise Failure("%s: the restored window is not the active one" % label)
        return s.geometry(window), s.grab(label + "-restored")

    geometry, restored = minimise_and_start_again("maximised")
    if geometry != (0, 0, SCREEN_W, SCREEN_H):
        raise Failure("the window came back as %s, not maximised" % (geometry,))
    box, changed = diff_box(before, restored, (0, 0, SCREEN_W, SCREEN_H))
    if changed > SCREEN_W * SCREEN_H // 20:
        raise Failure("restored, the screen differs over %d pixels (%s)" % (changed, box))

    # The title bar's restore button makes it a normal window; that one comes back normal.
    title_button(s, "btnWinMax")
    normal = wait_for("a normal window", lambda: (lambda g: g if g and g != (0, 0, SCREEN_W, SCREEN_H) else None)(
        s.geometry(window)), timeout=10)
    s.settle()
    s.grab("normal")
    geometry, _ = minimise_and_start_again("normal")
    if geometry != normal:
        raise Failure("the normal window came back as %s, was %s" % (geometry, normal))


# The texts of the rows of the edit strip's main menu and of its Advanced submenu (each opens beside
# its row when that row is pressed), by language.
MENU_ROWS = {
    "en": {"language": "Language", "advanced": "Advanced", "pens": "Material Parameters"},
    "zh": {"language": "语言", "advanced": "高级", "pens": "材质参数"},
}
# Where the main menu and a submenu beside it show.
MAIN_MENU_AREA = (5, 115, 165, 200)
SUBMENU_AREA = (185, 0, SCREEN_W - 185, 460)


def open_main_menu(s):
    s.click_on("the main menu button", name="tbtnFile")


def menu_row(s, text):
    """The rectangle of the shown menu row with that text."""
    return s.find("the menu row %r" % text, cls="QLabel", text=text, window="")


def wait_shown(s, what, before, area, pixels=300):
    """Waits until `area` differs from the picture `before` over `pixels` pixels and holds still;
    returns the picture and the box of the change."""
    wait_for(what, lambda: diff_box(before, s.grab(), area)[1] > pixels, timeout=10)
    s.settle(0.15)
    now = s.grab()
    box, n = diff_box(before, now, area)
    if n <= pixels:
        raise Failure(what + " went away again")
    return now, box


@scenario
def strip_pens_and_language(s):
    """The pen window and the language are reached with the mouse through the edit strip."""
    proc, window = start_maximised(s)
    before = s.grab("start")

    def open_menu():
        open_main_menu(s)
        menu, _ = wait_shown(s, "the main menu", before, MAIN_MENU_AREA, 500)
        # Only the menu: no submenu opened by itself beside it.
        if diff_box(before, menu, (185, 112, 300, 350))[1] > 50:
            raise Failure("a submenu opened with the main menu")
        return menu

    def open_pens(title, language):
        rows = MENU_ROWS[language]
        menu = open_menu()
        s.click(*rect_centre(menu_row(s, rows["advanced"])))
        wait_shown(s, "the Advanced submenu", menu, SUBMENU_AREA)
        s.expect_look("advanced-menu-" + language, s.grab("advanced-menu"), popup_area(s))
        s.click(*rect_centre(menu_row(s, rows["pens"])))
        found = wait_for("the pen window titled %r" % title,
                         lambda: s.xdo("search", "--onlyvisible", "--name", "^%s$" % title, check=False),
                         timeout=10)
        s.settle()
        s.expect_look("pen-window-" + language, s.grab("pen-window"), s.active_window())
        s.key("Escape")
        wait_for("the pen window to close",
                 lambda: not s.xdo("search", "--onlyvisible", "--name", "^%s$" % title, check=False), timeout=10)
        # Back to the window as it was, menus closed.
        wait_for("the window without menus", lambda: diff_box(before, s.grab(), MAIN_MENU_AREA)[1] < 50, timeout=10)
        return found

    open_pens("Material parameter settings", "en")

    # Chinese through the Language submenu: the windows speak it.
    menu = open_menu()
    s.expect_look("main-menu", s.grab("main-menu"), popup_area(s))
    before = choose_chinese(s, before, menu)
    open_pens("材质参数设置", "zh")


def choose_chinese(s, before, menu):
    """With the main menu open over the English window `before`: Chinese chosen in the Language
    submenu, the window repainted in it; returns its picture."""
    language = menu_row(s, MENU_ROWS["en"]["language"])
    s.click(*rect_centre(language))
    # The submenu opens beside its row: press its first row ("Chinese").
    _, box = wait_shown(s, "the language submenu", menu, SUBMENU_AREA)
    s.grab("language-menu")
    row = rect_centre(language)[1]
    if not box[1] - 10 <= row <= box[3]:
        raise Failure("the language submenu %s is not beside its row at y %d" % (box, row))
    s.click(box[0] + 50, box[1] + 20)
    # The home tab's buttons change their words when the language has been applied.
    wait_for("the window to change its language",
             lambda: diff_box(before, s.grab(), (0, 150, 70, 80))[1] > 20, timeout=10)
    # Off the strip, so that no button shows the pointer over it.
    s.move(600, 500)
    s.settle()
    return s.grab("chinese")


# Where the align button's pop-up shows.
ALIGN_POPUP_AREA = (300, 105, 290, 260)


def open_new_document(s):
    """Starts the program, passes the disclaimer and opens a new document; returns the process."""
    proc = s.start()
    s.pass_disclaimer(proc)
    s.main_window(proc)
    s.settle()
    home = s.grab()
    click_new(s)
    s.move(*spare(s))
    wait_for("the new document", lambda: diff_box(home, s.grab(), CANVAS)[1] > 1000, timeout=10)
    s.settle()
    return proc


@scenario
def strip_align(s):
    """Two rectangles selected, the strip's align pop-up opened and its Left align pressed."""
    open_new_document(s)
    for start, end in (((400, 330), (560, 420)), ((470, 460), (700, 540))):
        draw_rectangle(s, start, end)
        s.move(*spare(s))
        s.settle()
    drawn = red_box(s.grab("align-drawn"))
    if not (280 <= drawn[2] - drawn[0] <= 320):
        raise Failure("the two rectangles span %s" % (drawn,))

    s.key("ctrl+a")
    s.settle()
    selected = s.grab("align-selected")
    align = s.find("the align button", name="tbtnAlign")
    s.click(*rect_centre(align))
    popup, box = wait_shown(s, "the align pop-up", selected, ALIGN_POPUP_AREA, 500)
    s.expect_look("align-popup", s.grab("align-popup"), popup_area(s))
    # Centred below the button, with six rows.
    if not (box[0] < rect_centre(align)[0] < box[2] and box[3] - box[1] > 140):
        raise Failure("the align pop-up is at %s" % (box,))

    # The first row is Left align: the wider rectangle's left edge moves to the other's.
    s.click(box[0] + 60, box[1] + 24)
    s.move(*spare(s))
    wait_for("the pop-up to close", lambda: diff_box(selected, s.grab(), ALIGN_POPUP_AREA)[1] < 500, timeout=10)
    s.settle()
    aligned = red_box(look(s, "align-left"))
    if abs(aligned[0] - drawn[0]) > 3 or not (60 <= drawn[2] - aligned[2] <= 80):
        raise Failure("after Left align the rectangles span %s, drawn %s" % (aligned, drawn))



def write_document(path, shapes):
    """A document of rectangles and ellipses, each (kind, x, y, w, h, pen), in the document format."""
    records = []
    for i, (kind, x, y, w, h, pen) in enumerate(shapes):
        record = {"type": 5 if kind == "rect" else 3, "id": "{00000000-0000-4000-8000-%012d}" % i,
                  "name": "%s%d" % (kind, i), "pen": pen, "matrix": [1.0, 0.0, 0.0, 1.0, float(x), float(y)],
                  "user": {}}
        if kind == "rect":
            record.update({"Width": float(w), "Height": float(h), "ArcRadius": [[0.0, 0.0]] * 4, "Clockwise": False})
        else:
            record.update({"Center": [0.0, 0.0], "Width": float(w), "Height": float(h), "StartAngle": 0.0,
                           "SweepAngle": 360.0, "Clockwise": True})
        records.append(record)
    with open(path, "w") as f:
        json.dump({"format": "quorix-document", "version": 1, "shapes": records}, f)


def write_picture(path, colour, shape):
    """A 64 x 64 picture on white: a filled square or a ring in the colour."""
    data = bytearray(b"\xff" * 64 * 64 * 3)
    for y in range(64):
        for x in range(64):
            d = ((x - 32) ** 2 + (y - 32) ** 2) ** 0.5
            inside = (12 <= x < 52 and 12 <= y < 52) if shape == "square" else (14 <= d <= 24)
            if inside:
                i = (y * 64 + x) * 3
                data[i:i + 3] = bytes(colour)
    Image(64, 64, data).save_png(path)


def dark_pixels(image, region):
    x0, y0, w, h = region
    return sum(1 for y in range(y0, y0 + h, 2) for x in range(x0, x0 + w, 2) if max(image.pixel(x, y)) < 90)


@scenario
def home_and_material(s):
    """The home tab shows the recent documents as black thumbnails; the Gallery tool opens the
    material panel with the pictures of the storage folder."""
    docs = s.path("docs")
    materials = s.path("materials")
    os.makedirs(materials, exist_ok=True)
    recent = []
    drawings = [
        ("gear.orzr", [("rect", -20, -10, 40, 20, 1), ("ellipse", 0, 0, 12, 12, 2)]),
        ("badge.orzr", [("ellipse", 0, 0, 40, 40, 3), ("ellipse", 0, 0, 20, 20, 5)]),
        ("plate.orzr", [("rect", -30, -30, 60, 60, 7), ("rect", -10, -25, 20, 50, 4)]),
    ]
    for name, shapes in drawings:
        write_document(os.path.join(docs, name), shapes)
        recent.append(os.path.join(docs, name))
    write_picture(os.path.join(materials, "red-square.png"), (200, 30, 30), "square")
    write_picture(os.path.join(materials, "blue-ring.png"), (30, 60, 200), "ring")
    write_picture(os.path.join(materials, "green-square.png"), (30, 150, 60), "square")
    with open(s.path("data", "config", "uiparam.cfg"), "w") as f:
        json.dump({"historyDocuments": recent, "storeLocation": materials}, f)

    proc, window = start_maximised(s)
    pause(1.0)
    s.settle()
    home = s.grab("home-recent-documents")
    s.expect_look("home-recent-documents", home)
    # The thumbnails are drawn in black whatever the pens' colours: dark strokes right of the
    # buttons, and nothing red or blue there.
    area = (150, 120, SCREEN_W - 160, SCREEN_H - 200)
    if dark_pixels(home, area) < 40:
        raise Failure("no thumbnails on the home tab")
    coloured = sum(1 for y in range(area[1], area[1] + area[3], 2) for x in range(area[0], area[0] + area[2], 2)
                   if (lambda p: max(p) - min(p) > 80)(home.pixel(x, y)))
    if coloured > 200:
        raise Failure("%d coloured pixels among the thumbnails" % coloured)

    click_new(s)
    pause(1.0)
    s.settle()
    before = s.grab("new-document")
    click_tool(s, "Gallery")
    pause(1.0)
    s.settle()
    panel = s.grab("material-panel")
    s.expect_look("material-panel", panel)
    box, changed = diff_box(before, panel, (70, 100, 500, SCREEN_H - 100))
    if changed < 500:
        raise Failure("the material panel did not open")
    reds = sum(1 for y in range(box[1], box[3], 2) for x in range(box[0], box[2], 2)
               if (lambda p: p[0] > 150 and p[1] < 80 and p[2] < 80)(panel.pixel(x, y)))
    if reds < 20:
        raise Failure("the red picture is not in the material panel (%s)" % (box,))



def save_and_read(s, doc):
    """Ctrl+S on the open document, which has a file: the file's content once it changed."""
    before = open(doc, "rb").read()
    s.key("ctrl+s")
    wait_for("the saved file", lambda: open(doc, "rb").read() != before)
    return json.load(open(doc))


def write_polyline_document(path, points):
    """A document holding one open polyline through the points (mm), pen 0."""
    record = {"type": 4, "id": "{00000000-0000-4000-8000-000000000001}", "name": "line", "pen": 0,
              "matrix": [1.0, 0.0, 0.0, 1.0, 0.0, 0.0], "user": {},
              "Paths": [{"kind": 1, "points": [[float(x), float(y)] for x, y in points]}], "Closed": False}
    with open(path, "w") as f:
        json.dump({"format": "quorix-document", "version": 1, "shapes": [record]}, f)


def is_outline(p):
    """A pixel of a shape's outline or its node handles: a strong colour (red light, the blue of
    node editing, their blend) on the canvas's grey and white."""
    return max(p) - min(p) > 60


def outline_pixels(image, region):
    x0, y0, w, h = region
    return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w) if is_outline(image.pixel(x, y)))


def outline_box(image, region):
    box = pixel_box(image, region, is_outline)
    if box is None:
        raise Failure("no outline in %s" % (region,))
    return box


def open_in_node_tool(s, doc):
    """Starts the program on the document, centres its page and takes the node tool (whose tool
    bar opens beside the draw bar and moves the canvas)."""
    start_maximised(s, doc)
    pause(1.0)
    back_to_centre(s)
    pause(0.5)
    s.settle()
    s.grab("opened")
    click_tool(s, "Node edit")
    pause(0.7)
    s.move(*spare(s))
    s.settle()


@scenario
def node_edit(s):
    """In the node tool: a double click on a line adds a node where it lands, the node drags alone,
    Delete removes it and leaves no trace on the canvas, and the saved file holds the two nodes."""
    doc = s.path("docs", "line.orzr")
    # Above the x axis, whose dashed line would hide it.
    write_polyline_document(doc, [(-20, 10), (20, 10)])
    open_in_node_tool(s, doc)
    # A click on the line picks it for node editing.
    line = red_box(s.grab("node-tool"))
    if line[2] - line[0] < 60 or line[3] - line[1] > 3:
        raise Failure("the line is drawn at %s" % (line,))
    y = (line[1] + line[3]) // 2
    # Around the line: room for the drag upwards, none of the rulers.
    area = (line[0] - 20, y - 70, line[2] - line[0] + 41, 90)
    s.click(line[0] + (line[2] - line[0]) * 3 // 4, y)
    pause(0.7)
    s.move(*spare(s))
    s.settle()
    editing = s.grab("line-picked")

    # A double click at 30 % of the line adds a node there.
    x = line[0] + (line[2] - line[0]) * 3 // 10
    s.move(x, y)
    pause(0.2)
    s.xdo("click", "--repeat", "2", "--delay", "60", 1)
    pause(0.7)
    s.settle()
    added = look(s, "node-added")
    box, n = diff_box(editing, added, (x - 12, y - 12, 25, 25))
    if box is None or n < 8 or abs(box_centre(box)[0] - x) > 2:
        raise Failure("no node handle drawn at the double click (%s, %d pixels)" % (box, n))

    # The pointer stays on the new node: a drag moves it alone, both ends stay.
    s.drag((x, y), (x, y - 40))
    s.move(*spare(s))
    s.settle()
    bent = look(s, "node-dragged")
    # The handles of the ends and of the current node stand a few pixels beyond the outline.
    shape = outline_box(bent, area)
    if not near_box(shape, (line[0], y - 40, line[2], line[3]), tol=5):
        raise Failure("after the drag the line spans %s, drawn at %s" % (shape, line))
    for end in (line[0] + 6, line[2] - 6):
        if outline_pixels(bent, (end - 2, y - 3, 5, 7)) == 0:
            raise Failure("the end of the line near x=%d moved with the dragged node" % end)

    # Delete removes the node: the straight line is back, with no trace of the bent one.
    s.key("Delete")
    pause(0.5)
    s.settle()
    removed = look(s, "node-removed")
    straight = outline_box(removed, area)
    if not near_box(straight, line, tol=5):
        raise Failure("after Delete the line spans %s, first drawn at %s" % (straight, line))
    ghost = outline_pixels(removed, (line[0], y - 45, line[2] - line[0], 38))
    if ghost:
        raise Failure("%d red pixels of the removed outline stay above the line" % ghost)

    # Saved, the file holds the line's two nodes, none doubled.
    saved = save_and_read(s, doc)
    lines = [r for r in saved["shapes"] if r.get("type") == 4]
    if len(lines) != 1:
        raise Failure("the saved file holds %d polylines" % len(lines))
    points = [p for path in lines[0]["Paths"] for p in path["points"]]
    if len(points) != 2 or any(abs(a - b) > 1e-6 for p, q in zip(points, [(-20, 10), (20, 10)]) for a, b in zip(p, q)):
        raise Failure("the saved line has the points %s" % (points,))


# The node tool bar beside the draw bar while the node tool is on shows its buttons' pictures; the
# tool tips name them.


@scenario
def node_toolbar(s):
    """The node tool bar acts on the segment clicked: Add puts a node where the segment was
    clicked, Convert to line straightens that segment; the saved file holds both edits."""
    doc = s.path("docs", "arch.orzr")
    record = {"type": 2, "id": "{00000000-0000-4000-8000-000000000002}", "name": "arch", "pen": 0,
              "matrix": [1.0, 0.0, 0.0, 1.0, 0.0, 0.0], "user": {}, "Closed": False,
              "BezierPaths": [{"segments": [{"degree": 3, "points": [[-20.0, 10.0], [-10.0, 30.0], [10.0, 30.0],
                                                                      [20.0, 10.0]]}],
                               "currentIndex": -1, "closed": False}]}
    with open(doc, "w") as f:
        json.dump({"format": "quorix-document", "version": 1, "shapes": [record]}, f)
    open_in_node_tool(s, doc)
    arch = red_box(s.grab("node-tool"))
    top = ((arch[0] + arch[2]) // 2, arch[1])
    area = (arch[0] - 20, arch[1] - 20, arch[2] - arch[0] + 41, arch[3] - arch[1] + 41)
    # The first click picks the shape, the second its segment, at the top of the arch.
    for _ in range(2):
        s.click(*top)
        pause(0.7)
    s.move(*spare(s))
    s.settle()
    picked = s.grab("segment-picked")

    s.click_on("the node tool bar's Add", cls="QToolButton", tip="Add")
    pause(0.7)
    s.move(*spare(s))
    s.settle()
    added = s.grab("added-by-tool-bar")

    def green(image):
        # A node handle's fill.
        return sum(1 for y in range(top[1] - 4, top[1] + 5) for x in range(top[0] - 4, top[0] + 5)
                   if (lambda p: p[1] > 150 and p[0] < 120 and p[2] < 120)(image.pixel(x, y)))
    if green(picked) or green(added) < 6:
        raise Failure("Add drew no node where the segment was clicked (%d green pixels)" % green(added))

    # The segment clicked is now the left half of the arch: Convert to line makes it the chord
    # from the left end to the new node.
    s.click_on("the node tool bar's Convert to line", cls="QToolButton", tip="Convert to line")
    pause(0.7)
    s.move(*spare(s))
    s.settle()
    straight = look(s, "converted-to-line")
    chord = ((arch[0] + top[0]) // 2, (arch[3] + top[1]) // 2)
    if outline_pixels(straight, (chord[0] - 2, chord[1] - 2, 5, 5)) == 0:
        raise Failure("no straight line from the left end to the new node (%s)" % (chord,))
    if outline_box(straight, area)[2] < arch[2] - 3:
        raise Failure("the right half of the arch is gone")

    saved = save_and_read(s, doc)
    curves = [r for r in saved["shapes"] if r.get("type") == 2]
    segments = [seg for path in curves[0]["BezierPaths"] for seg in path["segments"]] if len(curves) == 1 else []
    if [seg["degree"] for seg in segments] != [1, 3]:
        raise Failure("the saved curve has the segments %s" % (segments,))
    node = segments[0]["points"][-1]
    if abs(node[0]) > 0.5 or abs(node[1] - 25.0) > 0.5:
        raise Failure("the new node was saved at %s, the top of the arch is (0, 25)" % (node,))

def node_buttons_enabled(s, tips):
    """Whether each of the node tool bar's buttons with these tool tips is enabled, by tip."""
    rows = [r for r in s.widgets() if r["class"] == "QToolButton" and r["tip"] in tips and r["rect"][2] > 0]
    return {r["tip"]: r["enabled"] for r in rows}


@scenario
def node_delete_undo(s):
    """Node tool on a polyline, Delete with no node picked: the node tool bar greys out and its
    Reverse and Closed reach nothing. Undo shows the line as it was, and Closed then closes it in
    its own point order: the saved file holds the three points as written, closed."""
    doc = s.path("docs", "line.orzr")
    points = [(-20, 10), (0, 25), (20, 10)]
    write_polyline_document(doc, points)
    open_in_node_tool(s, doc)
    line = red_box(s.grab("node-tool"))
    area = (line[0] - 20, line[1] - 20, line[2] - line[0] + 41, line[3] - line[1] + 41)
    # A click on the line picks it for node editing, one away from it keeps it picked with no node.
    s.click(line[0] + 3, line[3] - 3)
    pause(0.7)
    s.click(line[2] + 60, line[3] + 60)
    pause(0.7)
    s.move(*spare(s))
    s.settle()
    picked = look(s, "line-picked")
    tips = ("Direction reverse", "Closed")
    offered = wait_for("the node tool bar to offer Reverse and Closed",
                       lambda: (lambda e: e if len(e) == 2 and all(e.values()) else None)(node_buttons_enabled(s, tips)))

    s.key("Delete")
    pause(0.7)
    s.move(*spare(s))
    s.settle()
    deleted = look(s, "line-deleted")
    if outline_pixels(deleted, area):
        raise Failure("the deleted line is still drawn")
    greyed = wait_for("the node tool bar to grey out",
                      lambda: (lambda e: e if len(e) == 2 and not any(e.values()) else None)(node_buttons_enabled(s, tips)))
    # Clicked while greyed, the buttons do nothing (and nothing shows).
    for tip in tips:
        s.click_on("the node tool bar's " + tip, cls="QToolButton", tip=tip)
        pause(0.5)
    s.move(*spare(s))
    s.settle()
    if outline_pixels(s.grab("greyed-clicked"), area):
        raise Failure("a greyed node button brought the deleted line back")

    # Undo: the line as it was, picked again, the tool bar on offer again.
    s.key("ctrl+z")
    pause(0.7)
    s.move(*spare(s))
    s.settle()
    back = look(s, "undone")
    if not near_box(outline_box(back, area), outline_box(picked, area), tol=3):
        raise Failure("after Undo the line spans %s, before the delete %s"
                      % (outline_box(back, area), outline_box(picked, area)))
    wait_for("the node tool bar to offer Closed again",
             lambda: node_buttons_enabled(s, ("Closed",)).get("Closed"))

    s.click_on("the node tool bar's Closed", cls="QToolButton", tip="Closed")
    pause(0.7)
    s.move(*spare(s))
    s.settle()
    closed = look(s, "closed")
    # The closing segment runs along the bottom, between the two ends.
    bottom = (line[0] + (line[2] - line[0]) // 2 - 2, line[3] - 3, 5, 6)
    if outline_pixels(closed, bottom) == 0:
        raise Failure("Closed after Undo drew no closing segment")

    saved = save_and_read(s, doc)
    lines = [r for r in saved["shapes"] if r.get("type") == 4]
    if len(lines) != 1 or not lines[0].get("Closed"):
        raise Failure("the saved file holds %s" % (lines,))
    got = [p for path in lines[0]["Paths"] for p in path["points"]]
    if len(got) != 3 or any(abs(a - b) > 1e-6 for p, q in zip(got, points) for a, b in zip(p, q)):
        raise Failure("the saved line has the points %s, written %s (its direction must not turn)" % (got, points))


SIM_STATE = ("data", "device", "5A-51-00-00-00-01", "state.json")


def window_named(s, proc, name):
    for w in s.windows(proc):
        if s.xdo("getwindowname", w, check=False) == name:
            return w
    return None


def parts_marked(s):
    """The part count the simulated controller keeps in its state file (0 before it wrote one)."""
    try:
        with open(s.path(*SIM_STATE)) as f:
            return json.load(f).get("partCount", 0)
    except (OSError, ValueError):
        return 0


def save_typed(s, typed):
    """Ctrl+S on an untitled document: the name typed into the save dialog, then Enter."""
    s.key("ctrl+s")
    wait_for("the save dialog", lambda: s.xdo("search", "--onlyvisible", "--name", "File Save", check=False),
             timeout=10)
    s.settle()
    s.grab("save-dialog")
    s.key("ctrl+a")
    s.xdo("type", "--delay", "20", typed)
    s.key("Return")
    wait_for("the save dialog to close",
             lambda: not s.xdo("search", "--onlyvisible", "--name", "File Save", check=False), timeout=10)


def start_new_document(s):
    """A first start, maximised, with a new document from the front page; the program's process."""
    proc, _ = start_maximised(s)
    click_new(s)
    pause(1.0)
    s.settle()
    return proc


def marked_jobs(s, proc):
    """Every run the simulated controller started, as the test launcher lists them on SIGUSR1 (any
    listing, also one asked for widgets): (mark vectors, hash of their ends) for each, oldest
    first."""
    log = s.path("program-%d.log" % s.procs.index(proc))
    read = lambda: open(log, encoding="utf-8", errors="replace").read()
    listed = read().count("test-texts:")
    proc.send_signal(signal.SIGUSR1)
    wait_for("the launcher's listing", lambda: read().count("test-texts:") > listed)
    jobs = []
    for line in read().splitlines():
        if line.startswith("test-job: "):
            marks, digest = line[len("test-job: "):].split()
            jobs.append((int(marks), digest))
    return jobs


@scenario
def serial_text(s):
    """A text gets a serial number through its property page; three marks count 1, 2, 3 on the
    simulated controller, and what the controller marks is each number, not the text typed before
    the number took its place; the saved file keeps the source and its count."""
    proc = start_new_document(s)
    click_tool(s, "Text")
    pause(0.5)
    s.click(*on_canvas(s, 450, 400))
    s.move(*spare(s))
    s.settle()
    placed = red_box(s.grab("serial-placed"))
    # The text as placed, marked once: what a job that lost the number would mark again.
    s.key("F2")
    wait_for("the placed text marked", lambda: parts_marked(s) >= 1, timeout=20)
    typed = wait_for("the placed text's job", lambda: marked_jobs(s, proc), timeout=10)
    if len(typed) != 1 or typed[0][0] == 0:
        raise Failure("marking the placed text ran %s" % typed)
    pause(1.1)  # the controller writes its state file at most once a second

    # "Enable variable text", then Add: the element dialog; Sequence (1 to 9999 by 1), Confirm.
    unticked = s.grab()
    # The text page of the property panel: "Enable variable text", and its Add button once ticked.
    # On the box itself: the page may be wider than the label, and a check box takes a click only
    # on its box and label.
    box = s.find("the Enable variable text box", name="check_variable")
    s.click(box[0] + 8, box[1] + box[3] // 2)
    add = s.find("the element list's Add button", name="btn_var_add")
    wait_shown(s, "the element list", unticked, add, 100)
    s.click(*rect_centre(add))
    wait_for("the element dialog", lambda: window_named(s, proc, "Variable elements"), timeout=10)
    s.settle()
    s.click_on("the Sequence type", cls="QRadioButton", text="Sequence", window="Variable elements")
    s.settle()
    s.expect_look("serial-sequence", s.grab("serial-sequence"), s.window_area("Variable elements"))
    s.click_on("the Confirm button", name="btn_ok", window="Variable elements")
    wait_for("the element dialog to close", lambda: not window_named(s, proc, "Variable elements"), timeout=10)
    s.move(*spare(s))
    s.settle()
    shown = red_box(s.grab("serial-first-number"))
    # "1" in place of "Hello": as tall, a fraction of the width.
    if not (box_size(shown)[0] < box_size(placed)[0] / 3 and abs(box_size(shown)[1] - box_size(placed)[1]) <= 3):
        raise Failure("the text shows %s, placed as %s: not a single digit" % (shown, placed))
    area = (placed[0] - 10, placed[1] - 10, placed[2] - placed[0] + 20, placed[3] - placed[1] + 20)

    # Three marks: each part the controller marks moves the text on to the next number.
    seen = [crop_image(s.grab(), area).data]
    for part in (1, 2, 3):
        s.key("F2")
        wait_for("part %d on the controller" % part, lambda: parts_marked(s) >= part + 1, timeout=20)
        wait_for("the next number on the canvas", lambda: crop_image(s.grab(), area).data != seen[-1], timeout=10)
        s.move(*spare(s))
        s.settle()
        now = look(s, "serial-after-mark-%d" % part)
        if crop_image(now, area).data in seen:
            raise Failure("after mark %d the text shows a number it showed before" % part)
        seen.append(crop_image(now, area).data)
        # The controller writes its state file at most once a second.
        pause(1.1)
    if parts_marked(s) != 4:
        raise Failure("the controller marked %d parts" % parts_marked(s))
    # Each run marked its own number: a single digit (fewer marks than the placed text), a
    # different one every part.
    numbers = marked_jobs(s, proc)[1:]
    if len(numbers) != 3 or len(set(numbers)) != 3 or any(j[0] == 0 or j[0] >= typed[0][0] for j in numbers):
        raise Failure("the three runs marked %s; the placed text %s" % (numbers, typed[0]))

    saved = s.path("docs", "serial.orzr")
    save_typed(s, saved)
    wait_for("the saved file", lambda: os.path.exists(saved) and os.path.getsize(saved) > 0)
    with open(saved) as f:
        document = json.load(f)
    sources = document.get("dataSources", [])
    shapes = document.get("shapes", [])
    if len(sources) != 1 or len(shapes) != 1 or not shapes[0].get("EnableDataSource"):
        raise Failure("the file holds %d sources and %d shapes: %s" % (len(sources), len(shapes),
                                                                       json.dumps(document)[:600]))
    current = sources[0].get("param", {}).get("currentIndex")
    if current != 4:
        raise Failure("the saved serial number stands at %s after three marks, not 4" % current)


def marked_parts(s, proc):
    """Every part the simulated controller marked, as the test launcher lists them on SIGUSR1 (any
    listing, also one asked for widgets): (mark vectors, hash of their ends, the values of the
    part's sources) for each, oldest first."""
    log = s.path("program-%d.log" % s.procs.index(proc))
    read = lambda: open(log, encoding="utf-8", errors="replace").read()
    listed = read().count("test-texts:")
    proc.send_signal(signal.SIGUSR1)
    wait_for("the launcher's listing", lambda: read().count("test-texts:") > listed)
    parts = []
    for line in read().splitlines():
        if line.startswith("test-part: "):
            marks, digest, *values = line[len("test-part: "):].split(" ", 2)
            parts.append((int(marks), digest, values[0].split("|") if values and values[0] else []))
    return parts


def press_start_input(s, proc):
    """The controller's start input pressed and let go, as a foot switch does (the launcher's
    SIGUSR2)."""
    log = s.path("program-%d.log" % s.procs.index(proc))
    read = lambda: open(log, encoding="utf-8", errors="replace").read()
    pressed = read().count("test-start-input:")
    proc.send_signal(signal.SIGUSR2)
    wait_for("the start input pressed", lambda: read().count("test-start-input:") > pressed)
    if "test-start-input: none" in read():
        raise Failure("no start input is wired")


# A QR code of 30 mm at the page's centre fed by a serial number: "SN", five digits, from 8.
SERIAL_SOURCE = {"id": "{5d881f91-66ef-4aa2-acce-e3e391e4a239}", "type": 2, "name": "",
                 "param": {"startIndex": 8, "endIndex": 99999, "increment": 1, "markCount": 1, "currentIndex": 8,
                           "markIndex": 0, "digits": 5, "padChar": "0", "prefix": "SN", "suffix": "", "loop": False,
                           "leadZero": True, "filterEnabled": False, "filterList": [], "radix": 2,
                           "customDigits": "", "resetList": [], "lastMarkTime": 0}}
SERIAL_CODE = {"type": 9, "id": "{1364d415-3b25-41a7-94b4-71259543d102}", "name": "code", "pen": 0,
               "matrix": [1.0, 0.0, 0.0, 1.0, 0.0, 0.0], "user": {}, "dataSources": [SERIAL_SOURCE["id"]],
               "Content": "x", "EnableDataSource": True, "CodeType": 58, "Height": 30.0, "ModuleWidth": 1.0,
               "Reverse": False, "Mode": 8, "Ratio": 100, "CodePage": 65001}


def safe_marking_settings(s, parts):
    """Safe marking on in a copy of the edition's settings, input 3 (active high) as the start
    input of the "default" laser set and `parts` parts a run, written by a first start."""
    # The edition's settings with safe marking on, in a copy of the program's own data.
    defaults = s.path("default-data")
    shutil.copytree(os.path.join(s.bin_dir, "data"), defaults)
    oem = os.path.join(defaults, "res", "ui", "OEM", "oem.ini")
    with open(oem, encoding="utf-8") as f:
        text = f.read()
    if "SafeMark=0" not in text:
        raise Failure("the edition's settings have no SafeMark=0 line")
    with open(oem, "w", encoding="utf-8") as f:
        f.write(text.replace("SafeMark=0", "SafeMark=1"))
    s.env["QUORIX_DEFAULT_DATA_DIR"] = defaults

    # A first start writes the parameter files; with it ended, input 3 (active high) starts
    # marking and a run makes `parts` parts.
    proc, _ = start_maximised(s)
    quit_program(s, proc)
    params = s.path("data", "config", "lcsparam.cfg")
    with open(params) as f:
        p = json.load(f)
    for laser_set in p["laserSets"]:
        if laser_set.get("name") == "default":
            laser_set["ExIo"]["startMarkGpi"] = {"bEnable": True, "bLevel": True, "fliterTime": 0, "index": 3}
    p["markCtrl"]["count"] = parts
    with open(params, "w") as f:
        json.dump(p, f)


@scenario
def safe_mark_serial(s):
    """Safe marking with the start input wired (input 3) and three parts a run: Mark shows the
    press-switch hint and marks nothing; the start input then marks the QR code's serial number
    part by part, SN00008, SN00009, SN00010, and the canvas and the saved document go on to the
    next number; a second Mark and press go on with SN00011 to SN00013."""
    safe_marking_settings(s, 3)

    doc = s.path("docs", "serial.orzr")
    with open(doc, "w") as f:
        json.dump({"format": "quorix-document", "version": 1, "dataSources": [SERIAL_SOURCE],
                   "shapes": [SERIAL_CODE]}, f)
    proc = s.start(doc)
    window, _ = s.main_window(proc)
    wait_for("the maximised window", lambda: s.geometry(window) == (0, 0, SCREEN_W, SCREEN_H), timeout=10)
    drawn = lambda p: is_red(p) or max(p) < 90
    wait_for("the code on the canvas", lambda: pixel_box(s.grab(), CANVAS, drawn), timeout=30)
    s.move(*spare(s))
    s.settle()
    first = s.grab("serial-code")
    code_box = pixel_box(first, CANVAS, drawn)
    area = (code_box[0] - 5, code_box[1] - 5, code_box[2] - code_box[0] + 11, code_box[3] - code_box[1] + 11)
    shown = [crop_image(first, area).data]
    parts_before = shown_text(s, "edit_Part")
    counted = parts_marked(s)

    expected = ["SN%05d" % n for n in range(8, 14)]
    for run in (0, 1):
        s.key("F2")
        hint = s.find("the marking window's press-switch hint", timeout=60, name="label_tip")
        wait_for("the press-switch hint",
                 lambda: "press the switch" in shown_text(s, "label_tip") or None, timeout=10)
        s.grab("serial-press-switch-%d" % (run + 1))
        # Waiting for the switch marks nothing.
        pause(1.5)
        if parts_marked(s) != counted + 3 * run or len(marked_parts(s, proc)) != 3 * run:
            raise Failure("Mark marked before the start input was pressed")
        press_start_input(s, proc)
        wait_for("three parts on the controller", lambda: parts_marked(s) >= counted + 3 * (run + 1), timeout=30)
        wait_for("the marking window to close", lambda: not s.matching({"name": "label_tip"}), timeout=30)
        wait_for("the next number on the canvas", lambda: crop_image(s.grab(), area).data != shown[-1], timeout=10)
        s.move(*spare(s))
        s.settle()
        now = s.grab("serial-after-run-%d" % (run + 1))
        if crop_image(now, area).data in shown:
            raise Failure("after run %d the code shows what it showed before" % (run + 1))
        shown.append(crop_image(now, area).data)
        parts = marked_parts(s, proc)[3 * run:]
        values = [v[0] if v else "" for _, _, v in parts]
        if values != expected[3 * run:3 * run + 3]:
            raise Failure("run %d marked %s, not %s" % (run + 1, values, expected[3 * run:3 * run + 3]))
        if len(set(digest for _, digest, _ in parts)) != 3 or any(marks == 0 for marks, _, _ in parts):
            raise Failure("run %d marked the same code twice or nothing: %s" % (run + 1, parts))
        pause(1.1)  # the controller writes its state file at most once a second
    if parts_marked(s) != counted + 6:
        raise Failure("the controller marked %d parts, not 6" % (parts_marked(s) - counted))
    if shown_text(s, "edit_Part") == parts_before:
        raise Failure("the panel's part counter stayed at %s" % parts_before)

    # The document stands at the next number: saved, its source's count is 14.
    s.key("ctrl+s")
    wait_for("the saved count", lambda: (lambda d: d if d == 14 else None)(
        json.load(open(doc)).get("dataSources", [{}])[0].get("param", {}).get("currentIndex")), timeout=10)


@scenario
def safe_mark_given_up(s):
    """Safe marking with the start input wired (input 3): Mark shows the press-switch hint; given
    up there by its Stop or by Escape, the window closes, and the start input pressed afterwards
    marks nothing and the window says there is nothing to mark. A Mark whose window waits is
    still marked by the press."""
    safe_marking_settings(s, 1)
    doc = s.path("docs", "serial.orzr")
    with open(doc, "w") as f:
        json.dump({"format": "quorix-document", "version": 1, "dataSources": [SERIAL_SOURCE],
                   "shapes": [SERIAL_CODE]}, f)
    proc = s.start(doc)
    window, _ = s.main_window(proc)
    wait_for("the maximised window", lambda: s.geometry(window) == (0, 0, SCREEN_W, SCREEN_H), timeout=10)
    drawn = lambda p: is_red(p) or max(p) < 90
    wait_for("the code on the canvas", lambda: pixel_box(s.grab(), CANVAS, drawn), timeout=30)
    counted = parts_marked(s)

    def wait_for_the_switch(label):
        s.key("F2")
        s.find("the marking window's press-switch hint", timeout=60, name="label_tip")
        wait_for("the press-switch hint",
                 lambda: "press the switch" in shown_text(s, "label_tip") or None, timeout=10)
        s.grab(label)

    nothing = "No Mark is waiting for the switch: press Mark first."
    for way in ("Stop", "Escape"):
        wait_for_the_switch("given-up-%s-waiting" % way.lower())
        if way == "Stop":
            s.click_on("the marking window's Stop", name="btn_stop")
        else:
            s.key("Escape")
        wait_for("the marking window to close", lambda: not s.matching({"name": "label_tip"}), timeout=30)
        press_start_input(s, proc)
        s.find("the message that nothing waits for the switch", timeout=30, name="label_content", text=nothing)
        s.grab("given-up-%s-pressed" % way.lower())
        # The message comes of the press: the controller has answered it, and marked nothing.
        if marked_parts(s, proc) or parts_marked(s) != counted:
            raise Failure("the start input marked the Mark given up by %s" % way)
        answer_box(s, "btn_ok", "OK to the message")
        wait_for("the message to close", lambda: not s.matching({"name": "label_content"}), timeout=10)

    wait_for_the_switch("given-up-then-waiting")
    press_start_input(s, proc)
    wait_for("the part on the controller", lambda: len(marked_parts(s, proc)) == 1 or None, timeout=30)
    wait_for("the marking window to close", lambda: not s.matching({"name": "label_tip"}), timeout=30)
    values = [v[0] if v else "" for _, _, v in marked_parts(s, proc)]
    if values != ["SN00008"]:
        raise Failure("the waiting Mark marked %s, not SN00008" % values)
    s.grab("given-up-then-marked")


def grey_png(side):
    """A square grey PNG, `side` pixels, grey levels falling across it from 240 to 0 (never
    white: every pixel is a dot of a grey marking)."""
    row = b"\x00" + bytes(240 - x * 240 // side for x in range(side))

    def chunk(kind, body):
        c = struct.pack(">I", len(body)) + kind + body
        return c + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 0, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(row * side, 6)) + chunk(b"IEND", b""))


def write_picture_document(path, side, mm):
    """A document of one grey picture of side x side pixels, `mm` wide, about the page's centre,
    marked in grey pixel by pixel."""
    record = {"type": 11, "id": "{00000000-0000-4000-8000-000000000001}", "name": "picture", "pen": 0,
              "matrix": [1.0, 0.0, 0.0, 1.0, 0.0, 0.0], "user": {},
              "Image": base64.b64encode(grey_png(side)).decode(), "ImageDPIX": side * 25.4 / mm,
              "ImageDPIY": side * 25.4 / mm, "MarkMode": 1, "FixDPI": False}
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump({"format": "quorix-document", "version": 1, "shapes": [record]}, f)


@scenario
def cancel_slow_mark(s):
    """Mark (F2) of a large grey picture shows the wait box while its job is prepared; Cancel
    there starts nothing: no marking window, the controller marks no part, Parts and Total stay.
    The same Mark left alone then reaches the marking window (stopped at once)."""
    doc = s.path("docs", "picture.orzr")
    write_picture_document(doc, 2400, 80.0)
    # The build of its 5.8 million dots takes a fraction of a second: each of its 2,400 rows waits
    # 2 ms more, as long as a far larger picture's would take, so that there is time to press Cancel.
    s.env["QUORIX_TEST_SLOW_BUILD_US"] = "2000"
    proc, _ = start_maximised(s, doc)
    wait_for("the picture on the canvas", lambda: dark_pixels(s.grab(), CANVAS) > 1000, timeout=30)
    s.move(*spare(s))
    s.settle()
    s.grab("cancel-picture")
    parts, total = shown_text(s, "edit_Part"), shown_text(s, "edit_Count")
    counted = parts_marked(s)

    s.key("F2")
    cancel = s.find_placed("the wait box's Cancel", name="btn_cancel")
    waiting = shown_text(s, "label_hint")
    s.grab("cancel-wait-box")
    if "Preparing the marking data" not in waiting:
        raise Failure("the wait box says %r" % waiting)
    s.click(*rect_centre(cancel))
    s.grab("cancel-cancelling")
    wait_for("the wait box to close", lambda: not s.matching({"name": "btn_cancel"}), timeout=30)
    # A run would have opened its window and counted by now; the controller writes its state
    # file at most once a second.
    pause(3.0)
    s.settle()
    after = s.grab("cancel-after")
    if s.matching({"name": "btn_stop"}):
        raise Failure("a marking window opened after Cancel")
    if parts_marked(s) != counted:
        raise Failure("the controller marked %d parts after Cancel" % (parts_marked(s) - counted))
    if (shown_text(s, "edit_Part"), shown_text(s, "edit_Count")) != (parts, total):
        raise Failure("Parts/Total went from %s/%s to %s/%s" % (parts, total, shown_text(s, "edit_Part"),
                                                                 shown_text(s, "edit_Count")))
    if dark_pixels(after, CANVAS) < 1000:
        raise Failure("the picture left the canvas")

    # Without Cancel the same request marks: the wait box, then the marking window, stopped.
    s.key("F2")
    stop = s.find("the marking window's Stop", timeout=120, name="btn_stop")
    s.grab("cancel-then-marking")
    s.click(*rect_centre(stop))
    wait_for("the marking window to close", lambda: not s.matching({"name": "btn_stop"}), timeout=30)


# Where the caption of a thumbnail of the front page's recent documents is drawn, from the
# thumbnail's top-left corner.
RECENT_CAPTION = (1, 46, 60, 16)


def quit_program(s, proc):
    """Alt+F4, every question answered with its accent (Yes) button, until the program ends."""
    s.key("alt+F4")
    end = time.monotonic() + 30
    while proc.poll() is None:
        if time.monotonic() > end:
            raise Failure("the program did not end")
        pause(0.5)
        s.settle()
        yes = accent_button(s.grab())
        if yes is not None and proc.poll() is None:
            s.click(*box_centre(yes))
    if proc.returncode != 0:
        raise Failure("the program ended with %d" % proc.returncode)


@scenario
def save_without_suffix(s):
    """A drawing saved as "test1" (the suffix not typed) is written as test1.orzr and opens again
    from the front page's recent documents."""
    proc = start_new_document(s)
    draw_rectangle(s, (400, 330), (560, 450))
    s.move(*spare(s))
    s.settle()
    drawn = red_box(s.grab("suffix-drawn"))

    bare = s.path("docs", "test1")
    save_typed(s, bare)
    written = bare + ".orzr"
    wait_for("test1.orzr on disk", lambda: os.path.exists(written) and os.path.getsize(written) > 0)
    if os.path.exists(bare):
        raise Failure("the document was also written without its suffix")
    s.settle()
    s.grab("suffix-saved")

    # The program quit (its question answered Yes) and started again: the front page lists it.
    quit_program(s, proc)
    again = s.start()
    window, _ = s.main_window(again)
    wait_for("the maximised window", lambda: s.geometry(window) == (0, 0, SCREEN_W, SCREEN_H), timeout=10)
    s.move(*spare(s))
    pause(1.0)
    s.settle()
    home = s.grab("suffix-front-page")
    s.expect_look("suffix-front-page", home)
    recent = s.find("test1.orzr among the recent documents", name="lvwRecentFiles", text="test1.orzr")
    x0, y0, w, h = recent[0] + RECENT_CAPTION[0], recent[1] + RECENT_CAPTION[1], RECENT_CAPTION[2], RECENT_CAPTION[3]
    caption = sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w) if max(home.pixel(x, y)) < 160)
    if caption < 30:
        raise Failure("no test1.orzr among the front page's recent documents")
    s.move(*rect_centre(recent))
    pause(0.1)
    s.xdo("click", "--repeat", 2, "--delay", 80, 1)
    wait_for("the document to open", lambda: diff_box(home, s.grab(), CANVAS)[1] > 1000, timeout=10)
    s.move(*spare(s))
    s.settle()
    reopened = s.grab("suffix-reopened")
    if accent_button(reopened) is not None:
        raise Failure("a message box showed on opening test1.orzr")
    expect_box("reopened", red_box(reopened), drawn, tol=6)


# The draw tool bar's Vector button (file import, PDF files among them) on the maximised window,
# and the area where the left-hand asset panels slide in.
LEFT_PANEL_AREA = (70, 100, 500, SCREEN_H - 100)
# The PDF panel's list of pages, below its page count and above the status strip; the object
# list at the right.
PDF_PAGE_LIST = (95, 182, 270, 540)
OBJECT_LIST_AREA = (988, 142, 265, 530)


def write_pdf(path, pages, resources=b""):
    """A PDF of 300 x 200 pt pages, one for each content stream given, with the resources given."""
    out = bytearray(b"%PDF-1.4\n")
    offsets = []

    def obj(body):
        offsets.append(len(out))
        out.extend(b"%d 0 obj\n" % len(offsets) + body + b"\nendobj\n")

    kids = b"".join(b"%d 0 R " % (3 + 2 * i) for i in range(len(pages)))
    obj(b"<< /Type /Catalog /Pages 2 0 R >>")
    obj(b"<< /Type /Pages /Kids [" + kids + b"] /Count %d >>" % len(pages))
    extra = b" /Resources " + resources if resources else b""
    for i, content in enumerate(pages):
        obj(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200]%s /Contents %d 0 R >>" % (extra, 4 + 2 * i))
        obj(b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream")
    xref = len(out)
    out.extend(b"xref\n0 %d\n0000000000 65535 f \n" % (len(offsets) + 1))
    for o in offsets:
        out.extend(b"%010d 00000 n \n" % o)
    out.extend(b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(offsets) + 1, xref))
    with open(path, "wb") as f:
        f.write(out)


def solid_dark_box(image, region, run=15):
    """The box of the runs of at least `run` dark pixels of the rows in region (x, y, w, h): a
    filled shape, not the strokes of a caption. None when there is none."""
    x0, y0, w, h = region
    box = None
    for y in range(y0, y0 + h):
        start = None
        for x in range(x0, x0 + w + 1):
            dark = x < x0 + w and max(image.pixel(x, y)) < 60
            if dark and start is None:
                start = x
            elif not dark and start is not None:
                if x - start >= run:
                    box = (start, y, x - 1, y) if box is None else (
                        min(box[0], start), min(box[1], y), max(box[2], x - 1), max(box[3], y))
                start = None
    return box


def place_pdf_page(s, pdf, looks=("pdf-file-dialog", "pdf-panel", "pdf-placed")):
    """The one-page PDF chosen with the Vector tool on a new document: the PDF panel lists its page,
    a press on the page and a click on the canvas place it. The panel's picture, the page's
    thumbnail box in it, the canvas afterwards and the point clicked; the steps named in `looks`
    (the dialog, the panel, the placed page) are compared with the references."""
    open_new_document(s)
    empty = s.grab("pdf-new-document")

    def look_at_dialog():
        if "pdf-file-dialog" in looks:
            s.expect_look("pdf-file-dialog", s.grab("pdf-file-dialog"), s.active_window())

    choose_with_vector_tool(s, pdf, look_at_dialog)
    s.move(*spare(s))
    wait_for("the PDF panel", lambda: diff_box(empty, s.grab(), LEFT_PANEL_AREA)[1] > 2000, timeout=20)
    # The pointer has not moved since the dialog closed over it: a motion lets the window under it
    # set its own cursor (a stale resize cursor is dark enough to pass for the page's thumbnail).
    x, y = spare(s)
    s.move(x + 4, y)
    s.move(x, y)
    pause(0.5)
    s.settle()
    panel = s.grab("pdf-panel")
    if "pdf-panel" in looks:
        s.expect_look("pdf-panel", panel)
    # The page's thumbnail in the panel's list: its filled shapes.
    page = solid_dark_box(panel, PDF_PAGE_LIST)
    if page is None:
        raise Failure("no page in the PDF panel")

    # Press the page: it goes to the PDF tool; a click on the canvas places it there.
    s.click(*box_centre(page))
    pause(0.7)
    target = on_canvas(s, 700, 470)
    s.click(*target)
    pause(1.0)
    s.move(*spare(s))
    s.settle()
    return panel, page, look(s, "pdf-placed") if "pdf-placed" in looks else s.grab("pdf-placed"), target


@scenario
def pdf_page(s):
    """A one-page PDF chosen with the Vector tool: the PDF panel lists its page, a press on the
    page and a click on the canvas place it with the page's proportions, and the saved document
    holds it."""
    pdf = s.path("docs", "plate.pdf")
    # A 100 x 50 pt rectangle stretched twice along x by a matrix: 200 x 50, four times as wide as
    # high. The page reaches the canvas through the SVG reader's matrix transform.
    write_pdf(pdf, [b"q 2 0 0 1 10 10 cm 0 0 100 50 re f Q\n"])
    panel, page, placed_picture, target = place_pdf_page(s, pdf)
    # The thumbnail shows the black rectangle, four times as wide as high.
    w, h = box_size(page)
    if not (3.0 <= w / h <= 5.0):
        raise Failure("the page in the PDF panel is %s" % (page,))
    placed = red_box(placed_picture)
    w, h = box_size(placed)
    if not (3.6 <= w / h <= 4.4 and w >= 100):
        raise Failure("the placed page is %s" % (placed,))
    cx, cy = box_centre(placed)
    if abs(cx - target[0]) > 6 or abs(cy - target[1]) > 6:
        raise Failure("the page %s is not centred where the canvas was clicked %s" % (placed, target))
    # The object list shows a row for it.
    if diff_box(panel, placed_picture, OBJECT_LIST_AREA)[1] < 50:
        raise Failure("the object list shows no row for the placed page")

    # Saved, the document holds the page as one drawing.
    saved = s.path("docs", "page.orzr")
    save_by_dialog(s, saved, "pdf-save-dialog")
    pause(0.5)
    with open(saved) as f:
        shapes = json.load(f)["shapes"]
    if len(shapes) != 1:
        raise Failure("the saved document holds %d shapes" % len(shapes))


@scenario
def import_left_out(s):
    """An SVG drawing with a masked and a filtered square, chosen with the Vector tool: the drawing
    comes in, then one message box names what the import left out with how many; OK closes it and
    the drawing stays on the canvas."""
    svg = s.path("docs", "masked.svg")
    with open(svg, "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="40mm" height="20mm" viewBox="0 0 40 20">'
                '<defs><mask id="m"/><filter id="f"/></defs><rect width="15" height="20" mask="url(#m)"/>'
                '<rect x="25" width="15" height="20" filter="url(#f)"/></svg>')
    open_new_document(s)
    empty = s.grab("left-out-new-document")
    choose_with_vector_tool(s, svg)
    message = ("The drawing was imported, but this program does not draw everything in it as the file does. "
               "Left out or drawn plainer: mask (1), filter (1).")
    s.find("the message naming what was left out", text=message, timeout=20)
    s.settle()
    s.grab("left-out-message")
    # The drawing is in before the message is closed.
    if diff_box(empty, s.grab(), CANVAS)[1] < 500:
        raise Failure("the drawing is not on the canvas while the message shows")
    answer_box(s, "btn_ok", "OK to the message")
    wait_for("the message to close", lambda: not s.matching({"text": message}), timeout=10)
    if s.matching({"text": message}):
        raise Failure("the message shows twice")
    s.move(*spare(s))
    s.settle()
    if diff_box(empty, s.grab("left-out-placed"), CANVAS)[1] < 500:
        raise Failure("the drawing is not on the canvas")


@scenario
def pdf_picture(s):
    """A PDF page holding a picture (a grey checker drawn as an inline image inside a stroked
    frame), placed as in pdf_page: the canvas shows the picture's greys within the placed page, not
    its frame alone, as the group is drawn."""
    pdf = s.path("docs", "picture.pdf")
    cells = bytes([0, 96, 0, 96, 96, 0, 96, 0])
    write_pdf(pdf, [b"0 0 0 RG 2 w 10 10 280 180 re S q 200 0 0 100 50 50 cm BI /W 4 /H 2 /CS /G /BPC 8 ID "
                    + cells + b" EI Q\n"])
    _, _, placed_picture, _ = place_pdf_page(s, pdf, looks=())
    placed = red_box(placed_picture)
    if placed is None:
        raise Failure("no placed page on the canvas")
    x0, y0, x1, y1 = placed
    greys = 0
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            r, g, b = placed_picture.pixel(x, y)[:3]
            if max(r, g, b) < 150 and max(r, g, b) - min(r, g, b) < 12:
                greys += 1
    if greys < 0.2 * (x1 - x0 + 1) * (y1 - y0 + 1):
        raise Failure("the placed page %s shows %d grey pixels of its picture" % (placed, greys))


@scenario
def pdf_text(s):
    """A PDF page with text over a filled rule, placed as in pdf_page: the PDF panel's thumbnail
    shows the rule with the letters, and on the canvas the letters stand apart above the rule."""
    pdf = s.path("docs", "letters.pdf")
    # "PDF1" in the standard Helvetica, 48 pt, over a black rule 260 x 40 pt.
    font = b"<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>"
    write_pdf(pdf, [b"0 0 0 rg 20 20 260 40 re f BT /F1 48 Tf 40 80 Td (PDF1) Tj ET\n"], font)
    # The file dialog is pdf_page's.
    _, page, placed_picture, _ = place_pdf_page(s, pdf, looks=("pdf-panel", "pdf-placed"))
    # The thumbnail's filled shape is the rule, six and a half times as wide as high (a few pixels
    # high at the thumbnail's size, so its pixels are counted whole).
    w, h = box_size(page)
    if not (5.0 <= (w + 1) / (h + 1) <= 9.0):
        raise Failure("the rule in the PDF panel's thumbnail is %s" % (page,))
    placed = red_box(placed_picture)
    x0, y0, x1, y1 = placed
    # The letters stand above the rule: four runs of red columns apart from each other in the band
    # between the top of the drawing and the rule.
    band_bottom = y0 + (y1 - y0) * 2 // 5
    runs, inside = 0, False
    for x in range(x0, x1 + 1):
        red = any(is_red(placed_picture.pixel(x, y)) for y in range(y0, band_bottom))
        if red and not inside:
            runs += 1
        inside = red
    if runs != 4:
        raise Failure("the placed page %s shows %d letters above its rule, not 4" % (placed, runs))
    # The rule's outline: a red row across the whole drawing below the letters.
    rows = [y for y in range(band_bottom, y1 + 1)
            if sum(is_red(placed_picture.pixel(x, y)) for x in range(x0, x1 + 1)) >= 0.9 * (x1 - x0)]
    if not rows:
        raise Failure("the placed page %s shows no rule under its letters" % (placed,))


def rectangle_on_new_document(s, home, label=None):
    """A new document opened from the front page (its picture `home`) and a rectangle drawn on it,
    selected: the rectangle's box on the screen."""
    click_new(s)
    s.move(*spare(s))
    wait_for("the new document", lambda: diff_box(home, s.grab(), CANVAS)[1] > 1000, timeout=10)
    s.settle()
    draw_rectangle(s, (400, 330), (560, 450))
    s.settle()
    return red_box(s.grab(label))


def window_titled(s, title):
    out = s.xdo("search", "--onlyvisible", "--name", "^%s$" % title, check=False)
    return int(out.split()[0]) if out else None


def open_and_close(s, what, title, label, close="Escape"):
    """Waits for the window titled `title`, grabs it, and closes it with the key `close`."""
    window = wait_for(what, lambda: window_titled(s, title), timeout=10)
    s.settle()
    s.expect_look(label, s.grab(label), s.window_area(title))
    s.key(close)
    wait_for(what + " to close", lambda: not window_titled(s, title), timeout=10)
    return window


def choose_in_context_menu(s, drawn, downs, label=None):
    """The shape in the box `drawn` selected by a rubber band around it, the selection's context
    menu opened on its outline (compared as `label`) and its row `downs` rows down chosen."""
    s.drag((drawn[0] - 20, drawn[1] - 20), (drawn[2] + 20, drawn[3] + 20))
    s.settle()
    before = s.grab()
    s.click(drawn[0], (drawn[1] + drawn[3]) // 2, button=3)
    wait_shown(s, "the context menu", before, (0, 0, SCREEN_W, SCREEN_H), 500)
    if label:
        s.expect_look(label, s.grab(label), popup_area(s))
    for _ in range(downs):
        s.key("Down")
    s.key("Return")


@scenario
def reach_windows(s):
    """The windows with no other way in are reached through the menus: the transform window and
    the dashed-line dialog from the selection's context menu, the program settings from the main
    menu, the pen list's export and import from the pen window; the window at 659 px, 1280 x 800
    and maximised is grabbed."""
    proc, window = start_maximised(s)
    home = s.grab("maximised-home")
    drawn = rectangle_on_new_document(s, home, "reach-drawn")
    s.grab("maximised")

    # The selection's context menu: Center, then Transform..., then the dashed line.
    # The transform window is a tool window that stays open beside the canvas: the window
    # manager's close key shuts it.
    for downs, what, title, label, close in (
            (4, "the transform window", "Transform", "transform", "alt+F4"),
            (5, "the dashed-line dialog", "Convert to dashed line", "dashed-line", "Escape")):
        choose_in_context_menu(s, drawn, downs, label + "-menu")
        open_and_close(s, what, title, label, close)
        s.move(*spare(s))
        s.settle()

    # The main menu's System settings.
    open_main_menu(s)
    before = s.grab()
    menu, _ = wait_shown(s, "the main menu", home, MAIN_MENU_AREA, 500)
    s.grab("main-menu")
    s.click(*rect_centre(menu_row(s, "System settings")))
    open_and_close(s, "the settings", "System settings", "settings")

    # The pen window's Export and Import.
    open_main_menu(s)
    menu, _ = wait_shown(s, "the main menu", home, MAIN_MENU_AREA, 500)
    s.click(*rect_centre(menu_row(s, MENU_ROWS["en"]["advanced"])))
    wait_shown(s, "the Advanced submenu", menu, SUBMENU_AREA)
    s.click(*rect_centre(menu_row(s, MENU_ROWS["en"]["pens"])))
    wait_for("the pen window", lambda: window_titled(s, "Material parameter settings"), timeout=10)
    s.settle()
    s.expect_look("pen-window", s.grab("pen-window"), s.window_area("Material parameter settings"))
    s.click_on("the pen window's Export", name="pushButton_export")
    open_and_close(s, "the export file dialog", "Save File", "pen-export")
    s.click_on("the pen window's Import", name="pushButton_import")
    open_and_close(s, "the import file dialog", "Open File", "pen-import")
    s.key("Escape")
    wait_for("the pen window to close", lambda: not window_titled(s, "Material parameter settings"), timeout=10)

    # The window restored by its title button, then sized by the window manager.
    title_button(s, "btnWinMax")
    wait_for("the restored window", lambda: (s.geometry(window) or (0, 0, SCREEN_W, SCREEN_H))[2:] != (SCREEN_W, SCREEN_H),
             timeout=10)
    s.settle()
    s.grab("restored")
    for width, height, label in ((659, 700, "width-659"), (1280, 800, "size-1280x800")):
        s.xdo("windowsize", window, width, height)
        wait_for("the window at %d px" % width, lambda: (s.geometry(window) or (0, 0, 0, 0))[2] == width, timeout=10)
        s.settle()
        s.expect_look(label, s.grab(label))


def answer_box(s, button, what):
    """A click on the message box's button by its name: btn_yes, btn_no, btn_cancle, btn_ok."""
    s.click_on(what, name=button)
    pause(0.5)


def stacking(s):
    """The program's and the window manager's windows from the bottom up, as the manager stacks them."""
    out = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], env=s.env, capture_output=True,
                         text=True, timeout=10).stdout
    return [int(w, 16) for w in out.split("#", 1)[-1].replace(",", " ").split()] if "#" in out else []


def choose_language(s, language):
    """With a document open: "zh" or "en" chosen in the main menu's Language submenu by its row's
    text; waits for the window to speak it."""
    before = s.grab()
    open_main_menu(s)
    wait_shown(s, "the main menu", before, MAIN_MENU_AREA, 500)
    s.click(*rect_centre(menu_row(s, MENU_ROWS["zh" if language == "en" else "en"]["language"])))
    s.click(*rect_centre(menu_row(s, "Chinese" if language == "zh" else "English")))
    # The draw tool bar's words change when the language has been applied.
    wait_for("the window to change its language", lambda: diff_box(before, s.grab(), (0, 120, 80, 100))[1] > 20,
             timeout=10)


@scenario
def transform_window(s):
    """The transform window opened from the selection's context menu stays above the main window
    when that is clicked, follows a language change, and ends with the program: closing the main
    window (Yes to quitting, No to saving) ends the process."""
    proc, window = start_maximised(s)
    home = s.grab("home")
    drawn = rectangle_on_new_document(s, home, "drawn")
    choose_in_context_menu(s, drawn, 4)
    tool = wait_for("the transform window", lambda: window_titled(s, "Transform"), timeout=10)
    s.settle()
    area = s.window_area("Transform")
    opened = s.grab("transform")
    s.expect_look("transform", opened, area)

    # The main window taken to the front by a click on its status strip: the transform window stays
    # above it, as it shows.
    s.click_on("the status strip", cls="StatusDock")
    pause(0.5)
    s.settle()
    order = stacking(s)
    if tool not in order or window not in order or order.index(tool) < order.index(window):
        raise Failure("the transform window is below the main window: %s" % order)
    # Below its title bar only a field's focus may change; the main window over it would change most.
    client = (area[0], area[1] + 30, area[2], area[3] - 30)
    _, changed = diff_box(opened, s.grab("transform-after-click"), client)
    if changed > client[2] * client[3] // 20:
        raise Failure("the transform window is covered after a click on the main window (%d pixels)" % changed)

    # Chinese chosen in the main menu: the open transform window speaks it.
    choose_language(s, "zh")
    wait_for("the transform window in Chinese", lambda: window_titled(s, "变换"), timeout=10)
    s.settle()
    s.expect_look("transform-zh", s.grab("transform-zh"), s.window_area("变换"))

    # Closed by its own title bar's close button: "quit?" Yes, "save the changed file?" No.
    title_button(s, "btnWinClose")
    for button, what in (("btn_yes", "Yes to quitting"), ("btn_no", "No to saving")):
        answer_box(s, button, what)
    try:
        code = proc.wait(20)
    except subprocess.TimeoutExpired:
        raise Failure("the program still runs after its main window was closed")
    if code != 0:
        raise Failure("the program ended with %d" % code)


@scenario
def selection_kept(s):
    """A selected rectangle stays selected through two language changes (the marking panel fills
    its mode list again each time) and the canvas stays where it was: Delete then removes it and
    Undo brings it back."""
    proc, window = start_maximised(s)
    home = s.grab("home")
    drawn = rectangle_on_new_document(s, home)
    s.click(*spare(s))
    pause(0.7)
    s.settle()
    deselected = s.grab()
    s.drag((drawn[0] - 20, drawn[1] - 20), (drawn[2] + 20, drawn[3] + 20))
    s.move(*spare(s))
    s.settle()
    expect_handles("selected by a rubber band", deselected, s.grab("selected"), drawn)

    def listed():
        return [r for r in s.widgets() if r["text"] == "Rectangle1" and r["rect"][2] > 0]

    for language in ("zh", "en"):
        choose_language(s, language)
        s.move(*spare(s))
        pause(1.0)
        s.settle()
        # The object list shows the rectangle's row highlighted.
        switched = s.grab("selected-" + language)
        s.expect_look("list-" + language, switched, OBJECT_LIST_AREA)
        # The canvas shows the rectangle where it was: the menu row chosen lies over the canvas,
        # and the window's new words lay it out again without scrolling the view.
        expect_box("the rectangle after the switch to " + language, red_box(switched), drawn, tol=6)
        s.expect_look("canvas-" + language, switched, canvas_area(s))

    # Delete acts on the selection; Undo takes back the Delete alone.
    s.key("Delete")
    wait_for("the rectangle to be deleted", lambda: not listed(), timeout=10)
    s.key("ctrl+z")
    wait_for("the rectangle back", listed, timeout=10)


def pen_window_open(s, home):
    open_advanced_row(s, home, MENU_ROWS["en"]["pens"])
    wait_for("the pen window", lambda: window_titled(s, "Material parameter settings"), timeout=10)
    s.settle()


@scenario
def pen_import_kept(s):
    """Pens imported from a JSON file and the pen window closed: it asks whether to save them; Yes
    writes them into the parameter file, and the window opened again lists them."""
    pens = s.path("docs", "pens.json")
    with open(pens, "w") as f:
        json.dump([{"penId": 0, "penName": "imported", "laserPower": 44}], f)
    proc, window = start_maximised(s)
    home = s.grab("home")
    pen_window_open(s, home)
    s.click_on("the pen window's Import", name="pushButton_import")
    wait_for("the import file dialog", lambda: window_titled(s, "Open File"), timeout=10)
    s.settle()
    s.key("ctrl+a")
    s.xdo("type", "--delay", "20", pens)
    s.key("Return")
    wait_for("the import file dialog to close", lambda: not window_titled(s, "Open File"), timeout=10)
    s.find("the imported message", text="Importing material parameters successfully")
    answer_box(s, "btn_ok", "OK to the imported message")
    s.find("the imported pen in the table", cls="item", text="imported", window="Material parameter settings")

    s.key("Escape")
    s.find("the question about the unsaved pens", name="btn_cancle")
    s.settle()
    s.expect_look("unsaved-question", s.grab("unsaved-question"), s.active_window())
    answer_box(s, "btn_yes", "Yes to saving")
    wait_for("the pen window to close", lambda: not window_titled(s, "Material parameter settings"), timeout=10)

    def stored():
        for folder, _, files in os.walk(s.path("data")):
            for name in files:
                with open(os.path.join(folder, name), "rb") as f:
                    if b'"imported"' in f.read():
                        return os.path.join(folder, name)
        return None
    wait_for("the imported pen in the parameter file", stored, timeout=10)

    # Opened again (the window reloads the stored pens): the pen is there, and closing asks nothing.
    pen_window_open(s, home)
    s.find("the stored pen in the table", cls="item", text="imported", window="Material parameter settings")
    s.key("Escape")
    wait_for("the pen window to close again", lambda: not window_titled(s, "Material parameter settings"),
             timeout=10)
    if s.matching({"name": "btn_cancle"}):
        raise Failure("closing the unchanged pen window asked a question")


@scenario
def all_pen_dialog_typed(s):
    """The pen window's Advanced settings typed as a user types: "1234.7" in Marking speed and
    "2500.5" in Jump speed show 1235 and 2501 once confirmed (never 12347 and 25005), a power of 150
    stops at 15, as the pen window's range ends at 100; OK and Save keep what the dialog showed in
    the parameter file, and the pen window and the marking panel of a new document show it."""
    proc, window = start_maximised(s)
    home = s.grab("home")
    pen_window_open(s, home)
    pens = "Material parameter settings"
    title = "Material Parameters"
    s.click_on("the pen window's Advanced settings", name="btn_advancedSetting", window=pens)
    wait_for("the all-pen dialog", lambda: window_titled(s, title), timeout=10)
    s.settle()
    s.grab("all-pen-dialog")
    for what, name, typed in (("Marking speed", "lineEdit_speed", "1234.7"),
                              ("Jump speed", "lineEdit_jumpSpeed", "2500.5"),
                              ("Power", "lineEdit_power", "150")):
        type_into(s, "the dialog's " + what, name, typed, window=title)
        s.key("Tab")
    shown = lambda: tuple(field_text(s, n, title) for n in ("lineEdit_speed", "lineEdit_jumpSpeed", "lineEdit_power"))
    try:
        wait_for("the confirmed fields", lambda: shown() == ("1235", "2501", "15"), timeout=10)
    except Failure:
        raise Failure("the all-pen dialog shows speed, jump speed and power %s, not 1235, 2501 and 15" % (shown(),))
    s.settle()
    s.grab("all-pen-typed")
    s.click_on("the dialog's OK", name="btn_OK", window=title)
    wait_for("the all-pen dialog to close", lambda: not window_titled(s, title), timeout=10)
    s.settle()
    s.grab("pen-window-after")
    box = s.find("the pen window's speed", name="spinBox_speed", window=pens)
    texts = [r["text"] for r in s.widgets() if r["window"] == pens and r["class"] == "QLineEdit"
             and box[0] <= rect_centre(r["rect"])[0] < box[0] + box[2]
             and box[1] <= rect_centre(r["rect"])[1] < box[1] + box[3]]
    try:
        speed = float(texts[0].split()[0])
    except (IndexError, ValueError):
        raise Failure("the pen window's speed shows %s" % (texts,))
    if speed != 1235:
        raise Failure("the pen window shows the speed %r, not 1235" % texts[0])

    s.click_on("the pen window's Save", name="pushButton", window=pens)
    wait_for("the pen window to close", lambda: not window_titled(s, pens), timeout=10)

    def stored_pen():
        """Pen 0 of parameter set 0's file (lcsparam.cfg), once it holds pens."""
        for folder, _, files in os.walk(s.path("data")):
            if "lcsparam.cfg" in files:
                try:
                    with open(os.path.join(folder, "lcsparam.cfg")) as f:
                        pens = json.load(f).get("pens")
                except (ValueError, UnicodeDecodeError, OSError, AttributeError):
                    return None
                return pens[0] if isinstance(pens, list) and pens else None
        return None
    def kept():
        pen = stored_pen() or {}
        return (pen.get("runSpeed"), pen.get("jumpSpeed"), pen.get("laserPower"))
    try:
        wait_for("the saved pen", lambda: kept() == (1235, 2501, 15), timeout=10)
    except Failure:
        raise Failure("the parameter file holds speed, jump speed and power %s, not 1235, 2501 and 15" % (kept(),))

    # A new document takes the pens: with a rectangle of pen 0 selected, the marking panel shows the
    # speed the dialog showed.
    rectangle_on_new_document(s, home)
    try:
        wait_for("the marking panel's speed", lambda: shown_text(s, "labelDeep") == "1235", timeout=10)
    except Failure:
        raise Failure("the marking panel shows the speed %r, not 1235" % shown_text(s, "labelDeep"))
    s.settle()
    s.grab("marking-panel")


def write_delay_document(path, time_ms):
    """A document holding one delay step of that many milliseconds at the page's centre."""
    record = {"type": 14, "id": "{00000000-0000-4000-8000-000000000001}", "name": "delay", "pen": 0,
              "matrix": [1.0, 0.0, 0.0, 1.0, 0.0, 0.0], "user": {}, "Time": time_ms}
    with open(path, "w") as f:
        json.dump({"format": "quorix-document", "version": 1, "shapes": [record]}, f)


@scenario
def step_page_typed(s):
    """A delay step's page typed as a user types: 250 typed over 321 and confirmed with Return is
    the step's time (the saved document holds it) and what the page shows when the step is
    selected again; Undo brings 321 back."""
    doc = s.path("docs", "delay.orzr")
    write_delay_document(doc, 321)
    proc, window = start_maximised(s, doc)
    s.click(*spare(s))
    s.key("ctrl+a")
    wait_for("the delay page", lambda: shown_text(s, "edit_time") == "321", timeout=10)
    s.settle()
    s.grab("delay-page")
    type_into(s, "the delay time", "edit_time", "250")
    s.key("Return")
    s.settle()
    s.grab("delay-typed")

    # Selected again: the page shows what the step holds.
    s.click(*spare(s))
    s.key("ctrl+a")
    s.settle()
    if shown_text(s, "edit_time") != "250":
        raise Failure("the delay page shows %r for the step selected again, not 250" % shown_text(s, "edit_time"))
    saved = save_and_read(s, doc)
    times = [r.get("Time") for r in saved["shapes"]]
    if times != [250]:
        raise Failure("the saved document holds the delay times %s, not [250]" % (times,))

    # The change was one undo step.
    s.key("ctrl+z")
    s.click(*spare(s))
    s.key("ctrl+a")
    try:
        wait_for("the undone time", lambda: shown_text(s, "edit_time") == "321", timeout=10)
    except Failure:
        raise Failure("after Undo the delay page shows %r, not 321" % shown_text(s, "edit_time"))
    s.grab("delay-undone")


@scenario
def group_ungroup(s):
    """Two rectangles, one with round corners, grouped (Ctrl+G) and ungrouped (Ctrl+U): the object
    list shows the group at once, and the saved document holds the two rectangles as they were."""
    doc = s.path("docs", "two.orzr")
    write_document(doc, [("rect", -30, 0, 40, 20, 0), ("rect", 30, 0, 30, 30, 0)])
    with open(doc) as f:
        content = json.load(f)
    content["shapes"][0]["ArcRadius"] = [[4.0, 4.0]] * 4
    with open(doc, "w") as f:
        json.dump(content, f)
    proc, window = start_maximised(s, doc)
    s.move(*spare(s))
    s.settle()
    s.click(*spare(s))
    s.key("ctrl+a")
    s.move(*spare(s))
    s.settle()
    listed = s.grab("both-selected")

    s.key("ctrl+g")
    s.move(*spare(s))
    s.settle()
    grouped = s.grab("grouped")
    s.expect_look("grouped-list", grouped, OBJECT_LIST_AREA)
    names = [r["text"] for r in s.widgets() if r["text"] in ("rect0", "rect1") and r["rect"][2] > 0
             and rect_centre(r["rect"])[0] > OBJECT_LIST_AREA[0]]
    if names:
        raise Failure("after Group the object list still lists %s" % names)
    if diff_box(listed, grouped, OBJECT_LIST_AREA)[1] < 50:
        raise Failure("the object list did not change on Group")

    s.key("ctrl+u")
    s.move(*spare(s))
    s.settle()
    s.expect_look("ungrouped", s.grab("ungrouped"), canvas_area(s))
    first = os.path.getmtime(doc)
    s.key("ctrl+s")
    wait_for("the saved document", lambda: os.path.getmtime(doc) != first, timeout=10)
    pause(0.5)
    with open(doc) as f:
        shapes = json.load(f)["shapes"]
    kinds = sorted((shape["type"], shape.get("Width"), shape.get("ArcRadius")) for shape in shapes)
    want = sorted([(5, 40.0, [[4.0, 4.0]] * 4), (5, 30.0, [[0.0, 0.0]] * 4)])
    if kinds != want:
        raise Failure("after Group and UnGroup the document holds %s" % (kinds,))


def open_submenu_row(s, home, submenu, row):
    """The main menu (opened over the picture `home`), its submenu row `submenu`, then the row
    `row` of the submenu beside it (English texts)."""
    open_main_menu(s)
    menu, _ = wait_shown(s, "the main menu", home, MAIN_MENU_AREA, 500)
    s.click(*rect_centre(menu_row(s, submenu)))
    wait_shown(s, "the %s submenu" % submenu, menu, SUBMENU_AREA)
    s.click(*rect_centre(menu_row(s, row)))


def open_advanced_row(s, home, row):
    """The main menu's Advanced submenu, then its row with that (English) text."""
    open_submenu_row(s, home, MENU_ROWS["en"]["advanced"], row)


def field_text(s, name, window):
    """What the widget with that object name in that window shows."""
    rows = [r for r in s.widgets() if r["name"] == name and r["window"] == window]
    if not rows:
        raise Failure("no %s in the window %r" % (name, window))
    return rows[0]["text"]


# The administrator password whose salted hash the shipped app.ini holds.
ADMIN_PASSWORD = "vrelka592"


def log_in_as_administrator(s):
    """The login that the first device configuration command asks for: the password typed, Log in."""
    title = "User login"
    wait_for("the administrator login", lambda: window_titled(s, title), timeout=10)
    s.settle()
    s.click_on("the password field", name="edit_password", window=title)
    s.xdo("type", "--delay", "20", ADMIN_PASSWORD)
    s.click_on("the login button", name="btn_login", window=title)
    wait_for("the login to close", lambda: not window_titled(s, title), timeout=15)


@scenario
def device_status(s):
    """The device panel above the object list: the simulated controller that the program finds is
    linked, the panel says so and shows the blue USB icon, and the panel looks as its reference."""
    start_new_document(s)
    s.find("the linked device panel", timeout=20, name="lblText", text="Device is Linked")
    panel = s.find("the device panel", name="DeviceStatus")
    icon = s.find("the link icon", name="labelDeviceStateIcon")
    s.settle()
    image = s.grab("linked")
    if pixel_box(image, icon, lambda p: p[2] > 180 and p[0] < 120) is None:
        raise Failure("the link icon shows no blue")
    s.expect_look("linked", image, panel)


@scenario
def device_pages(s):
    """The red-light dialog from the main menu, after the administrator login: a speed typed and
    confirmed is what the dialog shows when opened again (the controller took it); the
    other-settings and laser source dialogs open (without a second login) and Cancel closes them;
    a field size confirmed in the field dialog shows again."""
    proc, _ = start_maximised(s)
    home = s.grab("device-home")
    title = "Indicator light"
    open_advanced_row(s, home, title)
    # Asked once: the later pages open at once.
    log_in_as_administrator(s)
    wait_for("the red-light dialog", lambda: window_titled(s, title), timeout=10)
    s.settle()
    s.expect_look("red-light", s.grab("red-light"), s.window_area(title))
    before = field_text(s, "leRedLightSpeed", title)
    if before == "1750.0":
        raise Failure("the red-light speed already shows 1750.0")
    s.click_on("the red-light speed", name="leRedLightSpeed", window=title)
    s.key("ctrl+a")
    s.xdo("type", "--delay", "20", "1750")
    s.settle()
    s.click_on("the red-light dialog's Confirm", name="btnOK", window=title)
    wait_for("the red-light dialog to close", lambda: not window_titled(s, title), timeout=15)
    s.settle()
    # No warning: the controller took the parameters and gave them back.
    if window_named(s, proc, "Tip") or window_named(s, proc, "Prompt"):
        raise Failure("a message box shows after the red-light dialog's Confirm")
    open_advanced_row(s, home, title)
    wait_for("the red-light dialog again", lambda: window_titled(s, title), timeout=10)
    s.settle()
    shown = field_text(s, "leRedLightSpeed", title)
    if shown != "1750.0":
        raise Failure("the reopened red-light dialog shows the speed %r (before %r), not 1750.0" % (shown, before))
    s.grab("red-light-again")
    s.click_on("the red-light dialog's Cancel", name="btnCancel", window=title)
    wait_for("the red-light dialog to close", lambda: not window_titled(s, title), timeout=10)

    # Its pages keep Escape to themselves while a field has the focus: Cancel closes it.
    open_advanced_row(s, home, "Other")
    wait_for("the other-settings dialog", lambda: window_titled(s, "Other"), timeout=10)
    s.settle()
    s.expect_look("other-settings", s.grab("other-settings"), s.window_area("Other"))
    s.click_on("the other-settings dialog's Cancel", name="btnCancel", window="Other")
    wait_for("the other-settings dialog to close", lambda: not window_titled(s, "Other"), timeout=10)

    # The laser source dialog: a tab for each light source.
    open_advanced_row(s, home, "Laser")
    wait_for("the laser dialog", lambda: window_titled(s, "Laser"), timeout=10)
    s.settle()
    s.expect_look("laser", s.grab("laser"), s.window_area("Laser"))
    tabs = [r["text"] for r in s.widgets() if r["window"] == "Laser" and r["class"] == "tab"]
    if tabs != ["Red light source", "Blue light source"]:
        raise Failure("the laser dialog's tabs are %s" % (tabs,))
    s.click_on("the laser dialog's Cancel", name="btnCancel", window="Laser")
    wait_for("the laser dialog to close", lambda: not window_titled(s, "Laser"), timeout=10)

    # The field dialog: a page for each light source, the lens in use in its title; a field size
    # confirmed is what it shows when opened again.
    area = "Area - Current lens: Smaller Field"
    open_advanced_row(s, home, "Area")
    wait_for("the field dialog", lambda: window_titled(s, area), timeout=10)
    s.settle()
    s.grab("field")
    tabs = [r["text"] for r in s.widgets() if r["window"] == area and r["class"] == "tab"]
    if tabs != ["Red light source", "Blue light source"]:
        raise Failure("the field dialog's tabs are %s" % (tabs,))
    s.click_on("the red source's galvanometer size", name="leGalvano", window=area)
    s.key("ctrl+a")
    s.xdo("type", "--delay", "20", "150")
    s.settle()
    s.click_on("the field dialog's Confirm", name="btnOK", window=area)
    wait_for("the field dialog to close", lambda: not window_titled(s, area), timeout=15)
    s.settle()
    if window_named(s, proc, "Tip") or window_named(s, proc, "Warning"):
        raise Failure("a message box shows after the field dialog's Confirm")
    open_advanced_row(s, home, "Area")
    wait_for("the field dialog again", lambda: window_titled(s, area), timeout=10)
    s.settle()
    shown = [r["text"] for r in s.widgets() if r["name"] == "leGalvano" and r["window"] == area]
    if "150.00" not in shown:
        raise Failure("the reopened field dialog shows the galvanometer sizes %s, not 150.00" % (shown,))
    s.click_on("the field dialog's Cancel", name="btnCancel", window=area)
    wait_for("the field dialog to close", lambda: not window_titled(s, area), timeout=10)


def shown_text(s, name):
    """What the first shown widget with that object name shows, in whichever window."""
    rows = [r for r in s.widgets() if r["name"] == name]
    if not rows:
        raise Failure("no %s shows" % name)
    return rows[0]["text"]


def type_into(s, what, name, text, window=None):
    """A click into the line edit with that object name, its text replaced by `text`."""
    match = {"name": name}
    if window is not None:
        match["window"] = window
    s.click_on(what, **match)
    s.key("ctrl+a")
    s.xdo("type", "--delay", "20", text)


def program_log(s, proc):
    with open(s.path("program-%d.log" % s.procs.index(proc)), errors="replace") as f:
        return f.read()


def is_split_line(p):
    """A pixel of the preview's split lines (pure blue dashes)."""
    return p[2] > 200 and p[0] < 60 and p[1] < 60


def line_columns(image, region):
    """The runs of neighbouring columns of the region that hold split-line pixels, as (first,
    last) x; a column counts when 10 of its even rows hold such a pixel (a dash's gaps lose some)."""
    x0, y0, w, h = region
    columns = [x for x in range(x0, x0 + w)
               if sum(1 for y in range(y0, y0 + h, 2) if is_split_line(image.pixel(x, y))) >= 10]
    runs = []
    for x in columns:
        if runs and x == runs[-1][1] + 1:
            runs[-1] = (runs[-1][0], x)
        else:
            runs.append((x, x))
    return runs


SPLIT_TITLE = "Rotation split marking"


@scenario
def split_marking(s):
    """A rectangle 32 mm wide on a new document; the main menu's Parameter > Rotation split marking:
    a step of 10 mm and the split-line preview draw three dashed lines (10, 20 and 30 mm in), the
    dialog's Mark runs the job on the simulated controller in four strips until it reports Ready;
    Escape closes the dialog."""
    proc = start_new_document(s)
    draw_rectangle(s, (400, 330), (560, 450))
    s.move(*spare(s))
    s.settle()
    drawn = red_box(s.grab("split-drawn"))
    # The strip's W field: 32 mm, so that the lines every 10 mm stay clear of the right edge.
    type_into(s, "the width field", "ledtWidth", "32")
    s.key("Return")
    wait_for("the rectangle redrawn", lambda: red_box(s.grab()) != drawn, timeout=15)
    width = shown_text(s, "ledtWidth")
    if abs(float(width) - 32) > 0.01:
        raise Failure("the width field shows %r after 32 was typed" % width)
    s.move(*spare(s))
    s.settle()
    s.grab("split-resized")

    home = s.grab()
    open_submenu_row(s, home, "Parameter", SPLIT_TITLE)
    wait_for("the split marking dialog", lambda: window_titled(s, SPLIT_TITLE), timeout=15)
    s.settle()
    view = s.find("the preview canvas", cls="DocView", window=SPLIT_TITLE)
    opened = s.grab("split-opened")
    # No step yet: the preview opens without lines.
    if line_columns(opened, view):
        raise Failure("the preview shows split lines before a step is set: %s" % (line_columns(opened, view),))
    type_into(s, "the step field", "edit_Step", "10", window=SPLIT_TITLE)
    s.click_on("the split-line preview button", name="btn_Preview", window=SPLIT_TITLE)
    wait_for("the split lines", lambda: line_columns(s.grab(), view), timeout=15)
    s.move(view[0] + view[2] - 20, view[1] + 20)
    s.settle()
    preview = s.grab("split-preview")
    lines = line_columns(preview, view)
    if len(lines) != 3:
        raise Failure("the preview shows %d split lines (%s), not 3" % (len(lines), lines))
    gaps = [b[0] - a[0] for a, b in zip(lines, lines[1:])]
    if abs(gaps[0] - gaps[1]) > 2 or gaps[0] < 10:
        raise Failure("the split lines are not evenly spaced: %s" % (lines,))
    s.expect_look("preview", preview, s.window_area(SPLIT_TITLE))

    # Mark: the controller runs the job and reports the end; the dialog shows Ready again.
    requested = program_log(s, proc).count("split marking requested")
    s.click_on("the dialog's Mark button", name="btn_Mark", window=SPLIT_TITLE)
    wait_for("the split job on the controller", lambda: parts_marked(s) >= 1, timeout=30)
    wait_for("the dialog to report the end of the run",
             lambda: shown_text(s, "lab_MarkState").startswith("Ready status"), timeout=30)
    log = program_log(s, proc)
    if log.count("split marking requested") != requested + 1:
        raise Failure("the program did not request one split run:\n" + log[-1500:])
    if "split marking requested: 4 strips, result 0x0" not in log:
        raise Failure("the split run was not requested in four strips:\n" + log[-1500:])
    wait_for("the Mark button back", lambda: shown_text(s, "btn_Mark") == "Marking(F2)", timeout=15)
    s.grab("split-marked")
    if window_named(s, proc, "Tip"):
        raise Failure("a message box shows after the split run")

    s.key("Escape")
    wait_for("the split marking dialog to close", lambda: not window_titled(s, SPLIT_TITLE), timeout=15)
    s.settle()
    if proc.poll() is not None:
        raise Failure("the program ended with %s" % proc.returncode)


DEVICE_TITLE = "Device Information"


def mark_modes(s):
    """The rows of the marking panel's mode list: opened, read, closed with Escape."""
    s.click_on("the mode list", name="comboMark")
    rows = wait_for("the mode list's rows",
                    lambda: [r["text"] for r in s.widgets() if r["class"] == "item" and r["window"] == ""],
                    timeout=15, step=0.2)
    s.key("Escape")
    wait_for("the mode list to close",
             lambda: not [r for r in s.widgets() if r["class"] == "item" and r["window"] == ""], timeout=15)
    s.move(*spare(s))
    s.settle()
    return rows


def open_device_settings(s):
    before = s.grab()
    open_main_menu(s)
    wait_shown(s, "the main menu", before, MAIN_MENU_AREA, 500)
    s.click(*rect_centre(menu_row(s, DEVICE_TITLE)))
    wait_for("the device settings", lambda: window_titled(s, DEVICE_TITLE), timeout=15)
    s.settle()


def close_device_settings(s):
    s.click_on("the device settings' Close", name="pushButton_2", window=DEVICE_TITLE)
    wait_for("the device settings to close", lambda: not window_titled(s, DEVICE_TITLE), timeout=15)
    s.move(*spare(s))
    s.settle()


def flip_accessory(s, caption):
    """A click on the switch of the accessory tile with that caption; waits until it shows."""
    label = s.find("the %s tile" % caption, cls="QLabel", name="label", text=caption, window=DEVICE_TITLE)
    tile = next((r for r in s.matching({"class": "AxisShowWidget", "window": DEVICE_TITLE})
                 if r[0] <= label[0] and label[0] + label[2] <= r[0] + r[2]
                 and r[1] <= label[1] and label[1] + label[3] <= r[1] + r[3]), None)
    if tile is None:
        raise Failure("no tile around the %s caption at %s" % (caption, label))
    switch = s.find("the %s switch" % caption, name="isChecked", inside=tile)
    before = s.grab()
    s.click(*rect_centre(switch))
    wait_shown(s, "the %s switch to change" % caption, before, switch, 10)


@scenario
def device_settings(s):
    """The main menu's Device Information: the Accessories page; the Roller switch adds the
    roller mode to the marking panel's mode list and takes it away again; the Display Settings and
    Basic Information pages; Close."""
    start_new_document(s)
    modes = mark_modes(s)
    if not modes or "Roller engraving" in modes:
        raise Failure("the mode list starts as %s" % (modes,))

    open_device_settings(s)
    s.expect_look("accessories", s.grab("accessories"), s.window_area(DEVICE_TITLE))
    flip_accessory(s, "Roller")
    s.grab("roller-on")
    close_device_settings(s)
    with_roller = mark_modes(s)
    if sorted(with_roller) != sorted(modes + ["Roller engraving"]):
        raise Failure("with the roller on the mode list is %s (was %s)" % (with_roller, modes))

    open_device_settings(s)
    flip_accessory(s, "Roller")
    s.grab("roller-off")
    for button, step in (("btnDisplaySet", "display"), ("BasicInformation_ptn", "basic-information")):
        before = s.grab()
        s.click_on("the page button " + button, name=button, window=DEVICE_TITLE)
        wait_shown(s, "the %s page" % step, before, s.window_area(DEVICE_TITLE), 500)
        s.move(*spare(s))
        s.settle()
        s.expect_look(step, s.grab(step), s.window_area(DEVICE_TITLE))
    close_device_settings(s)
    without_roller = mark_modes(s)
    if without_roller != modes:
        raise Failure("with the roller off again the mode list is %s, not %s" % (without_roller, modes))


@scenario
def device_settings_kept(s):
    """Device settings confirmed through the main window are there at the next start: the field
    dialog's longest line (a field the controller's copy does not carry) typed and confirmed, the
    roller switched on in the device information; the program quit and started again shows the
    length in the field dialog and the roller mode in the marking panel."""
    proc = start_new_document(s)
    modes = mark_modes(s)
    if "Roller engraving" in modes:
        raise Failure("the mode list starts with the roller: %s" % (modes,))
    area = "Area - Current lens: Smaller Field"
    open_advanced_row(s, s.grab(), "Area")
    log_in_as_administrator(s)
    wait_for("the field dialog", lambda: window_titled(s, area), timeout=10)
    s.settle()
    if field_text(s, "leLinelen", area) == "123.000":
        raise Failure("the longest line already shows 123.000")
    type_into(s, "the red source's longest line", "leLinelen", "123", window=area)
    s.settle()
    s.click_on("the field dialog's Confirm", name="btnOK", window=area)
    wait_for("the field dialog to close", lambda: not window_titled(s, area), timeout=15)
    s.settle()
    open_device_settings(s)
    flip_accessory(s, "Roller")
    close_device_settings(s)
    quit_program(s, proc)

    again = s.start()
    window, _ = s.main_window(again)
    wait_for("the maximised window", lambda: s.geometry(window) == (0, 0, SCREEN_W, SCREEN_H), timeout=10)
    s.settle()
    click_new(s)
    pause(1.0)
    s.settle()
    with_roller = mark_modes(s)
    if sorted(with_roller) != sorted(modes + ["Roller engraving"]):
        raise Failure("started again, the mode list is %s (was %s before the roller)" % (with_roller, modes))
    open_advanced_row(s, s.grab(), "Area")
    log_in_as_administrator(s)
    wait_for("the field dialog again", lambda: window_titled(s, area), timeout=10)
    s.move(*spare(s))
    s.settle()
    shown = field_text(s, "leLinelen", area)
    if shown != "123.000":
        raise Failure("started again, the field dialog shows the longest line %r, not 123.000" % shown)
    # The dialog's last rows settle a few pixels apart from start to start: its top part is compared.
    x, y, w, _ = s.window_area(area)
    s.expect_look("field-again", s.grab("field-again"), (x, y, w, 300))
    s.click_on("the field dialog's Cancel", name="btnCancel", window=area)
    wait_for("the field dialog to close", lambda: not window_titled(s, area), timeout=10)


def foreign_texts(s, proc, label):
    """Asks the test launcher to list what its windows show now against the interface language;
    grabs the screen as `label`. Returns the texts not in the language ("test-foreign" lines)."""
    log = s.path("program-%d.log" % s.procs.index(proc))
    read = lambda: open(log, encoding="utf-8", errors="replace").read()
    listed = read().count("test-texts:")
    proc.send_signal(signal.SIGUSR1)
    wait_for("the texts of " + label, lambda: read().count("test-texts:") > listed)
    s.grab(label)
    # This listing: from the end of the one before it to its own count.
    part = read().split("test-texts:")[listed]
    count = int(read().split("test-texts:")[listed + 1].split()[0])
    if count < 20:
        raise Failure("only %d texts listed at %s" % (count, label))
    return ["%s: %s" % (label, line[len("test-foreign: "):]) for line in part.splitlines()
            if line.startswith("test-foreign: ")]


@scenario
def walk_chinese(s):
    """Chosen by the user in the Language submenu, Chinese is what the windows show: the front
    page, the document with a selected rectangle (strip, draw bar, property panel, object list,
    marking panel), the selection's context menu, the main menu with its Advanced submenu, the pen
    window and the transform window. The test launcher lists the texts on screen at each stop."""
    proc, window = start_maximised(s)
    home = s.grab()
    open_main_menu(s)
    menu, _ = wait_shown(s, "the main menu", home, MAIN_MENU_AREA, 500)
    home = choose_chinese(s, home, menu)
    faults = foreign_texts(s, proc, "front-page")

    drawn = rectangle_on_new_document(s, home)
    s.move(*spare(s))
    s.settle()
    faults += foreign_texts(s, proc, "document")

    # The context menu on the selection, then the transform window from it (its fifth row).
    before = s.grab()
    s.click(drawn[0], (drawn[1] + drawn[3]) // 2, button=3)
    wait_shown(s, "the context menu", before, (0, 0, SCREEN_W, SCREEN_H), 500)
    faults += foreign_texts(s, proc, "context-menu")
    for _ in range(4):
        s.key("Down")
    s.key("Return")
    wait_for("the transform window", lambda: window_titled(s, "变换"), timeout=10)
    s.settle()
    faults += foreign_texts(s, proc, "transform")
    s.key("alt+F4")
    wait_for("the transform window to close", lambda: not window_titled(s, "变换"), timeout=10)
    s.move(*spare(s))
    s.settle()

    # The main menu and its Advanced submenu, then the pen window from it.
    before = s.grab()
    open_main_menu(s)
    menu, _ = wait_shown(s, "the main menu", before, MAIN_MENU_AREA, 500)
    faults += foreign_texts(s, proc, "main-menu")
    s.click(*rect_centre(menu_row(s, MENU_ROWS["zh"]["advanced"])))
    wait_shown(s, "the Advanced submenu", menu, SUBMENU_AREA)
    faults += foreign_texts(s, proc, "advanced-menu")
    s.click(*rect_centre(menu_row(s, MENU_ROWS["zh"]["pens"])))
    wait_for("the pen window", lambda: window_titled(s, "材质参数设置"), timeout=10)
    s.settle()
    faults += foreign_texts(s, proc, "pen-window")
    s.key("Escape")
    wait_for("the pen window to close", lambda: not window_titled(s, "材质参数设置"), timeout=10)
    if faults:
        raise Failure("texts not in Chinese:\n" + "\n".join(faults))



def inside(rect, area):
    """Whether the rectangle (x, y, w, h) lies wholly in the area."""
    return (area[0] <= rect[0] and area[1] <= rect[1]
            and rect[0] + rect[2] <= area[0] + area[2] and rect[1] + rect[3] <= area[1] + area[3])


def expect_whole(s, what, area, **match):
    """The widget `what` (found by `match`) shows wholly inside `area` (x, y, w, h)."""
    rect = s.find(what, **match)
    if not inside(rect, area):
        raise Failure("%s at %s is cut by %s" % (what, rect, area))


def expect_window_fits(s, with_pens=True):
    """On the 1280 x 800 window: the edit strip up to its Rotate group, and the marking panel with
    Mark(F2) (and with `with_pens`, the Power and Frequency fields) inside the right-hand column."""
    screen = (0, 0, SCREEN_W, SCREEN_H)
    for name in ("label_Rotate", "btnRotate", "ledtRotate"):
        expect_whole(s, "the strip's " + name, screen, name=name)
    column = s.find("the right-hand column", name="rightPanelScroll")
    expect_whole(s, "Mark(F2)", column, name="pbtnMain", text="Mark(F2)")
    expect_whole(s, "Preview (F1)", column, name="btn_RedRight")
    if with_pens:
        for name in ("labelPower", "labelFrequency"):
            expect_whole(s, "the %s field" % name, column, name=name)


def open_split_preview(s):
    """The main menu's Parameter > Rotation split marking over the current document, a step of
    10 mm and the split-line preview: the preview's view once its lines show."""
    open_submenu_row(s, s.grab(), "Parameter", SPLIT_TITLE)
    wait_for("the split marking dialog", lambda: window_titled(s, SPLIT_TITLE), timeout=15)
    s.settle()
    view = s.find("the preview canvas", cls="DocView", window=SPLIT_TITLE)
    dialog = s.window_area(SPLIT_TITLE)
    if not inside(view, dialog):
        raise Failure("the preview %s is cut by its dialog %s" % (view, dialog))
    zoom = [r["text"] for r in s.widgets() if r["class"] == "ImageZoomComponent" and r["window"] == SPLIT_TITLE]
    if zoom != ["100%"]:
        raise Failure("the preview's zoom box shows %s" % (zoom,))
    type_into(s, "the step field", "edit_Step", "10", window=SPLIT_TITLE)
    s.click_on("the split-line preview button", name="btn_Preview", window=SPLIT_TITLE)
    wait_for("the split lines", lambda: line_columns(s.grab(), view), timeout=15)
    s.move(view[0] + view[2] - 20, view[1] + 20)
    s.settle()
    return view


@scenario
def layouts_accessories(s):
    """At 1280 x 800 with the roller and the Z axis switched on in the device information: with a
    selected rectangle the strip shows its Rotate group and the marking panel Power, Frequency and
    Mark(F2); in roller mode the roller and Z-axis controls show with Mark(F2);
    the rotary split preview fits its dialog, shows the whole rectangle and its zoom percent."""
    start_new_document(s)
    open_device_settings(s)
    flip_accessory(s, "Roller")
    flip_accessory(s, "Z axis")
    close_device_settings(s)
    draw_rectangle(s, (400, 330), (560, 450))
    s.move(*spare(s))
    s.settle()
    expect_window_fits(s)
    s.expect_look("flat", s.grab("flat"))

    s.click_on("the mode list", name="comboMark")
    s.click(*rect_centre(s.find("the roller row", cls="item", text="Roller engraving", window="")))
    wait_for("the roller rows", lambda: s.matching({"name": "lineEdit_Roller"}), timeout=15)
    s.move(*spare(s))
    s.settle()
    column = s.find("the right-hand column", name="rightPanelScroll")
    for name in ("lineEdit_Roller", "btn_test_zheng", "btn_test_fan", "edit_test_distance", "pushButton_AutoFocus",
                 "btn_test_zheng_2", "btn_test_fan_2", "lineEdit_FocusDistance"):
        expect_whole(s, "the axis control " + name, column, name=name)
    expect_window_fits(s, with_pens=False)
    s.expect_look("roller", s.grab("roller"))

    view = open_split_preview(s)
    lines = line_columns(s.grab(), view)
    if len(lines) != 3:
        raise Failure("the preview shows %d split lines (%s), not 3" % (len(lines), lines))
    s.expect_look("split-preview", s.grab("split-preview"), s.window_area(SPLIT_TITLE))
    s.key("Escape")
    wait_for("the split marking dialog to close", lambda: not window_titled(s, SPLIT_TITLE), timeout=15)


@scenario
def layouts_plain(s):
    """At 1280 x 800 without accessories: with a selected rectangle the strip shows its Rotate group
    and the marking panel Power, Frequency and Mark(F2); the rotary split preview fits its dialog
    and shows its zoom percent."""
    start_new_document(s)
    draw_rectangle(s, (400, 330), (560, 450))
    s.move(*spare(s))
    s.settle()
    expect_window_fits(s)
    s.expect_look("flat", s.grab("flat"))
    open_split_preview(s)
    s.grab("split-preview")
    s.key("Escape")
    wait_for("the split marking dialog to close", lambda: not window_titled(s, SPLIT_TITLE), timeout=15)


def digit_columns(image, rect):
    """The columns of rect (x, y, w, h) that hold dark pixels of a text."""
    x0, y0, w, h = rect
    return [x for x in range(x0, x0 + w) if any(max(image.pixel(x, y)) < 120 for y in range(y0, y0 + h))]


@scenario
def z_distance_field(s):
    """On a 1600 x 900 screen, with the Z axis switched on in the device information, the marking
    panel's manual Z distance shows its whole value "10.00", the field and its two buttons inside
    the right-hand column."""
    start_new_document(s)
    open_device_settings(s)
    flip_accessory(s, "Z axis")
    close_device_settings(s)
    column = s.find("the right-hand column", name="rightPanelScroll")
    field = s.find("the manual Z distance", name="lineEdit_FocusDistance")
    for name in ("lineEdit_FocusDistance", "btn_test_zheng_2", "btn_test_fan_2"):
        expect_whole(s, "the Z row's " + name, column, name=name)
    if shown_text(s, "lineEdit_FocusDistance") != "10.00":
        raise Failure("the manual Z distance holds %r" % shown_text(s, "lineEdit_FocusDistance"))
    picture = s.grab("z-distance")
    x, y, w, h = field
    unit = s.find("the field's unit", name="labelPostfix", inside=field)
    columns = digit_columns(picture, (x + 1, y + 3, unit[0] - x - 1, h - 6))
    # One run of dark columns a character: "10.00" has five; scrolled to its end in a field too
    # narrow for it, the field showed ".00".
    glyphs = sum(1 for i, c in enumerate(columns) if i == 0 or columns[i - 1] != c - 1)
    if glyphs != 5:
        raise Failure("the manual Z distance %s shows %d characters of \"10.00\"" % (field, glyphs))
    s.expect_look("z-distance", picture, field)


@scenario
def window_within_the_screen(s):
    """On a 1600 x 900 screen, a maximised window with a roller-mode document and nine more stays
    the screen's size through a switch to Chinese and back to English; restored by its title bar it
    is a normal window wholly on the screen, its title bar's buttons and Mark(F2) shown, that a
    minimise and a restore bring back at the same place and size, a request for a smaller size
    leaves it within the screen, and its own edges resize it by the pointer down to its least
    size."""
    proc = start_new_document(s)
    window = s.main_window(proc)[0]
    open_device_settings(s)
    flip_accessory(s, "Roller")
    close_device_settings(s)
    s.click_on("the mode list", name="comboMark")
    s.click(*rect_centre(s.find("the roller row", cls="item", text="Roller engraving", window="")))
    wait_for("the roller rows", lambda: s.matching({"name": "lineEdit_Roller"}), timeout=15)
    for _ in range(9):
        s.key("ctrl+n")
    wait_for("ten document tabs", lambda: len(s.matching({"name": "label_docName"})) >= 10, timeout=30)
    s.settle()
    screen = (0, 0, SCREEN_W, SCREEN_H)
    for language in ("zh", "en"):
        choose_language(s, language)
        s.move(*spare(s))
        pause(1.0)
        s.settle()
        if s.geometry(window) != screen:
            raise Failure("after the switch to %s the maximised window is %s" % (language, s.geometry(window)))
        expect_whole(s, "Mark(F2) in " + language, screen, name="pbtnMain")
    s.grab("maximised")

    title_button(s, "btnWinMax")
    normal = wait_for("a normal window", lambda: (lambda g: g if g and g != screen else None)(s.geometry(window)),
                      timeout=10)
    s.settle()
    s.grab("normal")
    x, y, w, h = normal
    if x < 0 or y < 0 or x + w > SCREEN_W or y + h > SCREEN_H:
        raise Failure("restored, the window is %s on a %d x %d screen" % (normal, SCREEN_W, SCREEN_H))
    for name in ("btnWinMin", "btnWinMax", "btnWinClose", "pbtnMain"):
        expect_whole(s, "the restored window's " + name, screen, name=name)
    for round in (1, 2):
        title_button(s, "btnWinMin")
        wait_for("the window to be iconic", lambda: window not in s.windows(proc), timeout=10)
        s.xdo("windowactivate", window, check=False)
        wait_for("the window to show again", lambda: window in s.windows(proc), timeout=10)
        pause(1.0)
        s.settle()
        if s.geometry(window) != normal:
            raise Failure("restore %d brought the window back as %s, was %s" % (round, s.geometry(window), normal))
    s.grab("restored")

    s.xdo("windowsize", window, 1280, 800)
    pause(1.0)
    s.settle()
    geometry = s.geometry(window)
    if not geometry or geometry[0] < 0 or geometry[0] + geometry[2] > SCREEN_W:
        raise Failure("asked for 1280 x 800, the window is %s on a %d px screen" % (geometry, SCREEN_W))
    s.grab("asked-smaller")

    # The window's own edges, the status strip shown along its bottom: its last pixel row dragged
    # 30 px up takes 30 px off the height alone; at the least width (the screen's: ten tabs need
    # more), its bottom-right pixel dragged 20 px in and 10 px up takes 10 px off the height, its
    # first row dragged 10 px down 10 px off the top, and its first column dragged in moves nothing.
    x, y, w, h = geometry
    if not s.matching({"name": "statusPlace"}):
        raise Failure("the status strip does not show")

    def dragged(what, start, end, expected):
        s.drag(start, end)
        s.settle()
        if s.geometry(window) != expected:
            raise Failure("%s made the window %s, not %s" % (what, s.geometry(window), expected))

    dragged("the last row dragged 30 px up", (x + w // 2, y + h - 1), (x + w // 2, y + h - 31), (x, y, w, h - 30))
    h -= 30
    dragged("the bottom-right pixel dragged 20 px in and 10 px up", (x + w - 1, y + h - 1),
            (x + w - 21, y + h - 11), (x, y, w, h - 10))
    h -= 10
    dragged("the first row dragged 10 px down", (x + w // 2, y), (x + w // 2, y + 10), (x, y + 10, w, h - 10))
    y, h = y + 10, h - 10
    dragged("the first column dragged in at the least width", (x, y + h // 2), (x + 30, y + h // 2), (x, y, w, h))
    s.grab("edges-dragged")


def write_halves_picture(path, width=320, height=240):
    """A camera still: the upper half red, the lower half blue, a green band down the left."""
    data = bytearray()
    for y in range(height):
        for x in range(width):
            data += bytes((0, 200, 0) if x < width // 8 else (220, 0, 0) if y < height // 2 else (0, 0, 220))
    Image(width, height, bytes(data)).save_png(path)


def is_colour(p, want):
    return all(abs(a - b) < 60 for a, b in zip(p, want))


@scenario
def camera_picture(s):
    """With the vision accessory switched on and a stand-in camera whose still is red above, blue
    below and green at the left, the marking panel's photo-positioning Refresh shows the still
    stretched over the page, upright: red in the page's upper half, blue in its lower half, the
    green band at its left edge."""
    still = s.path("docs", "still.png")
    os.makedirs(os.path.dirname(still), exist_ok=True)
    write_halves_picture(still)
    s.env["QUORIX_TEST_CAMERA"] = still
    s.env["QUORIX_TEST_VISION_MODULE"] = os.path.join(s.bin_dir, "VisionModule")
    start_new_document(s)
    open_device_settings(s)
    flip_accessory(s, "Vision accessories")
    close_device_settings(s)
    view = canvas_area(s)
    cx, cy = view[0] + view[2] // 2, view[1] + view[3] // 2
    before = s.grab("before-refresh")
    if any(is_colour(before.pixel(cx, cy + dy), c) for dy, c in ((-60, (220, 0, 0)), (60, (0, 0, 220)))):
        raise Failure("the page shows the still before Refresh")

    s.click_on("the photo-positioning Refresh", name="pushButton_CameraLocate_Refresh")
    s.move(*spare(s))
    # Points of the page off its grid's lines: above and below its middle, and near its left edge.
    wait_for("the still in the page", lambda: is_colour(s.grab().pixel(cx + 7, cy - 57), (220, 0, 0)), timeout=20)
    s.settle()
    shown = s.grab("picture")
    if not is_colour(shown.pixel(cx + 7, cy + 57), (0, 0, 220)):
        raise Failure("the page's lower half shows %s, not the still's blue" % (shown.pixel(cx + 7, cy + 57),))
    page = pixel_box(shown, view, lambda p: is_colour(p, (220, 0, 0)) or is_colour(p, (0, 0, 220))
                     or is_colour(p, (0, 200, 0)))
    if page is None:
        raise Failure("no still shows in the page")
    x0, y0, x1, y1 = page
    if not is_colour(shown.pixel(x0 + 3, (y0 + y1) // 2 + 7), (0, 200, 0)):
        raise Failure("the page's left edge %s shows %s, not the still's green band" %
                      (page, shown.pixel(x0 + 3, (y0 + y1) // 2 + 7)))
    s.expect_look("picture", shown, view)


def write_dxf_lines(path, count, columns=50):
    """A DXF drawing of `count` short lines on a grid, 2 mm apart."""
    out = ["0", "SECTION", "2", "ENTITIES"]
    for i in range(count):
        x, y = (i % columns) * 2.0 - columns, (i // columns) * 2.0 - 20.0
        out += ["0", "LINE", "8", "0", "10", "%.3f" % x, "20", "%.3f" % y, "11", "%.3f" % (x + 1.5), "21",
                "%.3f" % (y + 1.0)]
    out += ["0", "ENDSEC", "0", "EOF"]
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


def listed_objects(s):
    """The rectangles of the object list's rows that show."""
    return [tuple(r["rect"]) for r in s.widgets() if r["class"] == "item" and r["name"] == "list_objList"
            and r["rect"][2] > 0 and r["rect"][3] > 0]


def choose_with_vector_tool(s, path, on_dialog=None):
    """The Vector tool's file dialog answered with the path; on_dialog runs once the dialog shows."""
    click_tool(s, "Vector")
    dialog = "^(Open File|打开文件)$"
    wait_for("the file dialog", lambda: s.xdo("search", "--onlyvisible", "--name", dialog, check=False), timeout=10)
    s.settle()
    if on_dialog:
        on_dialog()
    s.key("ctrl+a")
    s.xdo("type", "--delay", "20", path)
    s.key("Return")
    wait_for("the file dialog to close",
             lambda: not s.xdo("search", "--onlyvisible", "--name", dialog, check=False), timeout=10)


def save_as_typed(s, path):
    """Ctrl+S on a new document: its file dialog answered with the path; waits for the file."""
    s.key("ctrl+s")
    wait_for("the save dialog", lambda: s.find("the save dialog", active=True), timeout=10)
    pause(1.0)
    s.key("ctrl+a")
    s.xdo("type", "--delay", "20", path)
    s.key("Return")
    wait_for("the saved file", lambda: os.path.exists(path) and os.path.getsize(path) > 0, timeout=30)
    pause(0.5)


@scenario
def ungroup_large_import(s):
    """A DXF drawing of 1,500 lines chosen with the Vector tool comes in as one selected group;
    one UnGroup (Ctrl+U) releases every line: the saved document holds 1,500 lines and no group;
    one Undo brings the group back whole, one row of the object list."""
    lines = 1500
    dxf = s.path("docs", "lines.dxf")
    os.makedirs(os.path.dirname(dxf), exist_ok=True)
    write_dxf_lines(dxf, lines)
    open_new_document(s)
    empty = s.grab("ungroup-new-document")
    choose_with_vector_tool(s, dxf)
    s.move(*spare(s))
    wait_for("the drawing on the canvas", lambda: diff_box(empty, s.grab(), canvas_area(s))[1] > 500, timeout=30)
    s.settle()
    imported = s.grab("imported")
    group_rows = listed_objects(s)
    if len(group_rows) != 1:
        raise Failure("the imported drawing is listed as %s, not as one group" % (group_rows[:5],))

    s.key("ctrl+u")
    s.move(*spare(s))
    s.settle(0.5)
    released = s.grab("ungrouped")
    if diff_box(imported, released, OBJECT_LIST_AREA)[1] < 50:
        raise Failure("the object list did not change on UnGroup")
    if len(listed_objects(s)) < 10:
        raise Failure("after UnGroup the object list shows %d rows" % len(listed_objects(s)))
    saved = s.path("docs", "released.orzr")
    save_as_typed(s, saved)
    with open(saved) as f:
        shapes = json.load(f)["shapes"]
    groups = [shape for shape in shapes if shape["type"] == 22]
    if len(shapes) != lines or groups:
        raise Failure("after one UnGroup the document holds %d shapes, %d of them groups (of %d lines; "
                      "the object list showed %d rows before)" % (len(shapes), len(groups), lines, len(group_rows)))

    s.key("ctrl+z")
    s.move(*spare(s))
    s.settle(0.5)
    s.expect_look("undone", s.grab("undone"), canvas_area(s))
    rows = listed_objects(s)
    if rows != group_rows:
        raise Failure("after Undo the object list shows the rows %s, not %s" % (rows[:5], group_rows))


def pdf_list_rows(s):
    """The PDF panel's list entries that show whole in its list: (caption, rect) in reading order,
    row by row, left to right."""
    shown = s.widgets()
    lists = [r["rect"] for r in shown if r["class"] == "ImageListView" and r["name"] == "lvwImages"
             and inside(r["rect"], LEFT_PANEL_AREA)]
    if not lists:
        return []
    rows = [(r["text"], tuple(r["rect"])) for r in shown if r["class"] == "item" and r["name"] == "lvwImages"
            and inside(r["rect"], lists[0])]
    return sorted(rows, key=lambda row: (row[1][1] // 10, row[1][0]))


@scenario
def pdf_pages_in_order(s):
    """A PDF of 12 pages chosen with the Vector tool: the PDF panel lists its pages in page order,
    left to right and row by row (pdf10 after pdf9), each captioned with its whole file name."""
    pages = 12
    pdf = s.path("docs", "pages.pdf")
    os.makedirs(os.path.dirname(pdf), exist_ok=True)
    write_pdf(pdf, [b"0 0 0 rg 10 80 %d 40 re f\n" % (16 * n) for n in range(1, pages + 1)])
    open_new_document(s)
    empty = s.grab("pdf-new-document")
    choose_with_vector_tool(s, pdf)
    s.move(*spare(s))
    wait_for("the PDF panel", lambda: diff_box(empty, s.grab(), LEFT_PANEL_AREA)[1] > 2000, timeout=30)
    rows = wait_for("the PDF panel's %d pages" % pages,
                    lambda: (lambda listed: listed if len(listed) >= pages else None)(pdf_list_rows(s)),
                    timeout=30, step=0.3)
    s.settle()
    names = [caption for caption, _ in rows]
    want = ["pdf%d.svg" % n for n in range(1, pages + 1)]
    if names != want:
        raise Failure("the PDF panel lists %s" % names)
    # The pointer off the list (a row under it shows hovered), and the list's scroll bar, which
    # may still be fading in, left out of the picture.
    s.move(1100, 400)
    s.settle()
    bar = (PDF_PAGE_LIST[0] + PDF_PAGE_LIST[2] - 16, PDF_PAGE_LIST[1], 16, PDF_PAGE_LIST[3])
    s.expect_look("pdf-pages", s.grab("pdf-pages"), PDF_PAGE_LIST, masks=[bar])


# Scenarios on a screen of another size than the usual 1280 x 800.
SCREENS = {"z_distance_field": (1600, 900), "window_within_the_screen": (1600, 900)}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", required=True, help="the folder of the built program")
    parser.add_argument("--program", required=True, help="the program with its test drivers (QuorixScripted)")
    parser.add_argument("--pictures", required=True, help="where grabbed pictures go")
    parser.add_argument("--renew", action="store_true", default=os.environ.get("QUORIX_E2E_RENEW") == "1",
                        help="write the reference pictures instead of comparing (also QUORIX_E2E_RENEW=1)")
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    args = parser.parse_args()
    global SCREEN_W, SCREEN_H
    SCREEN_W, SCREEN_H = SCREENS.get(args.scenario, (SCREEN_W, SCREEN_H))
    for tool in ("Xvfb", "openbox", "xdotool"):
        if not shutil.which(tool):
            print("missing %s (scripts/packages.txt)" % tool, file=sys.stderr)
            return 1
    session = Session(args.bin, args.program, args.pictures, args.scenario)
    session.renew = args.renew
    started = time.monotonic()
    try:
        SCENARIOS[args.scenario](session)
        if session.mismatches:
            raise Failure("the screen differs from its reference pictures:\n" + "\n".join(session.mismatches))
    except Failure as e:
        session.grab("failure")
        print("FAIL: %s" % e, file=sys.stderr)
        if session.mismatches and "reference pictures" not in str(e):
            print("Also:\n" + "\n".join(session.mismatches), file=sys.stderr)
        for name in sorted(os.listdir(session.root)):
            if name.startswith("program-"):
                with open(session.path(name), errors="replace") as f:
                    tail = f.read()[-3000:]
                print("---- %s ----\n%s" % (name, tail), file=sys.stderr)
        return 1
    finally:
        session.close()
    for name, differ, compared, box in session.looks:
        print("%s: %d of %d pixels differ%s" % (name, differ, compared, " in %s" % (box,) if box else ""))
    if session.renew:
        # References of steps the scenario no longer has go.
        for old in os.listdir(REFERENCES) if os.path.isdir(REFERENCES) else ():
            stem, ext = os.path.splitext(old)
            if stem.startswith(args.scenario + "-") and ext == ".png" and stem not in session.checked:
                os.remove(os.path.join(REFERENCES, old))
                print("removed the reference %s" % old)
        print("renewed %d references: %s" % (len(session.checked), ", ".join(session.checked)))
    print("%s passed in %.1f s" % (args.scenario, time.monotonic() - started))
    return 0


if __name__ == "__main__":
    sys.exit(main())

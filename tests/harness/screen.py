"""The screen as a person sees it: a window manager that follows the desktop conventions (or
none), the show's window's place, the screen read back and matched to the capture's frames."""
import array
import ctypes
import ctypes.util
import hashlib
import os
import subprocess
import time

from harness.session import check

FRAME_SECONDS = 0.02  # the capture's frames: one every 20 ms of the nominal clock
# The frames searched for a picture taken `t` seconds after the window appeared: the window
# appears a little before the first frame, and a busy machine may play behind its nominal pace.
SEARCH_BEFORE_SECONDS = 1.5
SEARCH_SLOW = 0.12
SEARCH_FAST = 0.03


class WindowManager:
    """openbox on the display for as long as the `with` block lasts, once it has announced itself
    on the root window as the desktop conventions say."""

    def __init__(self, display):
        self.display = display

    def __enter__(self):
        env = {**os.environ, "DISPLAY": self.display}
        self.proc = subprocess.Popen(["openbox", "--sm-disable"], env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 20
        while "window id" not in subprocess.run(
                ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env, capture_output=True,
                text=True).stdout:
            check(self.proc.poll() is None, "openbox ended")
            check(time.monotonic() < deadline, "openbox never took the screen")
            time.sleep(0.05)
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        self.proc.wait(10)


class NoWindowManager:
    def __init__(self, display):
        pass

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        pass


MANAGERS = {"openbox": WindowManager, "none": NoWindowManager}


def geometry(display, window):
    """(x, y, w, h) of a window's inside on the root, as the X server has it."""
    info = subprocess.run(["xwininfo", "-id", window], env={**os.environ, "DISPLAY": display},
                          capture_output=True, text=True, check=True).stdout
    value = {line.split(":")[0].strip(): line.split(":")[1].strip()
             for line in info.splitlines() if ":" in line}
    return (int(value["Absolute upper-left X"]), int(value["Absolute upper-left Y"]),
            int(value["Width"]), int(value["Height"]))


def wait_for_geometry(display, window, wanted, timeout=10.0):
    deadline = time.monotonic() + timeout
    while True:
        now = geometry(display, window)
        if now == wanted:
            return
        check(time.monotonic() < deadline, f"the window is at {now}, not {wanted}")
        time.sleep(0.05)


def wait_for_size(display, window, wanted, timeout=10.0):
    deadline = time.monotonic() + timeout
    while True:
        now = geometry(display, window)[2:]
        if now == wanted:
            return
        check(time.monotonic() < deadline, f"the window is {now}, not {wanted}")
        time.sleep(0.05)


def grab(display, size, window="root"):
    """The whole screen (or one window's inside) as rows of RGB bytes."""
    w, h = size
    raw = subprocess.run(["import", "-window", window, "-depth", "8", "rgb:-"],
                         env={**os.environ, "DISPLAY": display}, capture_output=True,
                         check=True).stdout
    check(len(raw) == w * h * 3, f"a screenshot of {len(raw)} bytes, not {w}x{h}")
    return [raw[y * w * 3:(y + 1) * w * 3] for y in range(h)]


def fnv1a(words):
    """show-capture's frame digest: FNV-1a over the 16-bit pixels, row by row."""
    digest = 14695981039346656037
    for word in words:
        digest = ((digest ^ word) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return digest


def read_picture(rows, place):
    """The picture inside `place` (x, y, w, h) read back to 640x480: the device pixel at the
    centre of each frame pixel's block, as 5-6-5 words. Checks on the way that the picture is
    crisp (every device pixel is the colour of its own block or of a block beside it, so nothing
    is blended) and that everything around it is black."""
    x0, y0, w, h = place
    columns = [x0 + (2 * x + 1) * w // 1280 for x in range(640)]
    centre_rows = [y0 + (2 * y + 1) * h // 960 for y in range(480)]
    picture = [[rows[r][3 * c:3 * c + 3] for c in columns] for r in centre_rows]
    for r, row in enumerate(rows):
        inside = y0 <= r < y0 + h
        if not inside:
            check(row.count(0) == len(row), f"screen row {r} above or below the picture is not black")
            continue
        check(row[:3 * x0].count(0) == 3 * x0 and row[3 * (x0 + w):].count(0) ==
              len(row) - 3 * (x0 + w), f"screen row {r} beside the picture is not black")
        sy = (r - y0) * 480 // h
        near = [picture[j] for j in (sy - 1, sy, sy + 1) if 0 <= j < 480]
        for c in range(x0, x0 + w):
            pixel = row[3 * c:3 * c + 3]
            sx = (c - x0) * 640 // w
            if not any(pixel == line[i] for line in near for i in (sx - 1, sx, sx + 1)
                       if 0 <= i < 640):
                raise AssertionError(f"device pixel {c},{r} ({pixel.hex()}) is no frame pixel "
                                     f"near its block: a blended picture")
    return [((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3)
            for line in picture for p in line]


def capture_digests(build, directory, seconds):
    """The capture's digest of every frame of the show's first `seconds`, frame by number."""
    path = os.path.join(directory, "digests")
    last_scene = 1 if seconds <= 10 else 5
    subprocess.run([f"{build}/bin/show-capture", "--to", str(last_scene), "--digests", path],
                   check=True, stdout=subprocess.DEVNULL)
    found = {}
    with open(path) as f:
        for line in f:
            number, digest = line.split()
            found.setdefault(int(digest, 16), []).append(int(number))
    return found


def expect_frame(digests, words, taken, label):
    """The picture read back is one of the capture's frames near the instant it was taken."""
    first = max(0, round((taken * (1 - SEARCH_SLOW) - SEARCH_BEFORE_SECONDS) / FRAME_SECONDS))
    last = round((taken * (1 + SEARCH_FAST) + 0.5) / FRAME_SECONDS)
    frames = [f for f in digests.get(fnv1a(words), []) if first <= f <= last]
    check(frames, f"{label}: the picture at {taken:.2f} s equals none of the capture's frames "
          f"{first} to {last}")
    print(f"{label}: the picture at {taken:.2f} s is the capture's frame {frames}")


class WindowReader:
    """A window's inside read straight from the X server (XGetImage, a few milliseconds for
    640x480), for pictures taken many times a second with the instants around each."""

    def __init__(self, display, window, size):
        x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XGetImage.restype = ctypes.POINTER(XImage)
        x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x11.XDestroyImage = None  # a macro in C: the image's own destroy function is called
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x11, self.window, self.size = x11, int(window), size
        self.display = x11.XOpenDisplay(display.encode())
        check(self.display, f"cannot open display {display}")

    def read(self):
        """The window's pixels as 32-bit words (the server's 24-bit depth), row by row."""
        w, h = self.size
        image = self.x11.XGetImage(self.display, self.window, 0, 0, w, h, 0xFFFFFFFF, 2)
        check(bool(image), "XGetImage failed")
        try:
            check(image.contents.bits_per_pixel == 32 and image.contents.bytes_per_line == 4 * w,
                  "an X image of an unexpected layout")
            return ctypes.string_at(image.contents.data, 4 * w * h)
        finally:
            image.contents.f.destroy_image(image)

    def close(self):
        self.x11.XCloseDisplay(self.display)


class _ImageFuncs(ctypes.Structure):
    _fields_ = [("create_image", ctypes.c_void_p),
                ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p))] + [
                    (name, ctypes.c_void_p) for name in ("get_pixel", "put_pixel", "sub_image",
                                                         "add_pixel")]


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
                ("obdata", ctypes.c_void_p), ("f", _ImageFuncs)]


def _table(f):
    return bytes(f(v) & 0xFF for v in range(256))


_HIGH_R, _HIGH_G = _table(lambda v: v & 0xF8), _table(lambda v: v >> 5)
_LOW_G, _LOW_B = _table(lambda v: (v >> 2) << 5), _table(lambda v: v >> 3)


def words_565(pixels):
    """32-bit X pixels (blue, green, red, pad bytes) of a picture drawn in 5-6-5, as the
    picture's own 16-bit words, for fnv1a. Whole rows of bytes at a time: a loop over the pixels
    would take a second a picture."""
    def either(a, b):
        return (int.from_bytes(a, "little") | int.from_bytes(b, "little")).to_bytes(len(a),
                                                                                    "little")
    b, g, r = pixels[0::4], pixels[1::4], pixels[2::4]
    raw = bytearray(2 * len(b))
    raw[0::2] = either(g.translate(_LOW_G), b.translate(_LOW_B))
    raw[1::2] = either(r.translate(_HIGH_R), g.translate(_HIGH_G))
    words = array.array("H", raw)
    if words.itemsize != 2 or array.array("H", b"\x01\x00")[0] != 1:
        raise RuntimeError("16-bit little-endian words expected")
    return words


class PictureLog:
    """Pictures of one window read as often as the machine allows, each with the instants just
    before and just after it was read; identical pictures are kept once."""

    def __init__(self, reader):
        self.reader = reader
        self.reads = []  # (before, after, key)
        self.pictures = {}  # key -> the picture's bytes

    def watch(self, until, every=0.015):
        while time.monotonic() < until:
            before = time.monotonic()
            pixels = self.reader.read()
            after = time.monotonic()
            key = hashlib.blake2b(pixels, digest_size=16).digest()
            self.pictures.setdefault(key, pixels)
            self.reads.append((before, after, key))
            time.sleep(max(0.0, before + every - time.monotonic()))

    def frames(self, digests):
        """For each picture kept, the capture's frames with its digest."""
        return {key: digests.get(fnv1a(words_565(pixels)), [])
                for key, pixels in self.pictures.items()}

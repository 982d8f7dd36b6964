"""The show full screen in a real X server, with a window manager that follows the desktop
conventions (openbox) and with none: full_screen_e2e.py CASE BUILD_DIR.

The picture on the screen is read back to 640x480 and found among the frames show-capture renders
on the show's nominal clock; around it the screen must be black."""
import os
import subprocess
import sys
import tempfile
import time

from harness import Sandbox, Xvfb, hold_key, xdotool
from pace import nominal_timeline, read_timeline

FRAME_SECONDS = 0.02  # the capture's frames: one every 20 ms of the nominal clock
# The frames searched for a picture taken `t` seconds after the window appeared: the window
# appears a little before the first frame, and a busy machine may play behind its nominal pace.
SEARCH_BEFORE_SECONDS = 1.5
SEARCH_SLOW = 0.12
SEARCH_FAST = 0.03


def check(condition, message):
    if not condition:
        raise AssertionError(message)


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


def start_show(build, x, box, args=(), env_extra=None):
    env = box.env(x.display)
    env.update(env_extra or {})
    proc = subprocess.Popen([f"{build}/bin/show", *args], env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    deadline = time.monotonic() + 30
    while True:
        found = xdotool(x.display, "search", "--onlyvisible", "--name", "^show$", check=False)
        if found.returncode == 0 and found.stdout.strip():
            return proc, found.stdout.split()[0], time.monotonic()
        if proc.poll() is not None:
            out, err = proc.communicate()
            raise AssertionError(f"ended with {proc.returncode} before its window: {out!r} {err!r}")
        check(time.monotonic() < deadline, "no window after 30 s")
        time.sleep(0.05)


def end_with_escape(proc, x, window):
    hold_key(x.display, window)
    out, err = proc.communicate(timeout=20)
    check(proc.returncode == 1, f"exit status {proc.returncode} after Escape")
    check(out == b"" and err == b"", f"printed {out!r}, stderr {err!r}")


def cover_case(build, manager, size, place):
    """Full screen on a `size` screen: the window covers it, the picture sits at `place`."""
    w, h = size
    with tempfile.TemporaryDirectory() as tmp:
        digests = capture_digests(build, tmp, 10)
    with Xvfb(size=f"{w}x{h}") as x, MANAGERS[manager](x.display), Sandbox("null") as box:
        proc, window, opened = start_show(build, x, box)
        try:
            wait_for_geometry(x.display, window, (0, 0, w, h))
            time.sleep(max(0.0, opened + 3.0 - time.monotonic()))
            taken = time.monotonic() - opened
            rows = grab(x.display, size)
            expect_frame(digests, read_picture(rows, place), taken, f"{manager} {w}x{h}")
            end_with_escape(proc, x, window)
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()


def run_cover_openbox(build):
    cover_case(build, "openbox", (1920, 1080), (240, 0, 1440, 1080))


def run_cover_bare(build):
    cover_case(build, "none", (1920, 1080), (240, 0, 1440, 1080))


def run_cover_bars(build):
    """A screen narrower than 4:3: the bars are above and below."""
    cover_case(build, "none", (1280, 1024), (0, 32, 1280, 960))


def run_window_option(build):
    """--window (and -w) opens the whole-multiple window, not full screen."""
    for option in ("--window", "-w"):
        with Xvfb(size="1920x1080") as x, WindowManager(x.display), Sandbox("null") as box:
            proc, window, _ = start_show(build, x, box, (option,))
            try:
                time.sleep(1.0)
                _, _, w, h = geometry(x.display, window)
                check((w, h) == (1280, 960), f"{option}: a {w}x{h} window")
                state = subprocess.run(["xprop", "-id", window, "_NET_WM_STATE"],
                                       env={**os.environ, "DISPLAY": x.display},
                                       capture_output=True, text=True).stdout
                check("FULLSCREEN" not in state, f"{option}: {state.strip()}")
                end_with_escape(proc, x, window)
            finally:
                if proc.poll() is None:
                    proc.kill()
                    proc.wait()


def press_alt_enter(display, window):
    xdotool(display, "mousemove", "--window", window, "100", "100", check=False)
    xdotool(display, "keydown", "alt")
    xdotool(display, "keydown", "Return")
    time.sleep(0.2)
    xdotool(display, "keyup", "Return")
    xdotool(display, "keyup", "alt")


# Instants after the window appeared of each Alt+Enter: to the window, back, and once more each
# way, inside scenes 1 to 4; the show is then ended early in scene 5.
SWITCH_SECONDS = (4.0, 12.5, 23.0, 33.0)
END_SECONDS = 45.0


def run_alt_enter(build):
    """Alt+Enter to the window (1280x960 on 1920x1080) and back, twice: the window follows, the
    picture in each is exact, and the scenes still start within 50 ms of the tune's sections."""
    nominal = nominal_timeline(build)
    with tempfile.TemporaryDirectory() as tmp:
        digests = capture_digests(build, tmp, END_SECONDS)
        timeline_path = os.path.join(tmp, "timeline")
        with Xvfb(size="1920x1080") as x, WindowManager(x.display), Sandbox("null") as box:
            proc, window, opened = start_show(build, x, box,
                                              env_extra={"SHOW_TIMELINE": timeline_path})
            try:
                wait_for_geometry(x.display, window, (0, 0, 1920, 1080))
                for n, at in enumerate(SWITCH_SECONDS):
                    time.sleep(max(0.0, opened + at - time.monotonic()))
                    press_alt_enter(x.display, window)
                    windowed = n % 2 == 0
                    if windowed:
                        # Where the window manager puts the window is its own business.
                        wait_for_size(x.display, window, (1280, 960))
                        taken = time.monotonic() - opened
                        rows, place = grab(x.display, (1280, 960), window), (0, 0, 1280, 960)
                    else:
                        wait_for_geometry(x.display, window, (0, 0, 1920, 1080))
                        taken = time.monotonic() - opened
                        rows, place = grab(x.display, (1920, 1080)), (240, 0, 1440, 1080)
                    expect_frame(digests, read_picture(rows, place), taken,
                                 f"after switch {n + 1}")
                time.sleep(max(0.0, opened + END_SECONDS - time.monotonic()))
                end_with_escape(proc, x, window)
            finally:
                if proc.poll() is None:
                    proc.kill()
                    proc.wait()
        timeline = read_timeline(timeline_path)
    check(5 in timeline, f"the show never reached scene 5: {timeline}")
    music, music_nominal = timeline[1], nominal[1]
    worst = max((abs((timeline[k] - music) - (nominal[k] - music_nominal)), k)
                for k in timeline if k != "end")
    print(f"scene starts off the tune's sections by at most {worst[0]} ms (at {worst[1]})")
    check(worst[0] <= 50, f"scene {worst[1]} starts {worst[0]} ms off its section of the tune")


if __name__ == "__main__":
    case, build = sys.argv[1:3]
    globals()["run_" + case](os.path.abspath(build))
    print("1 passed, 0 failed")

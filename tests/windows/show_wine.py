"""show.exe under Wine in Xvfb: show_wine.py CASE WINDOWS_BUILD_DIR LINUX_BUILD_DIR.

The Windows program is driven as a person drives it: a window on a Wine virtual desktop, Escape
held on the keyboard, the exit status and the console's bytes read. Its pictures are compared with
the frames that the Linux build's show-capture renders on the show's nominal clock. SHOW_EXE, when
set, names the show.exe to test in place of the build's (tools/test.sh gives the release zip's)."""
import hashlib
import os
import struct
import subprocess
import sys
import tempfile
import threading
import time

from harness.screen import (FRAME_SECONDS, SEARCH_BEFORE_SECONDS, SEARCH_FAST, SEARCH_SLOW,
                            capture_digests, expect_frame, read_picture, wait_for_geometry)
from harness.session import NO_MODULE, NO_SOUND, Sandbox, Xvfb, check, end_with_escape
from PIL import Image, ImageGrab

PACK_DAMAGED = b"show: the resource pack appended to the executable is missing or damaged\r\n"
# The test prefix's virtual desktop (ports/windows/wine_prefix.sh), on an X screen of its size.
DESKTOP = "1920x1080"


class Wine:
    """Runs Windows programs in the build's Wine prefix on one X display; the prefix's server is
    stopped when the block ends, so that no Wine process outlives the display it drew on."""

    def __init__(self, build, display, sandbox):
        self.prefix = os.path.join(build, "wine")
        check(os.path.isdir(self.prefix), f"no Wine prefix in {self.prefix}: run build_windows.sh")
        self.env = sandbox.env(display)
        self.env.update(WINEPREFIX=self.prefix, WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=")
        self.display = display

    def __enter__(self):
        self.server("-k")
        return self

    def __exit__(self, *exc):
        self.server("-k")

    def server(self, flag):
        subprocess.run(["wineserver", flag], env=self.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        if flag == "-k":
            subprocess.run(["wineserver", "-w"], env=self.env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)

    def start(self, program, env_extra=None):
        return subprocess.Popen(["wine", program], env={**self.env, **(env_extra or {})},
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env={**os.environ, "DISPLAY": self.display},
                              capture_output=True, text=True)

    def find(self, name):
        found = self.xdotool("search", "--onlyvisible", "--name", name)
        return found.stdout.split()[0] if found.returncode == 0 and found.stdout.strip() else None

    def start_shown(self, program, timeout=60.0, env_extra=None):
        """Starts the program and waits for its window: (process, window). A start whose window
        never comes is a failure of the program, never tried again."""
        proc = self.start(program, env_extra)
        try:
            return proc, self.window(proc, timeout)
        except AssertionError:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
            raise

    def window(self, proc, timeout=60.0):
        """The show's window once mapped; says how the program ended if it ends first."""
        deadline = time.monotonic() + timeout
        while True:
            window = self.find("^show$")
            if window:
                return window
            if proc.poll() is not None:
                out, err = proc.communicate()
                raise AssertionError(f"ended with status {proc.returncode} before its window "
                                     f"opened; printed {out!r}, stderr {show_lines(err)!r}")
            check(time.monotonic() < deadline, f"no window after {timeout} s")
            time.sleep(0.05)

    def hold_key(self, key="Escape", seconds=0.3):
        # Keys reach Wine's desktop window, which hands them to the window it has made active.
        desktop = self.find("Wine desktop")
        check(desktop is not None, "Wine's virtual desktop is missing")
        self.xdotool("windowfocus", desktop)
        self.xdotool("keydown", key)
        time.sleep(seconds)
        self.xdotool("keyup", key)

    def client_area(self, window):
        """The 640x480 picture inside the window's frame, in root coordinates."""
        info = subprocess.run(["xwininfo", "-id", window],
                              env={**os.environ, "DISPLAY": self.display}, capture_output=True,
                              text=True, check=True).stdout
        value = {line.split(":")[0].strip(): line.split(":")[1].strip()
                 for line in info.splitlines() if ":" in line}
        x, y = int(value["Absolute upper-left X"]), int(value["Absolute upper-left Y"])
        w, h = int(value["Width"]), int(value["Height"])
        # Wine draws the frame itself: equal borders left, right and below, the caption on top.
        border = (w - 640) // 2
        check(border >= 0 and h - 480 - border > 0, f"a {w}x{h} window cannot hold 640x480")
        return x + border, y + h - border - 480

    def grab(self, origin):
        x, y = origin
        return ImageGrab.grab(bbox=(x, y, x + 640, y + 480), xdisplay=self.display)


def show_lines(err):
    """The show's own lines on standard error: Wine's sound layer adds lines of ALSA's."""
    return b"".join(line for line in err.splitlines(keepends=True)
                    if not line.startswith(b"ALSA lib "))


def reduce565(image):
    """Pixels as the show's 5-6-5 words see them: the top 5, 6 and 5 bits of each channel."""
    r, g, b = image.convert("RGB").split()
    return Image.merge("RGB", (r.point(lambda v: v & 0xF8), g.point(lambda v: v & 0xFC),
                               b.point(lambda v: v & 0xF8))).tobytes()


def show_exe(build):
    """The program under test: the build's, or the one SHOW_EXE names (the release zip's)."""
    return os.environ.get("SHOW_EXE") or os.path.join(build, "bin", "show.exe")


def escape_quietly(wine, proc):
    """Escape held while show.exe plays: status 1 and nothing on its console."""
    out, err = end_with_escape(proc, wine.hold_key, "show.exe", timeout=30)
    check(out == b"" and show_lines(err) == b"", f"printed {out!r}, stderr {err!r}")


def play_until_escape(wine, build, seconds):
    """show.exe played for `seconds`, then Escape held. Its output."""
    proc, _ = wine.start_shown(show_exe(build))
    time.sleep(seconds)
    return end_with_escape(proc, wine.hold_key, "show.exe", timeout=30)


def run_escape(build, linux):
    """Escape held during the show: status 1, nothing on the console."""
    with Xvfb(size=DESKTOP) as x, Sandbox("null") as box, Wine(build, x.display, box) as wine:
        out, err = play_until_escape(wine, build, 2.0)
        check(out == b"", f"printed {out!r}")
        check(show_lines(err) == b"", f"wrote {show_lines(err)!r} on stderr")


def run_no_sound(build, linux):
    """With no sound card for Wine to find, the first message (its line end as Windows writes
    it), then the show plays on until Escape."""
    with Xvfb(size=DESKTOP) as x, Sandbox("none") as box, Wine(build, x.display, box) as wine:
        out, err = play_until_escape(wine, build, 2.0)
        check(out == NO_SOUND.replace(b"\n", b"\r\n"), f"printed {out!r}")
        check(show_lines(err) == b"", f"wrote {show_lines(err)!r} on stderr")


def run_sound(build, linux):
    """With ALSA's device writing to a file as Wine's sound card, the tune reaches it: no first
    message, and seconds of loud samples (Wine mixes in 32-bit floats)."""
    with Xvfb(size=DESKTOP) as x, Sandbox("file") as box, Wine(build, x.display, box) as wine:
        out, err = play_until_escape(wine, build, 4.0)
        check(out == b"", f"printed {out!r}")
        with open(box.audio_file, "rb") as f:
            raw = f.read()
    samples = struct.unpack(f"<{len(raw) // 4}f", raw[:len(raw) // 4 * 4])
    check(len(samples) > 2 * 48000, f"only {len(samples)} samples reached the device")
    check(all(abs(v) <= 1.0 for v in samples), "the device got no float samples")
    loud = max(abs(v) for v in samples)
    check(loud > 0.05, f"the music is silent (peak {loud:.4f})")


def watch_for_window(wine, proc, saw):
    while proc.poll() is None and not saw:
        if wine.find("^show$") is not None:
            saw.append(True)
        time.sleep(0.05)


def expect_refusal(build, program, label):
    """The program stops before a window: status 2, message 3 and the show's line on stderr."""
    with Xvfb(size=DESKTOP) as x, Sandbox("null") as box, Wine(build, x.display, box) as wine:
        proc = wine.start(program)
        # The pipes are read while the window is watched for, so that no output can stall it.
        saw = []
        watching = threading.Thread(target=lambda: watch_for_window(wine, proc, saw))
        watching.start()
        try:
            out, err = proc.communicate(timeout=60)
        except subprocess.TimeoutExpired:
            proc.kill()
            out, err = proc.communicate()
            raise AssertionError(f"{label}: did not end; printed {out!r}, stderr {err!r}")
        finally:
            watching.join()
        saw_window = bool(saw)
        check(proc.returncode == 2, f"{label}: exit status {proc.returncode}, expected 2")
        check(out == NO_MODULE, f"{label}: printed {out!r}")
        check(show_lines(err) == PACK_DAMAGED, f"{label}: stderr {show_lines(err)!r}")
        check(not saw_window, f"{label}: a window was opened")


def run_no_pack(build, linux):
    expect_refusal(build, os.path.join(build, "show", "show_unpacked.exe"), "no pack")


def run_cut_pack(build, linux):
    """The pack cut off with its trailer, and its data cut short under an intact trailer."""
    with open(show_exe(build), "rb") as f:
        data = f.read()
    check(data[-8:-4] == b"slh+", "show.exe has no appended pack")
    length, = struct.unpack(">I", data[-4:])
    variants = {
        "tail cut off": data[:-1000],
        "data cut short under the trailer":
            data[:-8 - 100000] + b"slh+" + struct.pack(">I", length - 100000),
    }
    for label, damaged in variants.items():
        with tempfile.TemporaryDirectory() as tmp:
            program = os.path.join(tmp, "show.exe")
            with open(program, "wb") as f:
                f.write(damaged)
            expect_refusal(build, program, label)


def run_full_screen(build, linux):
    """show.exe covers the 1920x1080 desktop with no frame, its picture (1440x1080 between black
    pillars) reads back to one of the capture's frames, and Escape ends it with status 1."""
    with tempfile.TemporaryDirectory() as tmp:
        digests = capture_digests(linux, tmp, 10)
    with Xvfb(size=DESKTOP) as x, Sandbox("null") as box, Wine(build, x.display, box) as wine:
        proc, window = wine.start_shown(show_exe(build))
        try:
            opened = time.monotonic()
            wait_for_geometry(x.display, window, (0, 0, 1920, 1080))
            time.sleep(max(0.0, opened + 4.0 - time.monotonic()))
            taken = time.monotonic() - opened
            shot = ImageGrab.grab(bbox=(0, 0, 1920, 1080), xdisplay=x.display).convert("RGB")
            raw = shot.tobytes()
            rows = [raw[y * 1920 * 3:(y + 1) * 1920 * 3] for y in range(1080)]
            expect_frame(digests, read_picture(rows, (240, 0, 1440, 1080)), taken, "Wine")
        except BaseException:
            proc.kill()
            proc.wait()
            raise
        escape_quietly(wine, proc)


# Starts in a row, each right after the one before it ended. The library's window thread once
# hung such a start in about one of four, in install_keyboard, before anything was printed; a
# start that comes up takes a few seconds on a busy machine, a hung one never ends.
BACK_TO_BACK_STARTS = 30
AFTER_ESCAPE_STARTS = 4
START_SECONDS = 20.0


def expect_quick_refusal(wine, program, label):
    """The program without its pack brings the library up (its window thread, the keyboard) and
    stops by itself: status 2 and message 3, within START_SECONDS."""
    proc = wine.start(program)
    try:
        out, err = proc.communicate(timeout=START_SECONDS)
    except subprocess.TimeoutExpired:
        proc.kill()
        out, err = proc.communicate()
        raise AssertionError(f"{label}: still running after {START_SECONDS} s, having printed "
                             f"{out!r}")
    check(proc.returncode == 2 and out == NO_MODULE,
          f"{label}: status {proc.returncode}, printed {out!r}, stderr {show_lines(err)!r}")


def run_back_to_back(build, linux):
    """show.exe started many times back to back, and right after the show ended on Escape: every
    start comes up and ends as it should, none is tried again."""
    unpacked = os.path.join(build, "show", "show_unpacked.exe")
    with Xvfb(size=DESKTOP) as x, Sandbox("null") as box, Wine(build, x.display, box) as wine:
        for start in range(1, BACK_TO_BACK_STARTS + 1):
            expect_quick_refusal(wine, unpacked, f"start {start} of {BACK_TO_BACK_STARTS}")
        for start in range(1, AFTER_ESCAPE_STARTS + 1):
            play_until_escape(wine, build, 1.0)
            expect_quick_refusal(wine, unpacked, f"start {start} after Escape")


# Instants, in seconds after the window opens, at which the window is photographed: the first
# scene's scroller, the zoom into the logo, the light balls, and a scene a minute after the zoom.
SHOT_SECONDS = (4.0, 15.0, 30.0, 75.0)


def digest(pixels):
    return hashlib.sha256(pixels).digest()


def capture_frames(linux, frames, directory):
    """Digests of the capture's pictures of these show frames, reduced to 5-6-5, by number."""
    spans = ",".join(f"{a}-{b}" for a, b in frames)
    capture = os.path.join(linux, "bin", "show-capture")
    check(os.path.exists(capture), f"no {capture}: build the Linux show first (tools/build.sh)")
    subprocess.run([os.path.join(linux, "bin", "show-capture"), "--png", directory,
                    "--frames", spans], check=True, stdout=subprocess.DEVNULL)
    pictures = {}
    for name in os.listdir(directory):
        frame = int(name[len("frame-"):-len(".png")])
        with Image.open(os.path.join(directory, name)) as picture:
            pictures[frame] = digest(reduce565(picture))
    return pictures


def run_frames_and_pace(build, linux):
    """Photographs of the window equal the capture's frames (both reduced to 5-6-5), and the show
    keeps its nominal pace over the minute between the second and the last photograph."""
    windows = []
    for t in SHOT_SECONDS:
        first = max(0, round((t * (1 - SEARCH_SLOW) - SEARCH_BEFORE_SECONDS) / FRAME_SECONDS))
        last = round((t * (1 + SEARCH_FAST) + 0.5) / FRAME_SECONDS)
        windows.append((first, last))
    with tempfile.TemporaryDirectory() as tmp:
        captured = capture_frames(linux, windows, tmp)
    shots = []
    with Xvfb(size=DESKTOP) as x, Sandbox("null") as box, Wine(build, x.display, box) as wine:
        # The 640x480 window, whose picture is the frame pixel for pixel.
        proc, window = wine.start_shown(show_exe(build),
                                        env_extra={"SHOW_SCALE": "1"})
        try:
            opened = time.monotonic()
            origin = wine.client_area(window)
            for t in SHOT_SECONDS:
                time.sleep(max(0.0, opened + t - time.monotonic()))
                check(proc.poll() is None, f"the show ended before {t} s")
                taken = time.monotonic() - opened
                shots.append((t, taken, reduce565(wine.grab(origin))))
        except BaseException:
            proc.kill()
            proc.wait()
            raise
        escape_quietly(wine, proc)
    found = []
    for (t, taken, pixels), (first, last) in zip(shots, windows):
        matches = [f for f in range(first, last + 1) if captured.get(f) == digest(pixels)]
        if not matches:
            keep = os.environ.get("SHOW_WINE_KEEP")
            if keep:
                Image.frombytes("RGB", (640, 480), pixels).save(f"{keep}/shot-{t:.0f}.png")
            raise AssertionError(f"the window at {taken:.2f} s equals none of the capture's "
                                 f"frames {first} to {last}")
        # A picture held on screen for a 50 ms frame is two or three 20 ms frames of the capture.
        check(matches[-1] - matches[0] <= 3, f"the window at {t} s matches frames {matches}")
        found.append((taken, (matches[0] + matches[-1]) / 2))
        print(f"window at {taken:6.2f} s = capture frame {matches} ({matches[0] * 0.02:.2f} s)")
    (t0, f0), (t1, f1) = found[1], found[-1]
    pace = (f1 - f0) * FRAME_SECONDS / (t1 - t0)
    print(f"pace over {t1 - t0:.2f} s: {pace:.4f} of nominal")
    check(abs(pace - 1) <= 0.01, f"the show ran at {pace:.4f} of its nominal pace")


if __name__ == "__main__":
    case, windows_build, linux_build = sys.argv[1:4]
    globals()["run_" + case](os.path.abspath(windows_build), os.path.abspath(linux_build))
    print("1 passed, 0 failed")

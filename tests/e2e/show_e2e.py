"""End-to-end cases of the real executable: show_e2e.py CASE BUILD_DIR."""
import os
import struct
import subprocess
import sys
import tempfile
import time

from harness import (NO_MODULE, NO_SOUND, PtyShow, Sandbox, Xvfb, hold_key, screenshot,
                     wait_for_window, window_open)

# 200 + 217 + 330 + 23 + 500 + 850 frames of 50 ms, 500 + 1800 frames of 20 ms, 1040 + 499 x 20 ms
# ... summed over the scene table: the show's length at its nominal pace.
NOMINAL_SECONDS = 262.23


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def run_escape(build):
    """Escape held at the start ends the show: status 1, nothing printed, the window gone."""
    with Xvfb() as x, Sandbox("null") as box:
        proc = subprocess.Popen([f"{build}/bin/show"], env=box.env(x.display),
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
        window = wait_for_window(x.display)
        hold_key(x.display, window)
        out, err = proc.communicate(timeout=20)
        check(proc.returncode == 1, f"exit status {proc.returncode}, expected 1")
        check(out == b"", f"printed {out!r}")
        check(err == b"", f"wrote {err!r} on stderr")
        check(not window_open(x.display), "the window stayed open")


def run_no_display(build):
    with Sandbox("null") as box:
        proc = subprocess.run([f"{build}/bin/show"], env=box.env(None), stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=20)
        check(proc.returncode == 2, f"exit status {proc.returncode}, expected 2")
        check(proc.stdout == b"", f"printed {proc.stdout!r}")
        check(proc.stderr == b"show: cannot start: no display (DISPLAY is not set)\n",
              f"stderr {proc.stderr!r}")


def run_no_pack(build):
    """Without its pack the show says the module is missing, names the fault, and opens nothing."""
    with Xvfb() as x, Sandbox("null") as box:
        proc = subprocess.run([f"{build}/show/show_unpacked"], env=box.env(x.display),
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=20)
        check(proc.returncode == 2, f"exit status {proc.returncode}, expected 2")
        check(proc.stdout == NO_MODULE, f"printed {proc.stdout!r}")
        check(proc.stderr == b"show: the resource pack appended to the executable is missing or "
              b"damaged\n", f"stderr {proc.stderr!r}")


def run_no_sound(build):
    """With no sound device the first message is written and the show goes on."""
    with Xvfb() as x, Sandbox("none") as box:
        proc = subprocess.Popen([f"{build}/bin/show"], env=box.env(x.display),
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
        window = wait_for_window(x.display)
        time.sleep(1.0)
        check(proc.poll() is None, "the show stopped without sound")
        hold_key(x.display, window)
        out, err = proc.communicate(timeout=20)
        check(proc.returncode == 1, f"exit status {proc.returncode}, expected 1")
        check(out == NO_SOUND, f"printed {out!r}")
        check(err == b"", f"wrote {err!r} on stderr")


def read_bmp24(path):
    """Pixels of a bottom-up 24-bit BMP as rows of (r, g, b)."""
    with open(path, "rb") as f:
        data = f.read()
    offset, = struct.unpack_from("<I", data, 10)
    width, height = struct.unpack_from("<ii", data, 18)
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(height):
        base = offset + (height - 1 - y) * stride
        rows.append([(data[base + 3 * x + 2], data[base + 3 * x + 1], data[base + 3 * x])
                     for x in range(width)])
    return rows


def read_screenshot(path):
    out = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True,
                         check=True).stdout
    return [[tuple(out[(y * 640 + x) * 3:(y * 640 + x) * 3 + 3]) for x in range(640)]
            for y in range(480)]


def run_colours(build):
    """The logo reaches the window in its true colours: the 5-6-5 layout holds end to end."""
    logo = read_bmp24(os.path.join(os.path.dirname(__file__), "../../assets/logo1.bmp"))
    with Xvfb() as x, Sandbox("null") as box, tempfile.TemporaryDirectory() as tmp:
        proc = subprocess.Popen([f"{build}/bin/show"], env=box.env(x.display),
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        window = wait_for_window(x.display)
        time.sleep(3.0)  # well inside the still logo of the first scene
        shot = os.path.join(tmp, "shot.png")
        screenshot(x.display, window, shot)
        hold_key(x.display, window)
        proc.wait(20)
        pixels = read_screenshot(shot)
        worst = 0
        for y in range(150, 330, 7):
            for x_ in range(200, 440, 7):
                a, b = pixels[y][x_], logo[y][x_]
                worst = max(worst, *(abs(a[i] - b[i]) for i in range(3)))
        # 16-bit colour keeps 5 or 6 bits a channel: anything beyond that is a wrong layout.
        check(worst <= 8, f"screen differs from the logo by up to {worst} in a channel")


def run_sound_file(build):
    """With a working device the tune plays: the device's file holds audible samples."""
    with Xvfb() as x, Sandbox("file") as box:
        proc = subprocess.Popen([f"{build}/bin/show"], env=box.env(x.display),
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE)
        window = wait_for_window(x.display)
        time.sleep(4.0)
        hold_key(x.display, window)
        out, _ = proc.communicate(timeout=20)
        check(out == b"", f"printed {out!r}")
        with open(box.audio_file, "rb") as f:
            raw = f.read()
        samples = struct.unpack(f"<{len(raw) // 2}h", raw[:len(raw) // 2 * 2])
        check(len(samples) > 44100, f"only {len(samples)} samples reached the device")
        loud = max(abs(s) for s in samples)
        check(loud > 1000, f"the music is silent (peak {loud})")


def run_whole_show_pty(build):
    """The whole show, then two keys typed at the terminal once the window has closed."""
    with Xvfb() as x, Sandbox("null") as box:
        show = PtyShow([f"{build}/bin/show"], box.env(x.display))
        try:
            wait_for_window(x.display)
            start = time.monotonic()
            while window_open(x.display):
                check(show.proc.poll() is None, "the show ended before the keys")
                check(time.monotonic() - start < NOMINAL_SECONDS * 1.2, "the show never ended")
                show.read(0.1)
            length = time.monotonic() - start
            show.read(0.5)
            check(show.output == b"", f"printed {show.output!r} before the first key")
            show.type(b"a")
            show.read(1.0)
            check(show.output == b"2  0", f"printed {show.output!r} after the first key")
            check(show.proc.poll() is None, "the show ended before the second key")
            show.type(b"b")
            status = show.wait(10)
            check(status == 0, f"exit status {status}")
            check(show.output == b"2  0", f"printed {show.output!r}")
            check(abs(length - NOMINAL_SECONDS) <= NOMINAL_SECONDS * 0.01,
                  f"the show lasted {length:.2f} s")
            print(f"whole show: {length:.2f} s")
        finally:
            show.close()


def run_whole_show_notty(build):
    """With no terminal to read, the key waits return at once and the counts are still printed."""
    with Xvfb() as x, Sandbox("null") as box:
        proc = subprocess.run([f"{build}/bin/show"], env=box.env(x.display),
                              stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=NOMINAL_SECONDS * 1.2)
        check(proc.returncode == 0, f"exit status {proc.returncode}")
        check(proc.stdout == b"2  0", f"printed {proc.stdout!r}")


if __name__ == "__main__":
    case, build_dir = sys.argv[1], sys.argv[2]
    globals()["run_" + case](build_dir)
    print(f"1 passed, 0 failed")

"""The show full screen in a real X server, with a window manager that follows the desktop
conventions (openbox) and with none: full_screen_e2e.py CASE BUILD_DIR.

The picture on the screen is read back to 640x480 and found among the frames show-capture renders
on the show's nominal clock; around it the screen must be black."""
import os
import subprocess
import sys
import tempfile
import time

from harness.pace import farthest_off_the_tune, nominal_timeline, read_timeline
from harness.screen import (MANAGERS, WindowManager, capture_digests, expect_frame, geometry, grab,
                            read_picture, wait_for_geometry, wait_for_size)
from harness.session import Playing, Sandbox, Xvfb, check, xdotool


def escape_quietly(show):
    out, err = show.escape()
    check(out == b"" and err == b"", f"printed {out!r}, stderr {err!r}")


def cover_case(build, manager, size, place):
    """Full screen on a `size` screen: the window covers it, the picture sits at `place`."""
    w, h = size
    with tempfile.TemporaryDirectory() as tmp:
        digests = capture_digests(build, tmp, 10)
    with Xvfb(size=f"{w}x{h}") as x, MANAGERS[manager](x.display), Sandbox("null") as box:
        with Playing(f"{build}/bin/show", x, box) as show:
            wait_for_geometry(x.display, show.window, (0, 0, w, h))
            time.sleep(max(0.0, show.shown + 3.0 - time.monotonic()))
            taken = time.monotonic() - show.shown
            rows = grab(x.display, size)
            expect_frame(digests, read_picture(rows, place), taken, f"{manager} {w}x{h}")
            escape_quietly(show)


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
            with Playing(f"{build}/bin/show", x, box, args=(option,)) as show:
                time.sleep(1.0)
                _, _, w, h = geometry(x.display, show.window)
                check((w, h) == (1280, 960), f"{option}: a {w}x{h} window")
                state = subprocess.run(["xprop", "-id", show.window, "_NET_WM_STATE"],
                                       env={**os.environ, "DISPLAY": x.display},
                                       capture_output=True, text=True).stdout
                check("FULLSCREEN" not in state, f"{option}: {state.strip()}")
                escape_quietly(show)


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
            with Playing(f"{build}/bin/show", x, box,
                         env={"SHOW_TIMELINE": timeline_path}) as show:
                window, opened = show.window, show.shown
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
                escape_quietly(show)
        timeline = read_timeline(timeline_path)
    check(5 in timeline, f"the show never reached scene 5: {timeline}")
    worst = farthest_off_the_tune(timeline, nominal)
    print(f"scene starts off the tune's sections by at most {worst[0]} ms (at {worst[1]})")
    check(worst[0] <= 50, f"scene {worst[1]} starts {worst[0]} ms off its section of the tune")


if __name__ == "__main__":
    case, build = sys.argv[1:3]
    globals()["run_" + case](os.path.abspath(build))
    print("1 passed, 0 failed")

"""The whole show played for its pace: how long its window is up, how much of a core it uses and,
when it is asked to, the instant each scene starts."""
import dataclasses
import os
import subprocess
import tempfile
import time

from harness.session import Sandbox, Xvfb, window_open

# 200 + 217 + 330 + 23 + 500 + 850 frames of 50 ms, 500 + 1800 frames of 20 ms, 1040 + 499 x 20 ms
# ... summed over the scene table: the show's length at its nominal pace.
NOMINAL_SECONDS = 262.23


@dataclasses.dataclass
class PaceRun:
    status: int
    stdout: bytes
    window_seconds: float
    wall_seconds: float
    cpu_seconds: float
    timeline: dict  # scene number (or "end", or "music": heard) -> ms since the program started

    @property
    def cpu_share(self):
        return self.cpu_seconds / self.wall_seconds


def read_timeline(path):
    timeline = {}
    with open(path) as f:
        for line in f:
            words = line.split()
            key = words[0] if words[0] in ("end", "music") else int(words[1])
            timeline[key] = int(words[-1])
    return timeline


def farthest_off_the_tune(timeline, nominal, keys=None):
    """(ms, key) of the start farthest off its section of the tune: each start in `timeline` (the
    show's, with "music" the instant its music is heard) against `nominal` (show-capture's), both
    counted from the music's start. `keys` defaults to the scenes after the first that both hold."""
    music, music_nominal = timeline["music"], nominal[1]
    if keys is None:
        keys = [k for k in nominal if isinstance(k, int) and k != 1 and k in timeline]
    # Ranked by the offset alone: a tie would compare a scene number with "end".
    return max(((abs((timeline[k] - music) - (nominal[k] - music_nominal)), k) for k in keys),
               key=lambda offset_and_key: offset_and_key[0])


def busy_loops(count):
    """CPU-bound work beside the show, one process per loop."""
    return [subprocess.Popen(["sh", "-c", "while :; do :; done"]) for _ in range(count)]


def play_whole_show(build, load=0, timeline=False):
    """The show from a launcher (no terminal: it ends on its own after the last scene)."""
    loops = busy_loops(load)
    try:
        with Xvfb() as x, Sandbox("null") as box, tempfile.TemporaryDirectory() as tmp:
            env = box.env(x.display)
            path = os.path.join(tmp, "timeline")
            if timeline:
                env["SHOW_TIMELINE"] = path
            out = tempfile.TemporaryFile()
            started = time.monotonic()
            proc = subprocess.Popen([f"{build}/bin/show"], env=env, stdin=subprocess.DEVNULL,
                                    stdout=out, stderr=subprocess.DEVNULL)
            opened = closed = None
            while True:
                pid, status, usage = os.wait4(proc.pid, os.WNOHANG)
                now = time.monotonic()
                if pid:
                    break
                if now - started > NOMINAL_SECONDS * 1.3:
                    proc.kill()
                    raise AssertionError("the show never ended")
                is_open = window_open(x.display)
                if is_open and opened is None:
                    opened = now
                if not is_open and opened is not None and closed is None:
                    closed = now
                time.sleep(0.02)
            ended = time.monotonic()
            proc.returncode = os.waitstatus_to_exitcode(status)
            if opened is None:
                raise AssertionError("the show's window never opened")
            out.seek(0)
            return PaceRun(status=proc.returncode, stdout=out.read(),
                           window_seconds=(closed or ended) - opened,
                           wall_seconds=ended - started,
                           cpu_seconds=usage.ru_utime + usage.ru_stime,
                           timeline=read_timeline(path) if timeline else {})
    finally:
        for loop in loops:
            loop.kill()
            loop.wait()


def nominal_timeline(build):
    """The scene starts of the show's nominal clock, from show-capture."""
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "timeline")
        subprocess.run([f"{build}/bin/show-capture", "--timeline", path], check=True,
                       stdout=subprocess.DEVNULL)
        return read_timeline(path)

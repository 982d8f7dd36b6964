"""The music as the show played it, against the tune as libxmp renders it."""
import array
import ctypes
import ctypes.util
import os
import subprocess
import threading
import time

from harness.session import check

RATE = 44100  # the show's module rate: frames a second, two 16-bit channels each


def render_tune(path, seconds):
    """The first `seconds` of the tune at `path` as libxmp renders it at the show's rate, as the
    show's player starts it: interleaved 16-bit stereo samples."""
    xmp = ctypes.CDLL(ctypes.util.find_library("xmp") or "libxmp.so.4")
    xmp.xmp_create_context.restype = ctypes.c_void_p
    xmp.xmp_load_module.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
    xmp.xmp_start_player.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    xmp.xmp_play_buffer.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    xmp.xmp_end_player.argtypes = xmp.xmp_release_module.argtypes = [ctypes.c_void_p]
    xmp.xmp_free_context.argtypes = [ctypes.c_void_p]
    context = xmp.xmp_create_context()
    if xmp.xmp_load_module(context, path.encode()) != 0:
        raise RuntimeError(f"libxmp does not load {path}")
    try:
        if xmp.xmp_start_player(context, RATE, 0) != 0:
            raise RuntimeError("libxmp does not start its player")
        samples = array.array("h", bytes(int(seconds * RATE) * 4))
        address, _ = samples.buffer_info()
        if xmp.xmp_play_buffer(context, address, len(samples) * 2, 0) not in (0, -1):
            raise RuntimeError("libxmp does not play")
        xmp.xmp_end_player(context)
        return samples
    finally:
        xmp.xmp_release_module(context)
        xmp.xmp_free_context(context)


def find_tune(recording, reference, at, frames=256, start=0, stop=None):
    """The frame of `recording` from which `frames` frames are those of `reference` from frame
    `at`, or None. Both are interleaved stereo. The library's mixer plays the stream at 255/256
    and rounds: each sample is allowed that scale and a little over a unit of rounding."""
    needle = reference[2 * at:2 * (at + frames)]
    if len(needle) < 2 * frames:
        raise ValueError(f"the reference has no {frames} frames at frame {at}")
    expected = [v * 255 / 256 for v in needle]
    slack = [2 + abs(v) / 128 for v in needle]
    last = len(recording) // 2 - frames
    stop = last if stop is None else min(stop, last)
    for i in range(max(0, start), stop):
        if abs(recording[2 * i] - expected[0]) <= slack[0] and all(
                abs(a - b) <= d for a, b, d in zip(recording[2 * i:2 * (i + frames)], expected,
                                                  slack)):
            return i
    return None


class SoundServer:
    """PulseAudio as a daemon of the test's own, in `box`'s home (a Sandbox("tap")), with one
    sink that plays nowhere: it takes what it is given at the pace of the clock, as a sound card
    does, and its monitor hands the test what it played. No other module is loaded, so nothing
    resamples, suspends or moves the streams."""

    def __init__(self, box):
        self.box = box
        self.socket = box.sound_socket
        self.runtime = os.path.dirname(self.socket)

    def env(self):
        return {**os.environ, "HOME": self.box.dir, "XDG_RUNTIME_DIR": self.runtime,
                "PULSE_RUNTIME_PATH": self.runtime, "PULSE_SERVER": "unix:" + self.socket}

    def __enter__(self):
        os.makedirs(self.runtime, mode=0o700, exist_ok=True)
        self.log = open(os.path.join(self.box.dir, "pulse.log"), "wb")
        self.proc = subprocess.Popen(
            ["pulseaudio", "--daemonize=no", "-n", "--use-pid-file=no", "--exit-idle-time=-1",
             "--realtime=no", "--high-priority=no", "--log-target=stderr",
             "-L", f"module-null-sink sink_name=tap rate={RATE} channels=2 format=s16le",
             "-L", f"module-native-protocol-unix auth-anonymous=1 socket={self.socket}"],
            env=self.env(), stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log)
        deadline = time.monotonic() + 20
        while subprocess.run(["pactl", "info"], env=self.env(), capture_output=True).returncode:
            if self.proc.poll() is not None or time.monotonic() > deadline:
                self.__exit__()
                raise RuntimeError("the sound server did not start: " + self.read_log())
            time.sleep(0.05)
        return self

    def read_log(self):
        with open(self.log.name, "rb") as f:
            return f.read().decode(errors="replace")

    def __exit__(self, *exc):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.log.close()


class Recording:
    """What the server's sink plays, from the moment the block starts, with the instant
    (time.monotonic) at which each of its frames was played."""

    def __init__(self, server):
        self.server = server
        self.chunks = []  # (instant read, frames recorded up to then)
        self.data = bytearray()

    def __enter__(self):
        # A short fragment: each piece is handed over soon after the sink plays it, so the
        # instants of the earliest pieces tell when the recording started.
        self.proc = subprocess.Popen(
            ["parec", "-d", "tap.monitor", f"--rate={RATE}", "--channels=2", "--format=s16le",
             "--raw", "--latency-msec=5", "--process-time-msec=5"],
            env=self.server.env(), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        deadline = time.monotonic() + 10
        while len(self.chunks) < 20:
            check(self.proc.poll() is None and time.monotonic() < deadline,
                  "the sink's monitor records nothing")
            time.sleep(0.02)
        return self

    def _read(self):
        out = self.proc.stdout.fileno()
        while True:
            piece = os.read(out, 65536)
            now = time.monotonic()
            if not piece:
                return
            self.data += piece
            self.chunks.append((now, len(self.data) // 4))

    def __exit__(self, *exc):
        self.stop()

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(10)
        self.reader.join(10)

    def samples(self):
        return array.array("h", bytes(self.data[:len(self.data) // 4 * 4]))

    def start(self):
        """The instant the recording's frame 0 was played. No frame reaches the test before it
        is played, so every piece read bounds it from above; the tightest bound is taken."""
        return min(at - frames / RATE for at, frames in self.chunks)

    def pace(self):
        """Frames recorded a second of the clock, over the whole recording."""
        first, last = self.chunks[0], self.chunks[-1]
        return (last[1] - first[1]) / (last[0] - first[0])

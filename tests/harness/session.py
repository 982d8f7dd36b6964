"""The real show in a real X server: start Xvfb, run the executable, press keys as a person does."""
import os
import pty
import select
import shutil
import signal
import subprocess
import tempfile
import time

# The show's console messages, as ISO-8859-1 bytes.
NO_SOUND = "bäääp, de bidde knas med ditt ljudkort\n".encode("latin-1")
NO_PLAYER = "Tuuuuut!, kan inte initialisera modulspelaren".encode("latin-1")
NO_MODULE = "jaha, å vad har du gjort med modul.xm då? tala om det är du snäll!".encode("latin-1")


class Xvfb:
    """An X server on a free display number, for as long as the `with` block lasts."""

    def __init__(self, depth=24, size="1024x768"):
        self.depth = depth
        self.size = size

    def __enter__(self):
        read_end, write_end = os.pipe()
        # Without -noreset the server resets whenever its last client leaves (an xdotool query,
        # a show that refused to start), and a client connecting meanwhile is turned away.
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{self.size}x{self.depth}",
             "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,), stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_end, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()
        # Serve one client before any program under test connects.
        deadline = time.monotonic() + 10
        while subprocess.run(["xdotool", "getmouselocation"], env={**os.environ, "DISPLAY":
                             self.display}, capture_output=True).returncode != 0:
            if time.monotonic() > deadline:
                raise RuntimeError(f"Xvfb on {self.display} does not answer")
            time.sleep(0.05)
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        self.proc.wait(10)


class Sandbox:
    """A home of its own, so the test decides which sound device ALSA finds."""

    def __init__(self, sound="none"):
        self.sound = sound

    def __enter__(self):
        self.dir = tempfile.mkdtemp(prefix="show-e2e-")
        self.audio_file = os.path.join(self.dir, "audio.raw")
        if self.sound == "null":
            config = 'pcm.!default { type null }\n'
        elif self.sound == "file":
            # The default device writes what it plays to a file and then throws it away.
            config = ('pcm.!default { type file; slave.pcm "null"; file "%s"; format "raw" }\n'
                      % self.audio_file)
        elif self.sound == "tap":
            # A sound server of the test's own (harness.sound.SoundServer), reached by its own
            # name: whenever a sound server runs, the system's ALSA configuration replaces the
            # default device with one of its own.
            config = 'pcm.tap { type pulse; server "unix:%s" }\n' % self.sound_socket
            with open(os.path.join(self.dir, ".allegrorc"), "w") as f:
                f.write("[sound]\nalsa_device = tap\n")
        else:
            # A card that does not exist: the show finds no sound device.
            config = 'pcm.!default { type hw; card 99 }\n'
        with open(os.path.join(self.dir, ".asoundrc"), "w") as f:
            f.write(config)
        return self

    @property
    def sound_socket(self):
        return os.path.join(self.dir, "pulse", "native")

    def env(self, display=None):
        env = dict(os.environ)
        env["HOME"] = self.dir
        env.pop("DISPLAY", None)
        if display:
            env["DISPLAY"] = display
        return env

    def __exit__(self, *exc):
        shutil.rmtree(self.dir, ignore_errors=True)


def xdotool(display, *args, check=True):
    return subprocess.run(["xdotool", *args], env={**os.environ, "DISPLAY": display},
                          capture_output=True, text=True, check=check)


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def wait_for_window(display, proc=None, label="the show", timeout=30.0):
    """The show's window id, once it is mapped; says how `proc` ended if it ends first."""
    deadline = time.monotonic() + timeout
    while True:
        found = xdotool(display, "search", "--onlyvisible", "--name", "^show$", check=False)
        if found.returncode == 0 and found.stdout.strip():
            return found.stdout.split()[0]
        if proc is not None and proc.poll() is not None:
            out, err = proc.communicate()
            raise AssertionError(f"{label}: ended with status {proc.returncode} before its "
                                 f"window opened; printed {out!r}, stderr {err!r}")
        check(time.monotonic() < deadline, f"{label}: no window after {timeout} s")
        time.sleep(0.05)


def window_open(display):
    found = xdotool(display, "search", "--onlyvisible", "--name", "^show$", check=False)
    return found.returncode == 0 and bool(found.stdout.strip())


def hold_key(display, window, key="Escape", seconds=0.3):
    # Press and release within one poll of the library's input thread would not be seen.
    xdotool(display, "mousemove", "--window", window, "320", "240", check=False)
    xdotool(display, "keydown", key)
    time.sleep(seconds)
    xdotool(display, "keyup", key)


def window_size(display, window):
    """(width, height) of the window's inside."""
    geometry = xdotool(display, "getwindowgeometry", "--shell", window).stdout
    fields = dict(line.split("=", 1) for line in geometry.split())
    return int(fields["WIDTH"]), int(fields["HEIGHT"])


def screenshot(display, window, path):
    subprocess.run(["import", "-window", window, path],
                   env={**os.environ, "DISPLAY": display}, check=True)


class PtyShow:
    """The show with a pseudo-terminal as its console: its output is read and keys are typed."""

    def __init__(self, argv, env):
        self.master, slave = pty.openpty()
        self.proc = subprocess.Popen(argv, env=env, stdin=slave, stdout=slave, stderr=slave,
                                     start_new_session=True)
        os.close(slave)
        self.output = b""

    def read(self, seconds):
        deadline = time.monotonic() + seconds
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return
            ready, _, _ = select.select([self.master], [], [], min(left, 0.1))
            if ready:
                try:
                    chunk = os.read(self.master, 4096)
                except OSError:
                    return
                if not chunk:
                    return
                self.output += chunk

    def type(self, byte=b"x"):
        os.write(self.master, byte)

    def wait(self, timeout):
        deadline = time.monotonic() + timeout
        while self.proc.poll() is None and time.monotonic() < deadline:
            self.read(0.1)
        if self.proc.poll() is None:
            self.kill()
            raise AssertionError("the show did not end")
        self.read(0.2)
        return self.proc.returncode

    def kill(self):
        try:
            os.killpg(self.proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.proc.wait()

    def close(self):
        if self.proc.poll() is None:
            self.kill()
        os.close(self.master)


def end_with_escape(proc, press, label="the show", timeout=20):
    """Escape held (by `press`) while the program still plays: it must end within `timeout`, with
    status 1, as the show ends on Escape. Its standard output and standard error, for the caller
    to check."""
    try:
        check(proc.poll() is None, f"{label}: ended with status {proc.returncode} before Escape")
        press()
        try:
            out, err = proc.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"{label}: still running {timeout} s after Escape") from None
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    check(proc.returncode == 1,
          f"{label}: exit status {proc.returncode} after Escape, expected 1 (stderr {err!r})")
    return out, err


class Playing:
    """The program started in its window on `x`, in `box`'s home, its output piped. `escape()`
    ends it as a person does; leaving the block kills it if it still runs."""

    def __init__(self, program, x, box, label="the show", env=None, args=()):
        self.x, self.label = x, label
        self.started = time.monotonic()
        self.proc = subprocess.Popen([program, *args], env={**box.env(x.display), **(env or {})},
                                     stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE)
        try:
            self.window = wait_for_window(x.display, self.proc, label)
        except BaseException:
            self.__exit__()
            raise
        self.shown = time.monotonic()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.communicate()

    def escape(self, seconds=0.3):
        """Escape held for `seconds`: (stdout, stderr) of a program that ended with status 1."""
        return end_with_escape(self.proc, lambda: hold_key(self.x.display, self.window,
                                                           seconds=seconds), self.label)


def play_until_escape(program, x, box, label="the show", seconds=0.0):
    """The program played in its window for `seconds`, then Escape held. Its output."""
    with Playing(program, x, box, label) as show:
        time.sleep(seconds)
        return show.escape()

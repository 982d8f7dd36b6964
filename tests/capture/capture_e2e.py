"""show-capture as a user runs it: capture_e2e.py CASE BUILD_DIR."""
import array
import json
import os
import signal
import subprocess
import sys
import tempfile
import time

from harness.session import Playing, PtyShow, Sandbox, Xvfb, check, screenshot, window_size

FRAME_BYTES = 640 * 480 * 3
SAMPLE_RATE = 44100


def capture(build, *args, env=None, timeout=300):
    return subprocess.run([f"{build}/bin/show-capture", *args], capture_output=True,
                          env=env, timeout=timeout)


def check_done(proc):
    check(proc.returncode == 0,
          f"exit status {proc.returncode}: {proc.stderr.decode(errors='replace')}")


def probe(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-show_streams", "-show_format", "-count_frames",
                          "-of", "json", path], capture_output=True, check=True).stdout
    info = json.loads(out)
    streams = {s["codec_type"]: s for s in info["streams"]}
    return streams, float(info["format"]["duration"])


def audio_samples(path):
    raw = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-map", "0:a", "-f", "s16le",
                          "-ac", "2", "-ar", str(SAMPLE_RATE), "-"],
                         capture_output=True, check=True).stdout
    return array.array("h", raw)


def peak(samples, start_s, end_s):
    part = samples[int(start_s * SAMPLE_RATE) * 2:int(end_s * SAMPLE_RATE) * 2]
    return max((abs(s) for s in part), default=0)


def rgb_frames(pattern, first=0, count=1):
    """8-bit RGB pixels of numbered PNG files, decoded by ffmpeg in one go."""
    raw = subprocess.run(["ffmpeg", "-v", "error", "-f", "image2", "-start_number", str(first),
                          "-i", pattern, "-frames:v", str(count), "-fps_mode", "passthrough",
                          "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
                         capture_output=True, check=True).stdout
    return [raw[i:i + FRAME_BYTES] for i in range(0, len(raw), FRAME_BYTES)]


# The bits a 16-bit 5-6-5 pixel keeps of each 8-bit channel: two pictures with the same 5-6-5
# pixels agree in these, however each widened them to 8 bits.
MASK = int.from_bytes(bytes([0xF8, 0xFC, 0xF8]) * (640 * 480), "big")


def as_565(rgb):
    return int.from_bytes(rgb, "big") & MASK


def run_probe(build):
    """Streams, size, rate and length of short ranges, with the tune audible."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "opening.mp4")
        stills = os.path.join(tmp, "stills")
        check_done(capture(build, "--to", "2", "--png", stills, "--frames", "300", out))
        streams, duration = probe(out)
        video, audio = streams["video"], streams["audio"]
        check((video["codec_name"], video["width"], video["height"], video["pix_fmt"]) ==
              ("h264", 640, 480, "yuv420p"), f"video stream {video}")
        check(video["r_frame_rate"] == "50/1", f"frame rate {video['r_frame_rate']}")
        # Scenes 1 and 2 last 20.85 s; frame 1043 (20.86 s) is the first to show the last picture.
        check(int(video["nb_read_frames"]) == 1044, f"{video['nb_read_frames']} frames")
        check((audio["codec_name"], int(audio["sample_rate"]), audio["channels"]) ==
              ("aac", SAMPLE_RATE, 2), f"audio stream {audio}")
        check(abs(duration - 20.88) < 0.03, f"lasts {duration} s")
        check(abs(float(audio["duration"]) - 20.88) < 0.03, f"audio lasts {audio['duration']} s")
        # The video's colours are the screen's, within what H.264 and 4:2:0 keep: no bias (a wrong
        # matrix or swapped planes), and detail off by about what chroma subsampling alone costs.
        decoded = subprocess.run(["ffmpeg", "-v", "error", "-i", out, "-vf", r"select=eq(n\,300)",
                                  "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
                                 capture_output=True, check=True).stdout
        still = rgb_frames(os.path.join(stills, "frame-000300.png"))[0]
        check(len(decoded) == FRAME_BYTES, "frame 300 did not decode")
        for channel in range(3):
            pairs = list(zip(decoded[channel::3], still[channel::3]))
            bias = sum(a - b for a, b in pairs) / len(pairs)
            spread = sum(abs(a - b) for a, b in pairs) / len(pairs)
            check(abs(bias) < 3 and spread < 8,
                  f"channel {channel} is off by {bias:.1f} on average, {spread:.1f} apart")
        samples = audio_samples(out)
        for second in range(1, 20):
            check(peak(samples, second, second + 1) > 1000, f"silent {second} s in")

        # A range from the middle at twice the size: the tune is already playing there.
        out = os.path.join(tmp, "tunnel.mp4")
        check_done(capture(build, "--from", "4", "--to", "4", "--scale", "2", out))
        streams, duration = probe(out)
        video = streams["video"]
        check((video["width"], video["height"]) == (1280, 960), f"size {video}")
        # 37.35 s to 38.50 s of the show: frames 1868 to 1925.
        check(int(video["nb_read_frames"]) == 58, f"{video['nb_read_frames']} frames")
        check(peak(audio_samples(out), 0.1, 1.0) > 1000, "the tune is silent in scene 4")


def run_matches_show(build):
    """A frame of the capture is the real show's screen at the same moment, pixel for pixel."""
    with tempfile.TemporaryDirectory() as tmp:
        _, shot = screenshot_3s_in(build, tmp)
        stills = os.path.join(tmp, "stills")
        check_done(capture(build, "--to", "1", "--png", stills, "--frames", "25-450"))
        shown = rgb_frames(shot)
        check(len(shown) == 1 and len(shown[0]) == FRAME_BYTES, "the screenshot is not 640x480")
        shown = as_565(shown[0])
        numbers = list(range(25, 451))
        frames = rgb_frames(os.path.join(stills, "frame-%06d.png"), numbers[0], len(numbers))
        check(len(frames) == len(numbers), f"{len(frames)} stills decoded")
        matches = [n for n, rgb in zip(numbers, frames) if as_565(rgb) == shown]
        check(matches, "no captured frame of scene 1 is the screen of the real show")
        print(f"the screen 3 s in is captured frame {matches[0]} ({matches[0] * 0.02:.2f} s)")


def screenshot_3s_in(build, tmp, desktop="1024x768", scale_setting=""):
    """The real show in its window 3 s in, inside scene 1 (the still logo under a moving
    scroller): the window's size and a screenshot."""
    shot = os.path.join(tmp, f"shot-{desktop}-{scale_setting}.png")
    with Xvfb(size=desktop) as x, Sandbox("null") as box:
        env = {"SHOW_SCALE": scale_setting} if scale_setting else {}
        with Playing(f"{build}/bin/show", x, box, env=env, args=("--window",)) as show:
            size = window_size(x.display, show.window)
            time.sleep(3.0)
            screenshot(x.display, show.window, shot)
            out, err = show.escape()
        check(out == b"" and err == b"", f"the show printed {out!r}, stderr {err!r}")
    return size, shot


def run_scaled_window(build):
    """On a big desktop the window is the largest whole multiple of 640x480 that fits, each frame
    copied up pixel for pixel; SHOW_SCALE sets the multiple by hand."""
    with tempfile.TemporaryDirectory() as tmp:
        stills = os.path.join(tmp, "stills")
        check_done(capture(build, "--to", "1", "--png", stills, "--frames", "25-450"))
        numbers = list(range(25, 451))
        frames = [as_565(rgb) for rgb in rgb_frames(os.path.join(stills, "frame-%06d.png"),
                                                      numbers[0], len(numbers))]
        for setting, scale in (("", 3), ("2", 2), ("1", 1)):
            size, shot = screenshot_3s_in(build, tmp, "2048x1536", setting)
            check(size == (640 * scale, 480 * scale),
                  f"SHOW_SCALE={setting!r}: the window is {size}, not {scale} x 640x480")
            w, h = size
            raw = subprocess.run(["convert", shot, "-depth", "8", "rgb:-"], capture_output=True,
                                 check=True).stdout
            check(len(raw) == w * h * 3, "the screenshot is not the window's size")
            # Every scale x scale block is one pixel of the frame.
            small = bytearray()
            for y in range(480):
                rows = [raw[(y * scale + dy) * w * 3:(y * scale + dy + 1) * w * 3]
                        for dy in range(scale)]
                for x in range(640):
                    first = rows[0][x * scale * 3:x * scale * 3 + 3]
                    for row in rows:
                        check(row[x * scale * 3:(x + 1) * scale * 3] == first * scale,
                              f"scale {scale}: the block at ({x}, {y}) is not one colour")
                    small += first
            check(as_565(bytes(small)) in frames,
                  f"scale {scale}: the window is no captured frame of scene 1")


def run_identical(build):
    """The show is deterministic: two captures of one range are the same bytes."""
    with tempfile.TemporaryDirectory() as tmp:
        first, second = os.path.join(tmp, "a.mp4"), os.path.join(tmp, "b.mp4")
        # The particle fountain: its particles come from the show's random numbers.
        for out in (first, second):
            check_done(capture(build, "--from", "7", "--to", "7", out))
        with open(first, "rb") as a, open(second, "rb") as b:
            check(a.read() == b.read(), "two captures of scene 7 differ")


def check_refused(proc, status, words, leftovers):
    err = proc.stderr.decode(errors="replace")
    lines = err.splitlines()
    check(proc.returncode == status, f"exit status {proc.returncode}, expected {status}: {err}")
    check(lines and lines[-1].startswith("show-capture: ") and words in lines[-1],
          f"stderr {err!r}, expected a line with {words!r}")
    for path in leftovers:
        check(not os.path.exists(path), f"{path} was left behind")


def run_errors(build):
    """Each fault: one line, a non-zero status and no file that looks complete."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "out.mp4")
        leftovers = [out, out + ".part"]
        for args, words in ((["--from", "0"], "--from 0: scenes are numbered 1 to 14"),
                            (["--to", "15"], "--to 15: scenes are numbered 1 to 14"),
                            (["--from", "15"], "--from 15: scenes are numbered 1 to 14"),
                            (["--from", "9", "--to", "3"], "--from 9 comes after --to 3")):
            check_refused(capture(build, *args, out), 2, words, leftovers)

        empty = os.path.join(tmp, "empty")
        os.mkdir(empty)
        check_refused(capture(build, out, env={**os.environ, "PATH": empty}), 1,
                      "ffmpeg is not installed", leftovers)
        missing = os.path.join(tmp, "no", "such", "folder", "out.mp4")
        check_refused(capture(build, missing), 1, f"cannot write {missing}", [missing])
        check_refused(capture(build, tmp), 1, f"cannot write {tmp}", [])

        # An ffmpeg that writes a little of the file and fails: nothing of it may stay.
        fake = os.path.join(tmp, "fake")
        os.mkdir(fake)
        with open(os.path.join(fake, "ffmpeg"), "w") as f:
            f.write('#!/bin/sh\nfor last; do :; done\necho partial > "$last"\n'
                    'echo "no encoder here" >&2\nexit 1\n')
        os.chmod(os.path.join(fake, "ffmpeg"), 0o755)
        check_refused(capture(build, "--to", "1", out,
                              env={**os.environ, "PATH": fake + ":" + os.environ["PATH"]}),
                      1, "ffmpeg failed (exit status 1)", leftovers)

        # Ctrl-C halfway: the capture stops cleanly and removes the unfinished video.
        proc = subprocess.Popen([f"{build}/bin/show-capture", out], stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
        deadline = time.monotonic() + 30
        while not os.path.exists(out + ".part") and time.monotonic() < deadline:
            time.sleep(0.05)
        time.sleep(1.0)
        proc.send_signal(signal.SIGINT)
        stdout, stderr = proc.communicate(timeout=30)
        proc.stderr = stderr
        check_refused(proc, 130, "interrupted", leftovers)


def run_terminal(build):
    """A progress bar on a terminal only; the contact sheet of the chosen scenes."""
    with tempfile.TemporaryDirectory() as tmp:
        sheet = os.path.join(tmp, "sheet.png")
        show = PtyShow([f"{build}/bin/show-capture", "--from", "3", "--to", "4", "--sheet", sheet],
                       dict(os.environ))
        try:
            status = show.wait(120)
        finally:
            show.close()
        text = show.output.decode(errors="replace")
        check(status == 0, f"exit status {status}: {text}")
        check("scene  3/14 [" in text and " fps " in text and " left" in text,
              f"no progress bar on the terminal: {text!r}")
        size = subprocess.run(["identify", "-format", "%wx%h", sheet], capture_output=True,
                              check=True).stdout.decode()
        check(size == f"{8 + 3 * 168}x{24 + 2 * 152}", f"the sheet is {size}")

        proc = capture(build, "--from", "4", "--to", "4", "--sheet", sheet)
        check_done(proc)
        lines = proc.stdout.decode().splitlines()
        check(len(lines) == 1 and lines[0].startswith("show-capture: wrote "),
              f"printed {proc.stdout!r} with no terminal")


def run_whole_show(build):
    """The whole show: its nominal length, every frame, the tune to the end of the show."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "invitation.mp4")
        start = time.monotonic()
        check_done(capture(build, out, timeout=900))
        took = time.monotonic() - start
        streams, duration = probe(out)
        # 262.23 s of scenes; frame 13112 (262.24 s) is the first to show the last picture.
        check(int(streams["video"]["nb_read_frames"]) == 13113,
              f"{streams['video']['nb_read_frames']} frames")
        check(abs(duration - 262.26) < 0.03, f"lasts {duration} s")
        samples = audio_samples(out)
        check(peak(samples, 0, 10) > 1000 and peak(samples, 200, 250) > 1000, "the tune is silent")
        print(f"whole show captured in {took:.1f} s ({262.26 / took:.1f} x real time), "
              f"{os.path.getsize(out) / 1e6:.1f} MB")


if __name__ == "__main__":
    case, build_dir = sys.argv[1], sys.argv[2]
    globals()["run_" + case](build_dir)
    print("1 passed, 0 failed")

"""End-to-end cases of the real executable: show_e2e.py CASE BUILD_DIR."""
import functools
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

from harness import pack_bytes
from harness.pace import (NOMINAL_SECONDS, farthest_off_the_tune, nominal_timeline,
                          play_whole_show, read_timeline)
from harness.screen import FRAME_SECONDS, PictureLog, WindowReader, capture_digests
from harness.session import (NO_MODULE, NO_PLAYER, NO_SOUND, Playing, PtyShow, Sandbox, Xvfb, check,
                             play_until_escape, screenshot, wait_for_window, window_open)
from harness.sound import RATE, Recording, SoundServer, find_tune, render_tune


def run_escape(build):
    """Escape held at the start ends the show: status 1, nothing printed."""
    with Xvfb() as x, Sandbox("null") as box:
        out, err = play_until_escape(f"{build}/bin/show", x, box)
        check(out == b"", f"printed {out!r}")
        check(err == b"", f"wrote {err!r} on stderr")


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
        out, err = play_until_escape(f"{build}/bin/show", x, box, seconds=1.0)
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
        # The 640x480 window (on this 1024x768 screen), where the picture is the frame itself.
        with Playing(f"{build}/bin/show", x, box, args=("--window",)) as show:
            time.sleep(3.0)  # well inside the still logo of the first scene
            shot = os.path.join(tmp, "shot.png")
            screenshot(x.display, show.window, shot)
            out, err = show.escape()
        check(out == b"" and err == b"", f"printed {out!r}, stderr {err!r}")
        pixels = read_screenshot(shot)
        worst = 0
        for y in range(150, 330, 7):
            for x_ in range(200, 440, 7):
                a, b = pixels[y][x_], logo[y][x_]
                worst = max(worst, *(abs(a[i] - b[i]) for i in range(3)))
        # 16-bit colour keeps 5 or 6 bits a channel: anything beyond that is a wrong layout.
        check(worst <= 8, f"screen differs from the logo by up to {worst} in a channel")


def run_sound_file(build):
    """With a working device the tune plays: the device's file holds audible samples, and the
    sound's teardown on Escape is as clean as the rest."""
    with Xvfb() as x, Sandbox("file") as box:
        out, err = play_until_escape(f"{build}/bin/show", x, box, seconds=4.0)
        check(out == b"", f"printed {out!r}")
        check(err == b"", f"wrote {err!r} on stderr")
        samples = device_samples(box)
        check(len(samples) > 44100, f"only {len(samples)} samples reached the device")
        moving = moving_frames(samples)
        check(moving > 44100, f"the music is silent ({moving} frames move)")


def moving_frames(samples):
    """How many frames differ from the one before by more than a whisper. The library's mixer
    writes its silence as a constant full-scale value, so the size of a sample says nothing."""
    left = samples[::2]
    return sum(1 for a, b in zip(left, left[1:]) if abs(a - b) > 50)


def device_samples(box):
    """The 16-bit samples the sound device of `box` was given (none if it was never opened)."""
    if not os.path.exists(box.audio_file):
        return ()
    with open(box.audio_file, "rb") as f:
        raw = f.read()
    return struct.unpack(f"<{len(raw) // 2}h", raw[:len(raw) // 2 * 2])


def run_no_player(build):
    """A module player that fails to install: the second message, run together with the third
    (without the player the pack's module cannot load), then the show plays on without music."""
    with Xvfb() as x, Sandbox("file") as box:
        out, err = play_until_escape(f"{build}/tests/e2e/no_player/show", x, box, seconds=2.0)
        check(out == NO_PLAYER + NO_MODULE, f"printed {out!r}")
        check(err == b"", f"wrote {err!r} on stderr")
        moving = moving_frames(device_samples(box))
        check(moving < 100, f"music played without a player ({moving} frames move)")


def run_whole_show_pty(build):
    """The whole show full screen on a 1920x1080 screen (the picture 1440x1080), then two keys
    typed at the terminal once the window has closed."""
    with Xvfb(size="1920x1080") as x, Sandbox("null") as box:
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
            check(abs(length - NOMINAL_SECONDS) <= NOMINAL_SECONDS * 0.005,
                  f"the show lasted {length:.2f} s")
            print(f"whole show: {length:.2f} s")
        finally:
            show.close()


def run_whole_show_notty(build):
    """Started from a launcher beside a busy loop on each core: the key waits return at once, the
    counts are still printed, and the show keeps time with its music. Frame deadlines stay on the
    nominal grid, so the scenes start where the tune's sections do and the whole show keeps its
    length; the wait sleeps, so the show uses a sliver of a core."""
    nominal = nominal_timeline(build)
    run = play_whole_show(build, load=os.cpu_count() or 2, timeline=True)
    check(run.status == 0, f"exit status {run.status}")
    check(run.stdout == b"2  0", f"printed {run.stdout!r}")
    print(f"window up {run.window_seconds:.2f} s, CPU {run.cpu_seconds:.2f} s of "
          f"{run.wall_seconds:.2f} s ({run.cpu_share:.1%} of one core)")
    # Scene 1 starts the music, and its pictures wait until it is heard: the tune's sections are
    # counted from there.
    worst = farthest_off_the_tune(run.timeline, nominal,
                                  [k for k in nominal if k not in (1, "music")])
    print(f"scene starts off the tune's sections by at most {worst[0]} ms (at {worst[1]})")
    check(worst[0] <= 50, f"scene start {worst[1]} is {worst[0]} ms off its section of the tune")
    length = (run.timeline["end"] - run.timeline["music"]) / 1000
    check(abs(length - NOMINAL_SECONDS) <= NOMINAL_SECONDS * 0.005,
          f"the scenes lasted {length:.2f} s")
    check(abs(run.window_seconds - NOMINAL_SECONDS) <= NOMINAL_SECONDS * 0.005,
          f"the window was up {run.window_seconds:.2f} s")
    # A wait that spins takes a whole core; the show's work is a few per cent of one.
    check(run.cpu_share <= 0.05, f"the show used {run.cpu_share:.1%} of a core")


# The music against the pictures: scenes 1 to 5 (their starts at 0, 10.0, 20.85, 37.35 and 38.5 s
# of the tune) played into a sound server that plays in real time, the window read many times a
# second around each scene start.
SYNC_SCENES = (1, 2, 3, 4, 5)
# Seconds of pictures read before and after each scene start.
SYNC_BEFORE, SYNC_AFTER = 0.3, 0.7
SYNC_TOLERANCE_MS = 50
SYNC_STEP_MS = 20  # less than a chunk of the music's stream
SYNC_LAST_SECONDS = 39.5  # of the tune, where the show is ended


def heard_music(recording, tune, checkpoints):
    """For each checkpoint (seconds of the tune), the instant it was played. The tune must lie
    in the recording sample for sample, in order: a chunk of the stream or a period of the
    device (1024 frames, 23 ms, or more) played twice or skipped fails. A shorter step is no such
    chunk (seen on a busy machine, from the sound server or the device): it is reported, and it
    counts against the pictures at the next scene start."""
    samples, start = recording.samples(), recording.start()
    # Located first where it is loud: its quiet opening would also fit a whisper elsewhere.
    at = loud_from(tune, 0)
    found = find_tune(samples, tune, at)
    check(found is not None, "the tune's opening is nowhere in what the sink played")
    lag = found - at
    step = SYNC_STEP_MS * RATE // 1000
    heard = {}
    for seconds in sorted(checkpoints):
        # A quiet stretch would fit anywhere near: loud ones from the checkpoint on, the next
        # when a hiccup falls inside the first.
        at = loud_from(tune, int(seconds * RATE))
        for _ in range(3):
            where = find_tune(samples, tune, at, start=at + lag - step, stop=at + lag + step + 1)
            if where is not None:
                break
            at = loud_from(tune, at + RATE // 20)
        ahead = at - int(seconds * RATE)
        if where is None:
            where = find_tune(samples, tune, at, start=at + lag - 5 * RATE)
            check(where is not None, f"the tune at {seconds:.2f} s is nowhere in what was played")
            raise AssertionError(f"the tune at {seconds:.2f} s is played "
                                 f"{(where - at - lag) / RATE * 1000:+.1f} ms from where the "
                                 "rest put it: the stream repeated or skipped a chunk")
        if where - at != lag:
            print(f"the tune at {seconds:.2f} s is played {(where - at - lag) / RATE * 1000:+.1f} "
                  "ms from where the rest put it")
            lag = where - at
        heard[seconds] = start + (where - ahead) / RATE
    return heard


def loud_from(tune, frame):
    """The first frame of the tune from `frame` on that no whisper could be taken for."""
    return next(i for i in range(frame, len(tune) // 2) if abs(tune[2 * i]) > 4000)


def run_music_with_pictures(build):
    """The music as the sound device plays it against the pictures as the window shows them: at
    each scene start of the first five, the pictures are within 50 ms of the tune as libxmp
    renders it, and the tune reaches the device whole and in order."""
    nominal = nominal_timeline(build)
    starts = [nominal[k] / 1000 for k in SYNC_SCENES]
    tune = render_tune(os.path.join(os.path.dirname(__file__), "../../assets/zz.xm"),
                       SYNC_LAST_SECONDS + 1)
    with tempfile.TemporaryDirectory() as tmp:
        digests = capture_digests(build, tmp, SYNC_LAST_SECONDS)
    with Xvfb() as x, Sandbox("tap") as box, SoundServer(box) as server, \
            Recording(server) as recording:
        # The 640x480 window, where the picture is the frame itself.
        with Playing(f"{build}/bin/show", x, box, args=("--window",)) as show:
            pictures = PictureLog(WindowReader(x.display, show.window, (640, 480)))
            # Until the music is heard, then a little longer: the first scene's pictures.
            deadline = time.monotonic() + 20
            while (music := music_began(recording, tune)) is None:
                check(time.monotonic() < deadline, "no music reached the sound device")
                pictures.watch(time.monotonic() + 0.05)
            pictures.watch(music + SYNC_AFTER)
            for start in starts[1:]:
                time.sleep(max(0.0, music + start - SYNC_BEFORE - time.monotonic()))
                pictures.watch(music + start + SYNC_AFTER)
            time.sleep(max(0.0, music + SYNC_LAST_SECONDS - time.monotonic()))
            pictures.reader.close()
            out, err = show.escape()
        recording.stop()
    check(out == b"" and err == b"", f"printed {out!r}, stderr {err!r}")
    heard = heard_music(recording, tune, starts + [s + 0.5 for s in range(int(starts[-1]))])
    frames = pictures.frames(digests)
    unknown = sum(1 for found in frames.values() if not found)
    print(f"{len(pictures.reads)} reads of the window, {len(frames)} pictures, {unknown} of them "
          f"no frame of the capture's")
    check(unknown <= len(frames) // 10, f"{unknown} of {len(frames)} pictures are none of the "
          f"capture's frames")
    late = {}
    for scene, start in zip(SYNC_SCENES, starts):
        music_zero = heard[start] - start  # the instant the tune's start would have been heard
        offsets = sorted(picture_offsets(pictures.reads, frames, music_zero, start))
        check(len(offsets) >= 4, f"scene {scene}: only {len(offsets)} picture changes seen")
        late[scene] = offsets[len(offsets) // 2]
        print(f"scene {scene}: pictures {late[scene] * 1000:+.0f} ms from the tune (the median "
              f"of {len(offsets)} changes, {offsets[0] * 1000:+.0f} to {offsets[-1] * 1000:+.0f})")
    scene = max(late, key=lambda k: abs(late[k]))
    check(abs(late[scene]) * 1000 <= SYNC_TOLERANCE_MS, f"scene {scene}: the pictures are "
          f"{late[scene] * 1000:+.0f} ms from the tune (positive: late)")


def music_began(recording, tune):
    """The instant the tune's start was played, once the recording holds its first sound."""
    samples = bytes(recording.data)
    silence = len(samples) - len(samples.lstrip(b"\0"))
    if silence == len(samples):
        return None
    return recording.start() + (silence // 4 - first_sound(tune)) / RATE


def first_sound(tune):
    """The first frame of libxmp's rendering that is not silent."""
    return next(i for i in range(len(tune) // 2) if tune[2 * i] or tune[2 * i + 1])


def picture_offsets(reads, frames, music_zero, start):
    """How late each picture change read around `start` (seconds of the tune) reached the window
    against the tune, which would have begun at `music_zero`. A change to a picture that the
    capture first shows at its instant b was presented at most 20 ms (a capture frame) before b
    on the tune's clock, and reached the window between the last read of the old picture and
    the first read of the new one: the middles of the two spans, for each change."""
    near = [r for r in reads if -SYNC_BEFORE <= r[0] - music_zero - start <= SYNC_AFTER]
    offsets = []
    for (before, _, old), (_, after, new) in zip(near, near[1:]):
        if old == new or not frames[new]:
            continue
        seen = (after + before) / 2 - music_zero
        # The capture's frames with this picture, nearest the instant it was seen.
        first = min(frames[new], key=lambda f: abs(f * FRAME_SECONDS - seen))
        while first - 1 in frames[new]:
            first -= 1
        offsets.append(seen - (first - 0.5) * FRAME_SECONDS)
    return offsets


# ---- The remaining rows of the fault table -------------------------------------------------

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tools")
PACK_DAMAGED = b"show: the resource pack appended to the executable is missing or damaged\n"


def end_watching_window(argv, env, display, timeout=30):
    """Runs the program to its end; also says whether its window was ever mapped meanwhile."""
    proc = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    saw_window = False
    deadline = time.monotonic() + timeout
    while proc.poll() is None:
        check(time.monotonic() < deadline, f"{argv[0]} did not end")
        saw_window = saw_window or window_open(display)
    out, err = proc.communicate()
    return proc.returncode, out, err, saw_window


def expect_refusal(program, stdout, stderr, label):
    """The show stops before its window: exit 2, these exact bytes, no window at any time."""
    with Xvfb() as x, Sandbox("null") as box:
        status, out, err, saw_window = end_watching_window([program], box.env(x.display),
                                                           x.display)
        check(status == 2, f"{label}: exit status {status}, expected 2 (stderr {err!r})")
        check(out == stdout, f"{label}: printed {out!r}")
        check(err == stderr, f"{label}: stderr {err!r}")
        check(not saw_window, f"{label}: a window was opened")


def write_program(directory, data):
    # Named like the real one: the window title is the program's name.
    path = os.path.join(directory, "show")
    with open(path, "wb") as f:
        f.write(data)
    os.chmod(path, 0o755)
    return path


def trailer(data):
    """The appended pack's trailer: the library's magic and the chunk's length, big-endian."""
    check(data[-8:-4] == b"slh+", "the show has no appended pack")
    return struct.unpack(">I", data[-4:])[0]


def run_pack_trailer_damaged(build):
    """The pack cut off with its trailer, or a trailer whose length points anywhere else."""
    with open(f"{build}/bin/show", "rb") as f:
        data = f.read()
    length = trailer(data)
    variants = {
        "tail cut off": data[:-1000],
        "length past the file's start": data[:-4] + struct.pack(">I", 0x7FFFFFFF),
        "length inside the pack": data[:-4] + struct.pack(">I", length // 2),
        "length zero": data[:-4] + struct.pack(">I", 0),
    }
    for label, damaged in variants.items():
        with tempfile.TemporaryDirectory() as tmp:
            expect_refusal(write_program(tmp, damaged), NO_MODULE, PACK_DAMAGED, label)


def run_pack_truncated(build):
    """The pack's data cut short under an intact trailer (a download that stopped early)."""
    with open(f"{build}/bin/show", "rb") as f:
        data = f.read()
    length = trailer(data)
    for cut in (1000, 100000, length // 2):
        damaged = data[:-8 - cut] + b"slh+" + struct.pack(">I", length - cut)
        with tempfile.TemporaryDirectory() as tmp:
            expect_refusal(write_program(tmp, damaged), NO_MODULE, PACK_DAMAGED,
                           f"{cut} bytes cut")


def packed_show(build, tmp, change_assets=None, change_pack=None):
    """The show with a pack built from a changed copy of assets/, or changed after packing."""
    assets = os.path.join(tmp, "assets")
    shutil.copytree(os.path.join(TOOLS, "../assets"), assets)
    if change_assets:
        change_assets(assets)
    pack = os.path.join(tmp, "pack.dat")
    subprocess.run([f"{TOOLS}/make_pack.sh", pack, assets], check=True)
    if change_pack:
        change_pack(pack, tmp)
    program = os.path.join(tmp, "bin", "show")
    subprocess.run([f"{TOOLS}/append_pack.sh", f"{build}/show/show_unpacked", pack, program],
                   check=True)
    return program


def dat(*args):
    subprocess.run(["dat", *args], check=True, stdout=subprocess.DEVNULL)


def shrink_star(assets):
    subprocess.run(["convert", f"{assets}/star.bmp", "-resize", "9x8!", "-type", "TrueColor",
                    f"BMP3:{assets}/star.bmp"], check=True)


def replace_zrod(pack, tmp):
    data = os.path.join(tmp, "zrod.txt")
    with open(data, "w") as f:
        f.write("not a picture\n")
    dat("-d", pack, "zrod")
    dat("-a", "-t", "DATA", "-c2", pack, data)
    dat("-c2", pack, "ZROD_TXT", "NAME=zrod")


def drop_zrod_and_zz(pack, tmp):
    dat("-d", pack, "zrod", "zz")


# Packs that hold together but whose pictures do not: the show stops before its window.
# Case: (how packed_show changes the pack, standard output, standard error).
PICTURE_FAULTS = {
    "picture_wrong_size": ({"change_assets": shrink_star}, b"",
                           b"show: picture 'star' of the resource pack is 9x8 instead of 8x8 at "
                           b"16 bits\n"),
    # Other data in a picture's place: the module is still there, so no third message.
    "picture_missing": ({"change_pack": replace_zrod}, b"",
                        b"show: object 11 of the resource pack is not the picture 'zrod'\n"),
    # The last picture and the module gone: the third message, then the picture named. The
    # datafile tool's own information object moves up into the picture's place.
    "picture_and_module_missing": ({"change_pack": drop_zrod_and_zz}, NO_MODULE,
                                   b"show: object 11 of the resource pack is not the picture "
                                   b"'zrod'\n"),
}


def refused_picture(build, case):
    changes, stdout, stderr = PICTURE_FAULTS[case]
    with tempfile.TemporaryDirectory() as tmp:
        expect_refusal(packed_show(build, tmp, **changes), stdout, stderr, case)


def escape_in_scene(build, scene):
    """Escape pressed inside a scene ends the show there: status 1, nothing printed, within a
    frame or two, and the show's own timeline has the scene started and no scene after it.
    Escape is read after every copy to the screen, so a key that went down before the scene's
    start would end the scene before it: it goes down a little after the nominal start."""
    nominal = nominal_timeline(build)
    start = (nominal[scene] - nominal[1]) / 1000
    into = min(1.0, (nominal[scene + 1] - nominal[scene]) / 2000)
    with Xvfb() as x, Sandbox("null") as box, tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "timeline")
        with Playing(f"{build}/bin/show", x, box, env={"SHOW_TIMELINE": path}) as show:
            # The window opens just before the first scene's first frame.
            time.sleep(max(0.0, show.shown + start + into - time.monotonic()))
            pressed = time.monotonic()
            out, err = show.escape()
            ended = time.monotonic()
        timeline = read_timeline(path)
    check(out == b"" and err == b"", f"printed {out!r}, stderr {err!r}")
    last = max(k for k in timeline if isinstance(k, int))
    check(last == scene, f"Escape {pressed - show.shown:.2f} s after the window opened ended "
          f"scene {last}, not scene {scene} (timeline {timeline})")
    # Escape is read after every copy to the screen, at least 20 times a second.
    check(ended - pressed < 1.5, f"the show ended {ended - pressed:.2f} s after Escape")
    pressed_ms = (pressed - show.started) * 1000
    print(f"scene {scene}: started at {timeline[scene]} ms, Escape at {pressed_ms:.0f} ms, "
          f"ended at {timeline['end']} ms of the program")


def run_terminate_in_key_wait(build):
    """The whole show with no sound device, then SIGTERM while it waits for a key: the first
    message, the nominal pace without sound, and the terminal's settings given back."""
    with Xvfb() as x, Sandbox("none") as box:
        show = PtyShow([f"{build}/bin/show"], box.env(x.display))
        try:
            before = termios.tcgetattr(show.master)
            wait_for_window(x.display)
            start = time.monotonic()
            while window_open(x.display):
                check(show.proc.poll() is None, "the show ended before the key wait")
                check(time.monotonic() - start < NOMINAL_SECONDS * 1.2, "the show never ended")
                show.read(0.1)
            length = time.monotonic() - start
            show.read(1.0)
            check(show.proc.poll() is None, "the show did not wait for a key")
            # The terminal turns the message's line end into CR LF on its way out.
            check(show.output == NO_SOUND.replace(b"\n", b"\r\n"), f"printed {show.output!r}")
            check(abs(length - NOMINAL_SECONDS) <= NOMINAL_SECONDS * 0.01,
                  f"the silent show lasted {length:.2f} s")
            waiting = termios.tcgetattr(show.master)
            check(not waiting[3] & termios.ICANON and not waiting[3] & termios.ECHO,
                  "the key wait does not read single keys")
            show.proc.send_signal(signal.SIGTERM)
            status = show.wait(5)
            check(status == -signal.SIGTERM, f"exit status {status}, expected death by SIGTERM")
            check(termios.tcgetattr(show.master) == before, "the terminal stayed raw")
            print(f"silent whole show: {length:.2f} s")
        finally:
            show.close()


def run_module_missing(build):
    """No module at its place in the pack, or one that is no module: the third message, then the
    show plays on, without music."""
    def drop_module(pack, tmp):
        dat("-d", pack, "zz")

    def garble_module(assets):
        with open(os.path.join(assets, "zz.xm"), "wb") as f:
            f.write(b"not a module at all\n" * 50)

    for label, changes in {"module gone": {"change_pack": drop_module},
                           "not a module": {"change_assets": garble_module}}.items():
        with tempfile.TemporaryDirectory() as tmp, Xvfb() as x, Sandbox("null") as box:
            program = packed_show(build, tmp, **changes)
            out, err = play_until_escape(program, x, box, label, seconds=2.0)
            check(out == NO_MODULE, f"{label}: printed {out!r}")
            check(err == b"", f"{label}: stderr {err!r}")


# ---- A damaged pack: refused by both programs before anything is shown ----------------------

SHOW_DAMAGED = b"show: the resource pack appended to the executable is damaged: "
CAPTURE_DAMAGED = b"show-capture: the resource pack appended to the executable is damaged: "


def expect_both_refuse(build, damage, fault):
    """`damage(program, record, block)` gives the damaged executable; the show and show-capture
    made from it each stop with status 2 and one line naming `fault`, the show before its window,
    the capture before writing anything."""
    parts = {}
    for name in ("show", "show-capture"):
        with open(f"{build}/bin/{name}", "rb") as f:
            parts[name] = pack_bytes.split(f.read())
    check(parts["show"][2] == parts["show-capture"][2], "the two programs carry different packs")
    with tempfile.TemporaryDirectory() as tmp:
        program = write_program(tmp, damage(*parts["show"]))
        with Xvfb() as x, Sandbox("null") as box:
            status, out, err, saw_window = end_watching_window([program], box.env(x.display),
                                                               x.display)
        check(status == 2, f"show: exit status {status}, expected 2 (stderr {err!r})")
        check(out == NO_MODULE, f"show: printed {out!r}")
        check(err.startswith(SHOW_DAMAGED) and fault in err and err.count(b"\n") == 1
              and err.endswith(b"\n"), f"show: stderr {err!r}, expected a line with {fault!r}")
        check(not saw_window, "show: a window was opened")

        capture = os.path.join(tmp, "show-capture")
        with open(capture, "wb") as f:
            f.write(damage(*parts["show-capture"]))
        os.chmod(capture, 0o755)
        sheet = os.path.join(tmp, "sheet.png")
        proc = subprocess.run([capture, "--to", "1", "--sheet", sheet], stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=30)
        check(proc.returncode == 2, f"show-capture: exit status {proc.returncode}, expected 2 "
              f"(stderr {proc.stderr!r})")
        check(proc.stderr.startswith(CAPTURE_DAMAGED) and fault in proc.stderr and
              proc.stderr.count(b"\n") == 1, f"show-capture: stderr {proc.stderr!r}")
        check(not os.path.exists(sheet), "show-capture wrote its sheet")


def changed_datafile(change, reseal=True):
    """A damage that changes the unpacked datafile and packs it again; `reseal` writes a checksum
    record that matches, so that only our reading of the structure can refuse it."""
    def damage(program, record, block):
        data = change(pack_bytes.unpack(block))
        return pack_bytes.executable_with(program, data, reseal=reseal, old_block=block)
    return damage


def run_pack_rebuilt_plays(build):
    """The control for the cases below: the pack unpacked, packed again as the damages are and
    sealed with its checksum, unchanged otherwise, plays."""
    with open(f"{build}/bin/show", "rb") as f:
        program, _, block = pack_bytes.split(f.read())
    rebuilt = pack_bytes.executable_with(program, pack_bytes.unpack(block))
    with tempfile.TemporaryDirectory() as tmp, Xvfb() as x, Sandbox("null") as box:
        out, err = play_until_escape(write_program(tmp, rebuilt), x, box, "rebuilt pack")
        check(out == b"" and err == b"", f"printed {out!r}, stderr {err!r}")


def run_pack_cut_under_header(build):
    """The compressed stream cut to half, the chunk header and trailer rewritten to match."""
    def cut(program, record, block):
        stored, size = struct.unpack(">Ii", block[:8])
        stream = block[8:8 + stored // 2]
        return program + record + pack_bytes.block_of(None, stream=stream, unpacked=size)

    expect_both_refuse(build, cut, b"its compressed stream ends after ")


def run_pack_object_size_huge(build):
    def huge(data):
        frame = pack_bytes.find(data, "frame")
        return pack_bytes.patch(data, frame["sizes_at"], struct.pack(">ii", 0x7FFF0000, 0x7FFF0000))

    expect_both_refuse(build, changed_datafile(huge),
                       b"object 3 ('frame'): its size is 2147418112 bytes, only ")


def run_pack_property_length_huge(build):
    def huge(data):
        logo = pack_bytes.find(data, "logo1")
        return pack_bytes.patch(data, logo["props"][b"ORIG"]["length_at"],
                                struct.pack(">i", 0x7FFFFFF0))

    expect_both_refuse(build, changed_datafile(huge),
                       b"object 5 ('logo1'): property 'ORIG' is 2147483632 bytes long, only ")


def run_pack_bitmap_size_wrong(build):
    """The star's header says 9 pixels wide over the data of 8."""
    def wider(data):
        star = pack_bytes.find(data, "star")
        return pack_bytes.patch(data, star["data_at"] + 2, struct.pack(">H", 9))

    expect_both_refuse(build, changed_datafile(wider),
                       b"object 6 ('star'): a 9x8 bitmap at 24 bits needs 222 bytes, the object "
                       b"holds 198\n")


def run_pack_module_garbage(build):
    """Garbage over the start of the module, as a bad copy leaves it: the checksum no longer
    matches, and the line names the module."""
    def garbage(data):
        zz = pack_bytes.find(data, "zz")
        return pack_bytes.patch(data, zz["data_at"], bytes((i * 73 + 41) % 256 for i in range(200)))

    expect_both_refuse(build, changed_datafile(garbage, reseal=False),
                       b"object 12 ('zz'): libxmp does not take it as a module, and its CRC-32 is ")


def run_pack_pixel_flipped(build):
    """One bit of one pixel of the logo: every structure is intact, only the checksum tells."""
    def flip(data):
        logo = pack_bytes.find(data, "logo1")
        at = logo["data_at"] + 6 + 3 * (240 * 640 + 320)
        return pack_bytes.patch(data, at, bytes([data[at] ^ 0x01]))

    expect_both_refuse(build, changed_datafile(flip, reseal=False), b"its CRC-32 is ")


def cases():
    table = {name[len("run_"):]: run for name, run in globals().items()
             if name.startswith("run_")}
    table.update({f"escape_scene_{n}": functools.partial(escape_in_scene, scene=n)
                  for n in (2, 3, 4)})
    table.update({case: functools.partial(refused_picture, case=case) for case in PICTURE_FAULTS})
    return table


if __name__ == "__main__":
    case, build_dir = sys.argv[1], sys.argv[2]
    cases()[case](build_dir)
    print("1 passed, 0 failed")

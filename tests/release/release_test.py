"""The release as a party and a viewer meet it: release_test.py CASE DIST_DIR BUILD_DIR [MORE].

CASE is one of
  zip         the archive holds exactly the four files, each executable of its kind, the Linux
              show loading only what a desktop has, its C library symbols no newer than 2.34;
              SHA256SUMS names both files with their true sums
  clean_root  the Linux show from the zip in a minimal Debian 12 root that has no Allegro and no
              libxmp, against an X server of the host: it plays, its window at 3 s is a frame of
              the capture, no sound device gives the first message, Escape ends it with status 1
  video       the 1080p video's streams and properties; stills of its size whose pillars are
              black and whose picture, reduced back, is the capture's frame; the video's frames
              within the encoder's loss of those stills
  same_bytes  a second release (MORE: its folder) holds the same bytes
  unzip       unpacks the zip into MORE (for the Windows and page tests)
BUILD_DIR is the everyday build, whose show-capture is the reference.
"""
import hashlib
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zipfile

from harness.session import NO_SOUND, Xvfb, check, hold_key, screenshot, wait_for_window

NAME = "vinyldusk2001-invitation"
ENTRIES = ["show", "show.exe", "invitation.html", "vinyldusk.txt"]
# What the Linux show may load: the C library's parts, GCC's unwinder (which the C library itself
# depends on) and the X11 and ALSA client libraries that every desktop has. Allegro, libxmp and
# the C++ library are linked in.
DESKTOP_LIBRARIES = {"libc.so.6", "libm.so.6", "libpthread.so.0", "libdl.so.2",
                     "ld-linux-x86-64.so.2", "libgcc_s.so.1", "libX11.so.6", "libXext.so.6",
                     "libXcursor.so.1", "libasound.so.2"}
# Ubuntu 22.04 LTS has the C library 2.35; Debian 12 2.36. 2.34 leaves a margin.
NEWEST_GLIBC = (2, 34)
HERE = os.path.dirname(os.path.abspath(__file__))


def member(dist, name):
    with zipfile.ZipFile(os.path.join(dist, f"{NAME}.zip")) as z:
        return z.read(name)


def is_elf_x86_64(data):
    # ELF magic, 64-bit class, little-endian, e_machine 62 (x86-64).
    return data[:4] == b"\x7fELF" and data[4] == 2 and data[5] == 1 and \
        struct.unpack_from("<H", data, 18)[0] == 62


def is_pe32_plus(data):
    # MZ, then at e_lfanew "PE\0\0", machine 0x8664 (x86-64), optional header magic 0x20b.
    if data[:2] != b"MZ" or len(data) < 0x40:
        return False
    pe, = struct.unpack_from("<I", data, 0x3C)
    return data[pe:pe + 4] == b"PE\0\0" and struct.unpack_from("<H", data, pe + 4)[0] == 0x8664 \
        and struct.unpack_from("<H", data, pe + 24)[0] == 0x20B


def run_zip(dist, build):
    path = os.path.join(dist, f"{NAME}.zip")
    with zipfile.ZipFile(path) as z:
        infos = z.infolist()
        check([i.filename for i in infos] == ENTRIES,
              f"the zip holds {[i.filename for i in infos]}, not {ENTRIES}")
        for info in infos:
            check(info.date_time == (2001, 8, 17, 12, 0, 0), f"{info.filename}: {info.date_time}")
            mode = info.external_attr >> 16 & 0o777
            want = 0o755 if info.filename.startswith("show") else 0o644
            check(mode == want, f"{info.filename}: mode {oct(mode)}, expected {oct(want)}")
        check(z.testzip() is None, "a damaged entry")
        show, exe = z.read("show"), z.read("show.exe")
        page, text = z.read("invitation.html"), z.read("vinyldusk.txt")
    check(is_elf_x86_64(show), "show is not an x86-64 ELF program")
    check(is_pe32_plus(exe), "show.exe is not a 64-bit Windows (PE32+) program")
    for program in (show, exe):
        check(program[-8:-4] == b"slh+", "a program without its pack")
    check(page.lstrip().lower().startswith(b"<!doctype html"), "invitation.html is no page")
    beside = re.findall(rb'<(?:script|link|img)\b[^>]*\b(?:src|href)="(?!data:)[^"]*"', page)
    check(not beside, f"invitation.html loads files beside it ({beside[:3]}): it would not open "
          "from disk alone")
    check(text.endswith(b"\r\n") and b"\n" not in text.replace(b"\r\n", b""),
          "the info text's lines do not all end in CR LF")
    for words in (b"17th to sunday 19th of august 2001", b"tindrholm", b"./show", b"show.exe",
                  b"invitation.html", b"escape", b"credits"):
        check(words in text, f"the info text does not say {words!r}")

    with tempfile.TemporaryDirectory() as tmp:
        program = os.path.join(tmp, "show")
        with open(program, "wb") as f:
            f.write(show)
        dynamic = subprocess.run(["readelf", "-d", "-W", program], capture_output=True,
                                 text=True, check=True).stdout
        needed = {line.split("[", 1)[1].split("]", 1)[0] for line in dynamic.splitlines()
                  if "(NEEDED)" in line}
        check(needed <= DESKTOP_LIBRARIES,
              f"show loads {sorted(needed - DESKTOP_LIBRARIES)}, which a desktop may not have")
        symbols = subprocess.run(["objdump", "-T", program], capture_output=True, text=True,
                                 check=True).stdout
        versions = {(int(major), int(minor))
                    for major, minor in re.findall(r"\(GLIBC_(\d+)\.(\d+)[.\d]*\)", symbols)}
        check(versions, "objdump found no C library symbols: not a dynamic program?")
        newest = max(versions)
        check(newest <= NEWEST_GLIBC, f"show needs GLIBC_{'.'.join(map(str, newest))}, newer "
              f"than {'.'.join(map(str, NEWEST_GLIBC))}")
        print(f"show loads {sorted(needed)}; newest C library symbol GLIBC_"
              f"{'.'.join(map(str, newest))}")

    with open(os.path.join(dist, "SHA256SUMS")) as f:
        sums = dict(reversed(line.split()) for line in f if line.strip())
    check(set(sums) == {f"{NAME}.zip", f"{NAME}-1080p.mp4"}, f"SHA256SUMS names {sorted(sums)}")
    for name, digest in sums.items():
        with open(os.path.join(dist, name), "rb") as f:
            check(hashlib.sha256(f.read()).hexdigest() == digest, f"{name}: wrong sum")


# --- The clean root ---------------------------------------------------------------------------

def capture_stills(build, directory, frames, *options):
    subprocess.run([os.path.join(build, "bin", "show-capture"), "--png", directory, "--frames",
                    frames, *options], check=True, stdout=subprocess.DEVNULL)


def rgb(path):
    """(width, height, 8-bit RGB bytes) of a picture file."""
    info = json.loads(subprocess.run(
        ["ffprobe", "-v", "error", "-show_streams", "-of", "json", path], capture_output=True,
        check=True).stdout)["streams"][0]
    raw = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt",
                          "rgb24", "-"], capture_output=True, check=True).stdout
    return info["width"], info["height"], raw


def as_565(raw):
    """8-bit RGB reduced to the bits a 16-bit pixel keeps."""
    return bytes(b & m for b, m in zip(raw, bytes([0xF8, 0xFC, 0xF8]) * (len(raw) // 3)))


def run_clean_root(dist, build):
    tarball = subprocess.run([os.path.join(HERE, "clean_root.sh")], capture_output=True,
                             text=True, check=True).stdout.strip()
    with tempfile.TemporaryDirectory() as tmp:
        root = os.path.join(tmp, "root")
        os.mkdir(root)
        subprocess.run(["tar", "-xf", tarball, "-C", root], check=True)
        for pattern in ("liballeg", "libxmp"):
            found = subprocess.run(["find", root, "-name", pattern + "*"], capture_output=True,
                                   text=True).stdout.split()
            check(not found, f"the clean root has {found}")
        home = os.path.join(root, "home", "party")
        os.makedirs(home)
        with open(os.path.join(home, "show"), "wb") as f:
            f.write(member(dist, "show"))
        os.chmod(os.path.join(home, "show"), 0o755)

        # The capture's first scene, every frame from 0.5 s to 9 s, as 5-6-5 pictures.
        stills = os.path.join(tmp, "stills")
        capture_stills(build, stills, "25-450", "--to", "1")
        raw = subprocess.run(["ffmpeg", "-v", "error", "-f", "image2", "-start_number", "25",
                              "-i", os.path.join(stills, "frame-%06d.png"), "-f", "rawvideo",
                              "-pix_fmt", "rgb24", "-"], capture_output=True, check=True).stdout
        size = 640 * 480 * 3
        frames = {25 + i: as_565(raw[i * size:(i + 1) * size]) for i in range(len(raw) // size)}
        check(len(frames) == 426, f"{len(frames)} stills decoded")

        # The show full screen, as a party's machine starts it, on a screen of exactly twice its
        # size: every pixel of the frame a 2x2 block.
        with Xvfb(size="1280x960") as x:
            socket_dir = "/tmp/.X11-unix"
            os.makedirs(os.path.join(root, socket_dir.lstrip("/")), exist_ok=True)
            # A mount namespace of its own: the host's X socket folder and /proc are lent to the
            # root and given back when the show ends. No /dev/snd: no sound device.
            inner = (f"mount --bind {socket_dir} {root}{socket_dir} && "
                     f"mount --bind /proc {root}/proc && "
                     f"exec chroot {root} /usr/bin/env -i DISPLAY={x.display} HOME=/home/party "
                     f"PATH=/usr/bin:/bin sh -c 'cd /home/party && exec ./show'")
            proc = subprocess.Popen(["unshare", "--mount", "--propagation", "private", "sh", "-c",
                                     inner], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE)
            try:
                window = wait_for_window(x.display, proc, "the release show")
                time.sleep(3.0)
                check(proc.poll() is None, "the show stopped")
                shot = os.path.join(tmp, "shot.png")
                screenshot(x.display, window, shot)
                hold_key(x.display, window)
                out, err = proc.communicate(timeout=20)
            finally:
                if proc.poll() is None:
                    proc.kill()
                    proc.wait()
        check(proc.returncode == 1, f"exit status {proc.returncode}, expected 1 (stderr {err!r})")
        check(out == NO_SOUND, f"printed {out!r}, expected the first message")
        check(err == b"", f"wrote {err!r} on stderr")
        w, h, raw = rgb(shot)
        check((w, h) == (1280, 960), f"the window is {w}x{h}, not the whole 1280x960 screen")
        shown = as_565(b"".join(raw[y * w * 3:(y + 1) * w * 3][c * 6:c * 6 + 3]
                                for y in range(0, h, 2) for c in range(w // 2)))
        # The still logo of the first scene, under a scroller that moves a pixel a frame: the
        # screen equals the capture at one instant near 3 s.
        matches = [n for n, frame in frames.items() if frame == shown]
        check(matches, "the screen 3 s in is no frame of the capture's first scene")
        print(f"in the clean root, the screen 3 s in is captured frame {matches[0]} "
              f"({matches[0] * 0.02:.2f} s)")


# --- The video ----------------------------------------------------------------------------------

# Stills in three scenes: the logo (3 s), the zoom into it (12 s), the light balls (25 s).
STILL_FRAMES = [150, 600, 1250]


def run_video(dist, build):
    video = os.path.join(dist, f"{NAME}-1080p.mp4")
    info = json.loads(subprocess.run(
        ["ffprobe", "-v", "error", "-show_streams", "-show_format", "-of", "json", video],
        capture_output=True, check=True).stdout)
    streams = {s["codec_type"]: s for s in info["streams"]}
    check(sorted(streams) == ["audio", "video"] and len(info["streams"]) == 2,
          f"streams {[s['codec_type'] for s in info['streams']]}")
    v, a = streams["video"], streams["audio"]
    for key, want in (("codec_name", "h264"), ("profile", "High"), ("width", 1920),
                      ("height", 1080), ("pix_fmt", "yuv420p"), ("r_frame_rate", "50/1"),
                      ("color_range", "tv"), ("color_space", "bt709"),
                      ("color_primaries", "bt709"), ("color_transfer", "bt709")):
        check(v.get(key) == want, f"video {key} is {v.get(key)!r}, expected {want!r}")
    check(v["level"] <= 42, f"H.264 level {v['level'] / 10}, above 4.2")
    check(int(v["bit_rate"]) >= 8_000_000, f"video at {int(v['bit_rate']) / 1e6:.1f} Mb/s")
    for key, want in (("codec_name", "aac"), ("channels", 2), ("sample_rate", "44100")):
        check(a.get(key) == want, f"audio {key} is {a.get(key)!r}, expected {want!r}")
    check(int(a["bit_rate"]) >= 192_000, f"audio at {int(a['bit_rate']) / 1e3:.0f} kb/s")
    duration = float(info["format"]["duration"])
    check(abs(duration - 262.2) < 1.0, f"the video lasts {duration:.1f} s")
    print(f"video: {v['profile']} {v['level'] / 10}, {int(v['bit_rate']) / 1e6:.1f} Mb/s, "
          f"audio {int(a['bit_rate']) / 1e3:.0f} kb/s, {duration:.2f} s")

    with tempfile.TemporaryDirectory() as tmp:
        frames = ",".join(map(str, STILL_FRAMES))
        small, large = os.path.join(tmp, "small"), os.path.join(tmp, "large")
        capture_stills(build, small, frames, "--to", "3")
        capture_stills(build, large, frames, "--to", "3", "--size", "1920x1080")
        # Each source pixel covers the device pixels that map to it: floor(i * 640 / 1440).
        columns = [i * 640 // 1440 for i in range(1440)]
        rows = [i * 480 // 1080 for i in range(1080)]
        for n in STILL_FRAMES:
            _, _, frame = rgb(os.path.join(small, f"frame-{n:06d}.png"))
            w, h, still = rgb(os.path.join(large, f"frame-{n:06d}.png"))
            check((w, h) == (1920, 1080), f"still {n} is {w}x{h}")
            pixels = [frame[i:i + 3] for i in range(0, len(frame), 3)]
            black = bytes(240 * 3)
            for y in range(1080):
                line = still[y * 5760:(y + 1) * 5760]
                check(line[:720] == black and line[-720:] == black,
                      f"still {n}: the pillars of row {y} are not black")
                source = pixels[rows[y] * 640:(rows[y] + 1) * 640]
                check(line[720:-720] == b"".join(source[c] for c in columns),
                      f"still {n}: row {y} is not the capture's row {rows[y]} scaled by whole "
                      "blocks")

        # The video's frames at those instants beside the large stills, both in the video's own
        # terms (4:2:0, BT.709, studio range, chroma the mean of each 2x2 square as the capture
        # makes it): what is left is what the encoder lost.
        select = "+".join(f"eq(n\\,{n})" for n in STILL_FRAMES)
        report = subprocess.run(
            ["ffmpeg", "-v", "error", "-pattern_type", "glob", "-i",
             os.path.join(large, "frame-*.png"), "-i", video, "-filter_complex",
             "[0]scale=out_color_matrix=bt709:out_range=tv:flags=area+accurate_rnd,"
             "format=yuv420p,settb=1/50,setpts=N[still];"
             f"[1]select={select},settb=1/50,setpts=N[video];[still][video]psnr=stats_file=-",
             "-f", "null", "-"], capture_output=True, text=True, check=True).stdout
        qualities = [float(word.split(":")[1]) for line in report.splitlines()
                     for word in line.split() if word.startswith("psnr_avg:")]
        check(len(qualities) == len(STILL_FRAMES), f"compared {len(qualities)} frames")
        for n, quality in zip(STILL_FRAMES, qualities):
            print(f"frame {n}: the video is {quality:.1f} dB from the still")
            check(quality >= 40, f"frame {n}: the video is {quality:.1f} dB from the still")


def run_same_bytes(dist, build, second):
    for name in (f"{NAME}.zip", "SHA256SUMS"):
        with open(os.path.join(dist, name), "rb") as a, open(os.path.join(second, name), "rb") as b:
            check(a.read() == b.read(), f"the second release's {name} differs")


def run_unzip(dist, build, into):
    shutil.rmtree(into, ignore_errors=True)
    with zipfile.ZipFile(os.path.join(dist, f"{NAME}.zip")) as z:
        z.extractall(into)


if __name__ == "__main__":
    case, dist, build, *more = sys.argv[1:]
    globals()["run_" + case](os.path.abspath(dist), os.path.abspath(build), *more)

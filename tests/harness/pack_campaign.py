"""tools/pack_campaign.sh [--reseal] BUILD_DIR [COPIES] [SEED]: damages the pack appended to the
show in many random ways, runs each damaged copy as `show` (in Xvfb, for up to 4 s) and as
`show-capture` (a one-scene video, for up to 60 s), and prints how each ended, as a table by kind of damage.

Not part of the test command: at the default 1020 copies it takes about ten minutes.

With --reseal every damaged copy gets a checksum record that matches its damaged bytes, so that
only the check of the pack's structure stands between it and the library's loader; copies then
play with damaged pictures, and take their 4 s (and a capture of one scene) each.

Outcomes: "refused" is status 2, at most message 3 on standard output and one line on standard
error, no window; "plays" and "plays silent" mean the program was still playing (the show with its
window open) at the time limit or the capture finished, with or without its music; "crash" is
death by a signal; "hang" is still running at the limit with no window; "other" is anything else.
"""
import collections
import os
import random
import re
import signal
import struct
import subprocess
import sys
import tempfile
import time

from harness import pack_bytes
from harness.session import NO_MODULE, Sandbox, Xvfb, window_open

SHOW_SECONDS = 4.0
CAPTURE_SECONDS = 60.0
OUTCOMES = ["refused", "plays", "plays silent", "crash", "hang", "other"]


def flip_payload_byte(rng, program, rec, block, data):
    at = rng.randrange(8, len(block) - 8)
    return program + rec + pack_bytes.patch(block, at, bytes([block[at] ^ rng.randrange(1, 256)]))


def garbage_run(rng, program, rec, block, data):
    length = rng.randint(8, 256)
    at = rng.randrange(8, len(block) - 8 - length)
    return program + rec + pack_bytes.patch(block, at, rng.randbytes(length))


def flip_early_byte(rng, program, rec, block, data):
    at = rng.randrange(0, 64)
    return program + rec + pack_bytes.patch(block, at, bytes([block[at] ^ rng.randrange(1, 256)]))


def cut_under_header(rng, program, rec, block, data):
    stored, size = struct.unpack(">Ii", block[:8])
    keep = rng.randrange(0, stored)
    return program + rec + pack_bytes.block_of(None, stream=block[8:8 + keep], unpacked=size)


def cut_under_trailer(rng, program, rec, block, data):
    length = len(block)
    cut = rng.randrange(1, length - 16)
    return program + rec + block[:-8 - cut] + b"slh+" + struct.pack(">I", length - cut)


def huge_length(rng, program, rec, block, data):
    """A length field inside the datafile made huge, the pack packed again and sealed with a
    matching checksum, as a tool that wrote a wrong length would leave it."""
    objs = pack_bytes.objects(data)
    obj = rng.choice(objs)
    huge = rng.choice([0x7FFFFFFF, 0xFFFFFFFF, 0x7FFFFFF0, rng.randrange(1 << 24, 1 << 31)])
    field = rng.choice(["stored", "size", "both", "property", "width", "height", "count"])
    if field == "property":
        prop = rng.choice(list(obj["props"].values()))
        data = pack_bytes.patch(data, prop["length_at"], struct.pack(">I", huge))
    elif field in ("width", "height") and obj["type"] == b"BMP ":
        at = obj["data_at"] + (2 if field == "width" else 4)
        old, = struct.unpack(">H", data[at:at + 2])
        new = rng.randrange(1024, 65536)
        data = pack_bytes.patch(data, at, struct.pack(">H", new if new != old else 65535))
    elif field == "count":
        data = pack_bytes.patch(data, 4, struct.pack(">I", huge))
    else:
        at = obj["sizes_at"] + (4 if field == "size" else 0)
        data = pack_bytes.patch(data, at, struct.pack(">I", huge))
        if field == "both":
            data = pack_bytes.patch(data, obj["sizes_at"] + 4, struct.pack(">I", huge))
    return pack_bytes.executable_with(program, data)


KINDS = [
    ("one byte flipped in the compressed payload", flip_payload_byte, 300),
    ("a run of 8 to 256 garbage bytes", garbage_run, 200),
    ("a byte flipped in the first 64 bytes", flip_early_byte, 175),
    ("the compressed payload cut short (chunk and trailer rewritten)", cut_under_header, 90),
    ("the payload cut short (trailer rewritten)", cut_under_trailer, 55),
    ("a length field inside the datafile made huge (resealed)", huge_length, 200),
]


def run_show(path, display, env):
    proc = subprocess.Popen([path], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    saw_window = False
    deadline = time.monotonic() + SHOW_SECONDS
    while proc.poll() is None and time.monotonic() < deadline:
        saw_window = saw_window or window_open(display)
        time.sleep(0.05)
    running = proc.poll() is None
    if running:
        saw_window = saw_window or window_open(display)
        proc.send_signal(signal.SIGKILL)
    out, err = proc.communicate()
    if running:
        if not saw_window:
            return "hang", err
        return ("plays silent" if NO_MODULE in out else "plays"), err
    return classify_ended(proc.returncode, out, err, saw_window, b"show: "), err


def run_capture(path, tmp):
    video = os.path.join(tmp, "out.mp4")
    try:
        proc = subprocess.run([path, "--to", "1", video], stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=CAPTURE_SECONDS)
    except subprocess.TimeoutExpired:
        return "hang", b""
    if proc.returncode == 0:
        silent = b"no playable tune" in proc.stderr
        return ("plays silent" if silent else "plays"), proc.stderr
    return classify_ended(proc.returncode, proc.stdout, proc.stderr, False, b"show-capture: "), \
        proc.stderr


def classify_ended(status, out, err, saw_window, prefix):
    if status < 0:
        return "crash"
    lines = err.splitlines()
    if (status == 2 and out in (b"", NO_MODULE) and len(lines) == 1 and
            lines[0].startswith(prefix) and not saw_window):
        return "refused"
    return "other"


def resealed(executable):
    program, _, block = pack_bytes.split(executable)
    return program + pack_bytes.record(block) + block


def main():
    args = sys.argv[1:]
    reseal = "--reseal" in args
    args = [a for a in args if a != "--reseal"]
    build = args[0]
    copies = int(args[1]) if len(args) > 1 else sum(k[2] for k in KINDS)
    rng = random.Random(int(args[2]) if len(args) > 2 else 13)
    scale = copies / sum(k[2] for k in KINDS)
    programs = {}
    for name in ("show", "show-capture"):
        with open(f"{build}/bin/{name}", "rb") as f:
            programs[name] = pack_bytes.split(f.read())
    data = pack_bytes.unpack(programs["show"][2])
    counts = {(kind, prog): collections.Counter() for kind, _, _ in KINDS
              for prog in programs}
    faults = collections.Counter()
    examples = {}
    started = time.monotonic()
    with Xvfb() as x, Sandbox("null") as box, tempfile.TemporaryDirectory() as tmp:
        env = box.env(x.display)
        for kind, damage, number in KINDS:
            for i in range(max(1, round(number * scale))):
                copy_seed = rng.randrange(1 << 30)
                for prog, (program, rec, block) in programs.items():
                    damaged = damage(random.Random(copy_seed), program, rec, block, data)
                    if reseal and damaged[-8:-4] == b"slh+":
                        damaged = resealed(damaged)
                    path = os.path.join(tmp, prog)
                    with open(path, "wb") as f:
                        f.write(damaged)
                    os.chmod(path, 0o755)
                    if prog == "show":
                        outcome, err = run_show(path, x.display, env)
                    else:
                        outcome, err = run_capture(path, tmp)
                    counts[(kind, prog)][outcome] += 1
                    if outcome == "refused" and prog == "show":
                        what = err.decode("latin-1").strip()
                        what = what.split("damaged: ", 1)[-1]
                        key = re.sub(r"0x[0-9a-f]{8}|\b[0-9a-f]{8}\b", "H", what)
                        key = re.sub(r"-?[0-9]+", "N", key.replace("CRC-32", "CRC"))
                        key = re.sub(r"\('[^']*'\)", "('name')", key)
                        faults[key] += 1
                    elif outcome != "refused":
                        examples.setdefault((kind, prog, outcome), (copy_seed, err[-300:]))
            print(f"... {kind}: done at {time.monotonic() - started:.0f} s", file=sys.stderr,
                  flush=True)

    total = sum(sum(c.values()) for c in counts.values()) // len(programs)
    print(f"{total} damaged copies{', resealed,' if reseal else ''} each run as show and as show-capture "
          f"({time.monotonic() - started:.0f} s)\n")
    print("| damage to the appended pack | program | copies | " + " | ".join(OUTCOMES) + " |")
    print("|---|---|---|" + "---|" * len(OUTCOMES))
    for kind, _, _ in KINDS:
        for prog in programs:
            c = counts[(kind, prog)]
            print(f"| {kind} | {prog} | {sum(c.values())} | " +
                  " | ".join(str(c[o]) for o in OUTCOMES) + " |")
    for prog in programs:
        c = collections.Counter()
        for kind, _, _ in KINDS:
            c.update(counts[(kind, prog)])
        print(f"| all | {prog} | {sum(c.values())} | " + " | ".join(str(c[o]) for o in OUTCOMES)
              + " |")
    print("\nWhat the show's refusals named (numbers as N):")
    for key, n in faults.most_common():
        print(f"{n:6}  {key}")
    if examples:
        print("\nFirst copy of each outcome other than a refusal (seed, end of stderr):")
        for (kind, prog, outcome), (seed, err) in examples.items():
            print(f"{kind} / {prog} / {outcome}: seed {seed}: {err!r}")


if __name__ == "__main__":
    main()

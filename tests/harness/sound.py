"""The music as the show played it, against the tune as libxmp renders it."""
import array
import ctypes
import ctypes.util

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

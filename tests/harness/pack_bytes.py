"""The bytes of the resource pack appended to the show, taken apart and put back together, so that
tests and the damage campaign can change one field and know exactly which one.

An executable with its pack is: the program, the checksum record ("crc." and the CRC-32 of the
block, little-endian), the block: the chunk header (bytes stored, then the unpacked size, negative
when compressed; both big-endian), the compressed stream, the trailer ("slh+" and the block's
length). Unpacked, the stream is the library's datafile: "ALL.", the object count, then per object
its properties ("prop", type, length, text) and the object itself (type, bytes stored, size, data).
"""
import struct
import zlib

WINDOW = 4096
LONGEST = 18


def split(executable):
    """(program, record, block) of an executable whose pack was appended by append_pack.sh."""
    if executable[-8:-4] != b"slh+":
        raise ValueError("no appended pack")
    length, = struct.unpack(">I", executable[-4:])
    start = len(executable) - length
    return executable[:start - 8], executable[start - 8:start], executable[start:]


def record(block):
    return b"crc." + struct.pack("<I", zlib.crc32(block))


def unpack(block):
    """The datafile inside a block made by the library's tools (trusted: no checks here)."""
    stored, size = struct.unpack(">Ii", block[:8])
    stream = block[8:8 + stored]
    if size >= 0:
        return bytes(stream)
    size = -size
    window = bytearray(WINDOW)
    r = WINDOW - LONGEST
    out = bytearray()
    i = 0
    flags = 0
    while len(out) < size:
        flags >>= 1
        if not flags & 0x100:
            flags = stream[i] | 0xFF00
            i += 1
        if flags & 1:
            c = stream[i]
            i += 1
            window[r] = c
            r = (r + 1) % WINDOW
            out.append(c)
        else:
            at = stream[i] | (stream[i + 1] & 0xF0) << 4
            length = (stream[i + 1] & 0x0F) + 3
            i += 2
            for k in range(length):
                c = window[(at + k) % WINDOW]
                window[r] = c
                r = (r + 1) % WINDOW
                out.append(c)
    return bytes(out)


def pack_literal(data):
    """A compressed stream holding every byte as a literal: valid for the library's reader."""
    groups = [b"\xff" + data[i:i + 8] for i in range(0, len(data), 8)]
    return b"".join(groups)


def block_of(datafile, stream=None, unpacked=None):
    """A block around a stream (by default the datafile packed as literals)."""
    if stream is None:
        stream = pack_literal(datafile)
    if unpacked is None:
        unpacked = -len(datafile)
    body = struct.pack(">Ii", len(stream), unpacked) + stream
    return body + b"slh+" + struct.pack(">I", len(body) + 8)


def objects(datafile):
    """Each object of a datafile as a dict: index, name, type, the offset of its properties'
    first byte, of its sizes, of its data, and its size."""
    assert datafile[:4] == b"ALL."
    count, = struct.unpack(">i", datafile[4:8])
    at = 8
    found = []
    props_at = at
    props = {}
    while len(found) < count:
        kind = datafile[at:at + 4]
        if kind == b"prop":
            ptype = datafile[at + 4:at + 8]
            length, = struct.unpack(">i", datafile[at + 8:at + 12])
            props[ptype] = {"at": at, "length_at": at + 8, "text": datafile[at + 12:at + 12 + length]}
            at += 12 + length
            continue
        size, = struct.unpack(">i", datafile[at + 8:at + 12])
        name = props.get(b"NAME", {}).get("text", b"").decode("latin-1")
        found.append({"index": len(found), "name": name, "type": kind, "props_at": props_at,
                      "props": props, "sizes_at": at + 4, "data_at": at + 12, "size": size})
        at += 12 + size
        props_at = at
        props = {}
    return found


def find(datafile, name):
    for obj in objects(datafile):
        if obj["name"] == name:
            return obj
    raise KeyError(name)


def patch(data, at, new):
    return data[:at] + new + data[at + len(new):]


def executable_with(program, datafile, reseal=True, old_block=None):
    """The program with a pack made of this datafile; with `reseal` false the record is the one of
    `old_block` (a pack damaged after it was made)."""
    block = block_of(datafile)
    return program + record(block if reseal else old_block) + block


def pack_lzss(data):
    """A compressed stream with copies, as the library's packer would make (greedy, for small
    data: a few kilobytes a second)."""
    out = bytearray()
    last = {}  # three bytes -> where they last began in `data`
    group = bytearray()
    flags = 0
    count = 0
    p = 0
    while p < len(data):
        best_at, best_len = 0, 0
        q = last.get(data[p:p + 3])
        if q is not None and p - q < WINDOW - LONGEST:
            length = 0
            while length < LONGEST and p + length < len(data) and data[q + length] == data[p + length]:
                length += 1
            if length >= 3:
                best_at, best_len = q, length
        if best_len:
            at = (WINDOW - LONGEST + best_at) % WINDOW
            group += bytes([at & 0xFF, (at >> 4) & 0xF0 | (best_len - 3)])
        else:
            flags |= 1 << count
            group.append(data[p])
            best_len = 1
        for k in range(best_len):
            last[data[p + k:p + k + 3]] = p + k
        p += best_len
        count += 1
        if count == 8:
            out += bytes([flags]) + group
            group, flags, count = bytearray(), 0, 0
    if count:
        out += bytes([flags]) + group
    return bytes(out)


def small_module():
    """The smallest XM libxmp loads: one order, two channels, one empty pattern."""
    header = b"Extended Module: " + b"seed".ljust(20) + b"\x1a" + b"pack_bytes".ljust(20)
    header += struct.pack("<HI8H", 0x0104, 276, 1, 0, 2, 1, 0, 1, 6, 125) + bytes(256)
    return header + struct.pack("<IBHH", 9, 0, 1, 0)


def shrunk(datafile):
    """The datafile with every picture cut to its top-left 4x4 and the module a small one: the
    real pack's objects and properties, small enough for the fuzzer to run often."""
    out = bytearray(datafile[:8])
    for obj in objects(datafile):
        out += datafile[obj["props_at"]:obj["sizes_at"] - 4 + 4]
        body = datafile[obj["data_at"]:obj["data_at"] + obj["size"]]
        if obj["type"] == b"BMP ":
            depth, w, h = struct.unpack(">hHH", body[:6])
            bpp = {8: 1, 15: 2, 16: 2, 24: 3, 32: 4, -32: 4}[depth]
            cw, ch = min(w, 4), min(h, 4)
            rows = [body[6 + y * w * bpp:6 + (y * w + cw) * bpp] for y in range(ch)]
            body = struct.pack(">hHH", depth, cw, ch) + b"".join(rows)
        elif obj["type"] == b"XM  ":
            body = small_module()
        out += struct.pack(">ii", len(body), len(body)) + body
    return bytes(out)


def write_seeds(directory, executable):
    """Seeds for fuzz/pack_fuzz.cpp (first byte: 0 an executable's tail, 2 the same with its
    checksum verified, 1 a datafile alone), from the pack appended to `executable`."""
    import os
    with open(executable, "rb") as f:
        _, real_record, real_block = split(f.read())
    small = shrunk(unpack(real_block))
    block = block_of(small, stream=pack_lzss(small))
    seeds = {
        "seed-small-pack": b"\x00" + record(block) + block,
        "seed-small-pack-sealed": b"\x02" + record(block) + block,
        "seed-small-datafile": b"\x01" + small,
        "seed-real-pack": b"\x00" + real_record + real_block,
    }
    os.makedirs(directory, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(directory, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    import sys
    if len(sys.argv) != 4 or sys.argv[1] != "seeds":
        sys.exit("usage: python3 -m harness.pack_bytes seeds DIRECTORY EXECUTABLE")
    write_seeds(sys.argv[2], sys.argv[3])

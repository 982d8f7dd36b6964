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

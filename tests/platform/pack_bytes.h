// Resource packs made byte by byte, in the library's formats, so that a test can damage exactly
// one field: the datafile, its compressed stream, the chunk and trailer, the checksum record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

inline void put_word(Bytes &out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

inline void put_text(Bytes &out, const std::string &text) {
    out.insert(out.end(), text.begin(), text.end());
}

// The library's bitmap object: depth, width, height (16 bits each, big-endian), then the pixels.
inline Bytes bitmap_object(int depth, int w, int h, int bytes_per_pixel) {
    Bytes out{static_cast<unsigned char>(uint16_t(depth) >> 8),
              static_cast<unsigned char>(depth),
              static_cast<unsigned char>(w >> 8),
              static_cast<unsigned char>(w),
              static_cast<unsigned char>(h >> 8),
              static_cast<unsigned char>(h)};
    for (int i = 0; i < w * h * bytes_per_pixel; ++i)
        out.push_back(static_cast<unsigned char>(i * 37));
    return out;
}

struct PackEntry {
    std::string type; // four letters
    std::string name; // written as the NAME property, after a DATE property like dat's
    Bytes body;
};

inline Bytes datafile_of(const std::vector<PackEntry> &objects) {
    Bytes out;
    put_text(out, "ALL.");
    put_word(out, static_cast<uint32_t>(objects.size()));
    for (const PackEntry &o : objects) {
        for (const auto &[type, text] :
             {std::pair<std::string, std::string>{"DATE", "1-1-2001"}, {"NAME", o.name}}) {
            put_text(out, "prop");
            put_text(out, type);
            put_word(out, static_cast<uint32_t>(text.size()));
            put_text(out, text);
        }
        put_text(out, o.type);
        put_word(out, static_cast<uint32_t>(o.body.size()));
        put_word(out, static_cast<uint32_t>(o.body.size()));
        out.insert(out.end(), o.body.begin(), o.body.end());
    }
    return out;
}

// Every byte a literal: a flag byte of ones before each eight.
inline Bytes literal_stream(const Bytes &data) {
    Bytes out;
    for (size_t i = 0; i < data.size(); ++i) {
        if (i % 8 == 0) out.push_back(0xff);
        out.push_back(data[i]);
    }
    return out;
}

// The appended block: chunk header (bytes stored, unpacked size, negative when packed), the
// stream, the trailer ("slh+" and the block's length).
inline Bytes block_of(const Bytes &stream, int32_t unpacked) {
    Bytes out;
    put_word(out, static_cast<uint32_t>(stream.size()));
    put_word(out, static_cast<uint32_t>(unpacked));
    out.insert(out.end(), stream.begin(), stream.end());
    const auto length = static_cast<uint32_t>(out.size() + 8);
    put_text(out, "slh+");
    put_word(out, length);
    return out;
}

inline Bytes packed_block(const Bytes &datafile) {
    return block_of(literal_stream(datafile), -static_cast<int32_t>(datafile.size()));
}

// A program's bytes (any), the checksum record for `sealed_for`, then the block.
inline Bytes executable(const Bytes &block, uint32_t crc) {
    Bytes out;
    put_text(out, "\x7f"
                  "ELF and the rest of a program");
    put_text(out, "crc.");
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<unsigned char>(crc >> shift));
    out.insert(out.end(), block.begin(), block.end());
    return out;
}

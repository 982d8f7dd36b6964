/*
 * Checks a resource pack appended to the end of a file by walking the same layout the library's
 * datafile loader reads, so that the loader only ever sees bytes that have been read end to end.
 * check_appended_pack finds the trailer and the chunk, unpacks the chunk through unpack when it is
 * compressed, and passes the datafile to check_datafile. check_datafile walks each property and
 * object through the bounds-checked Reader and sends every object body to check_object. When
 * asked, a CRC-32 of the whole appended block is then compared with a record stored just in front
 * of it. Problems come back as one readable message each, the first found, and an empty message
 * when there is none; PackCheck.found tells a missing pack from a damaged one.
 */
#include "platform/pack_check.h"

#include <xmp.h>

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

// Puts the first letter in the high byte, so that big_endian over the four bytes "ALL." gives the
// same value as id('A', 'L', 'L', '.').
constexpr uint32_t id(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) << 24 | uint32_t(uint8_t(b)) << 16 | uint32_t(uint8_t(c)) << 8 |
           uint32_t(uint8_t(d));
}

constexpr uint32_t kTrailerMagic = id('s', 'l', 'h', '+');
constexpr uint32_t kDatafileMagic = id('A', 'L', 'L', '.');
constexpr uint32_t kProperty = id('p', 'r', 'o', 'p');
constexpr uint32_t kName = id('N', 'A', 'M', 'E');
constexpr uint32_t kBitmap = id('B', 'M', 'P', ' ');
constexpr uint32_t kModule = id('X', 'M', ' ', ' ');

// Types the library reads with loaders of their own that trust their contents; the show's pack
// holds none of them, so a pack that does is damaged. Every other type loads as plain bytes.
constexpr uint32_t kTrustingTypes[] = {
    id('F', 'I', 'L', 'E'), id('F', 'O', 'N', 'T'), id('S', 'A', 'M', 'P'), id('M', 'I', 'D', 'I'),
    id('R', 'L', 'E', ' '), id('C', 'M', 'P', ' '), id('X', 'C', 'M', 'P'),
};

// The packfile compression's window and codes, as the library's decoder reads them.
constexpr size_t kWindow = 4096;
// A match code holds its length in four bits plus kShortestMatch, so copies are 3 to 18 bytes
// long.
constexpr size_t kLongestMatch = 18;
constexpr size_t kShortestMatch = 3;

// Every word in the trailer, the chunk header and the datafile is big-endian; only the checksum
// record further down is little-endian.
uint32_t big_endian(const unsigned char *b) {
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
}

std::string number(long long n) {
    return std::to_string(n);
}

std::string bytes_text(long long n) {
    return number(n) + (n == 1 ? " byte" : " bytes");
}

// A type or property id as its four letters, or in hex when they are not letters.
std::string type_text(uint32_t type) {
    std::string letters;
    // Goes from the high byte down, the same order id() packs in, so the letters print as they
    // were written.
    for (int shift = 24; shift >= 0; shift -= 8) {
        const unsigned char c = static_cast<unsigned char>(type >> shift);
        if (c < 0x20 || c > 0x7e) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%08x", type);
            return hex;
        }
        letters += static_cast<char>(c);
    }
    return "'" + letters + "'";
}

bool is_letters(uint32_t type) {
    // Reuses type_text: an id whose four bytes are all printable comes back quoted, and any other
    // id comes back as hex.
    return type_text(type)[0] == '\'';
}

// The bytes of a span, read forward; every read says whether its bytes were there and moves on
// only when they were.
struct Reader {
    // Every read checks left() before it moves at, so at never passes bytes.size() and left()
    // cannot wrap around.
    std::span<const unsigned char> bytes;
    size_t at = 0;

    size_t left() const { return bytes.size() - at; }
    bool word(uint32_t &value) {
        if (left() < 4) return false;
        value = big_endian(bytes.data() + at);
        at += 4;
        return true;
    }
    // Comparing count with left() instead of adding count to at means a huge count fails cleanly
    // and does not overflow.
    bool take(size_t count, std::span<const unsigned char> &taken) {
        if (count > left()) return false;
        taken = bytes.subspan(at, count);
        at += count;
        return true;
    }
};

// Unpacks the library's LZSS stream the way its reader does, but stops at the first code that
// would read past the stream or into the part of the window nothing has been written to yet
// (the library leaves that part of its window uninitialised).
std::string unpack(std::span<const unsigned char> stream, size_t unpacked_size,
                   std::vector<unsigned char> &out) {
    // The window starts as zeros, and its first 4078 positions (4096 - 18) count as written; the
    // first literal then goes to position 4078.
    std::array<unsigned char, kWindow> window{};
    std::array<bool, kWindow> written{};
    for (size_t i = 0; i < kWindow - kLongestMatch; ++i)
        written[i] = true;
    size_t r = kWindow - kLongestMatch;
    size_t in = 0;
    unsigned flags = 0;
    const auto ends_early = [&] {
        return "its compressed stream ends after " + number(long(out.size())) + " of the " +
               number(long(unpacked_size)) + " bytes it unpacks to";
    };
    const auto put = [&](unsigned char c) {
        window[r] = c;
        written[r] = true;
        r = (r + 1) % kWindow;
        out.push_back(c);
    };
    out.clear();
    // The stream cannot unpack to more than 18 bytes for every 2 it holds.
    out.reserve(std::min(unpacked_size, stream.size() * 9));
    while (out.size() < unpacked_size) {
        // The high byte counts the eight codes a flag byte announces.
        if (((flags >>= 1) & 0x100) == 0) {
            if (in == stream.size()) return ends_early();
            flags = stream[in++] | 0xff00u;
        }
        if (flags & 1) {
            if (in == stream.size()) return ends_early();
            put(stream[in++]);
            continue;
        }
        // A match code is two bytes. Checking the bytes left first means a stream cut inside a
        // code stops here and never reads past its end.
        if (stream.size() - in < 2) return ends_early();
        // Twelve bits of window position: the whole first byte and the top nibble of the second.
        // For the bytes 0x34 0x52, from is 0x534 (1332) and length is 2 + 3 = 5.
        const size_t from = stream[in] | size_t(stream[in + 1] & 0xf0) << 4;
        const size_t length = (stream[in + 1] & 0x0fu) + kShortestMatch;
        in += 2;
        for (size_t k = 0; k < length; ++k) {
            // Checked before each byte is copied, so out never grows past unpacked_size, even
            // partway through a copy.
            if (out.size() == unpacked_size)
                return "its compressed stream's last copy runs past the " +
                       number(long(unpacked_size)) + " bytes it unpacks to";
            // A copy may reach bytes that put has just written. With from one behind r and length
            // 5, the last byte is repeated five times; the modulo wraps from 4095 back to 0.
            const size_t at = (from + k) % kWindow;
            if (!written[at])
                return "its compressed stream copies from byte " + number(long(at)) +
                       " of the window before anything was written there (at unpacked byte " +
                       number(long(out.size())) + ")";
            put(window[at]);
        }
    }
    // Every byte of the stream must be used up once the declared size is reached; leftover bytes
    // count as damage.
    if (in != stream.size())
        return "its compressed stream has " + bytes_text(long(stream.size() - in)) +
               " left over after the " + number(long(unpacked_size)) + " bytes it unpacks to";
    return "";
}

std::string object_label(int index, const std::string &name) {
    return "object " + number(index) + (name.empty() ? "" : " ('" + name + "')");
}

// The name property as the messages show it: printable ASCII only, and not too long to read.
std::string printable_name(std::span<const unsigned char> text) {
    std::string name;
    // Keeps at most 40 bytes, and turns anything unprintable, as well as the quote that frames the
    // name in messages, into '?'.
    for (unsigned char c : text.first(std::min<size_t>(text.size(), 40)))
        name += (c >= 0x20 && c < 0x7f && c != '\'') ? static_cast<char>(c) : '?';
    return name;
}

// The library's bitmap object: depth, width and height (16 bits each, big-endian), then the
// pixels at the depth's bytes per pixel, as its loader reads them (-32 carries an alpha byte).
std::string check_bitmap(std::span<const unsigned char> body) {
    if (body.size() < 6)
        return "a bitmap of " + number(long(body.size())) +
               " bytes, too short for its depth, width and height";
    // Depth is read as a signed 16-bit value, so that -32 (0xffe0) is told apart from 32.
    const int depth = int16_t(uint16_t(body[0] << 8 | body[1]));
    const size_t w = size_t(body[2]) << 8 | body[3];
    const size_t h = size_t(body[4]) << 8 | body[5];
    size_t bytes_per_pixel = 0;
    switch (depth) {
    case 8:
        bytes_per_pixel = 1;
        break;
    case 15:
    case 16:
        bytes_per_pixel = 2;
        break;
    case 24:
    case 32: // red, green and blue; the loader adds the fourth byte
        bytes_per_pixel = 3;
        break;
    case -32:
        bytes_per_pixel = 4;
        break;
    default:
        return "a bitmap of depth " + number(depth) + ", none of 8, 15, 16, 24 and 32";
    }
    const std::string size = number(long(w)) + "x" + number(long(h));
    if (w == 0 || h == 0) return "a bitmap of " + size;
    // For example, a 640x480 bitmap at 16 bits needs 6 + 640 * 480 * 2 = 614406 bytes, and the
    // object must hold exactly that many.
    const size_t needed = 6 + w * h * bytes_per_pixel;
    if (needed != body.size())
        return "a " + size + " bitmap at " + number(depth < 0 ? -depth : depth) + " bits needs " +
               number(long(needed)) + " bytes, the object holds " + number(long(body.size()));
    return "";
}

// Bitmaps are checked in full and types with trusting loaders are refused; every other type
// passes, since it loads as plain bytes.
std::string check_object(uint32_t type, std::span<const unsigned char> body) {
    if (type == kBitmap) return check_bitmap(body);
    for (uint32_t trusting : kTrustingTypes)
        if (type == trusting) return "of type " + type_text(type) + ", which the pack never holds";
    return "";
}

// The table is built once, on the first call; C++ makes the initialisation of a function-local
// static happen only once, even across threads.
const uint32_t *crc_table() {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table.data();
}

} // namespace

// Table-driven CRC-32 with reflected bits, starting from all ones and inverted at the end.
uint32_t pack_crc32(std::span<const unsigned char> bytes) {
    const uint32_t *table = crc_table();
    uint32_t c = 0xffffffffu;
    for (unsigned char b : bytes)
        c = table[(c ^ b) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

DatafileCheck check_datafile(std::span<const unsigned char> datafile) {
    DatafileCheck result;
    Reader read{datafile};
    uint32_t magic = 0, count_word = 0;
    if (!read.word(magic) || magic != kDatafileMagic) {
        result.fault = "it does not unpack to a datafile (no \"ALL.\" at its start)";
        return result;
    }
    if (!read.word(count_word)) {
        result.fault = "its datafile ends before its object count";
        return result;
    }
    // Each object takes at least its type and its chunk's two sizes.
    const long count = int32_t(count_word);
    // Each object needs at least 12 bytes, so 100 bytes left can hold at most 8 objects. Capping
    // count here also bounds the loop below before any object is read.
    if (count < 0 || size_t(count) > read.left() / 12) {
        result.fault = "its datafile lists " + number(count) + " objects, more than its " +
                       number(long(read.left())) + " bytes can hold";
        return result;
    }
    std::string name;
    // index only moves on after a real object. Properties come before the object they describe,
    // and the name they carry labels that object's messages, then is cleared once the object is
    // done.
    for (int index = 0; index < count;) {
        const std::string label = object_label(index, name);
        uint32_t type = 0;
        if (!read.word(type)) {
            result.fault = "its datafile ends after " + number(index) + " of the " + number(count) +
                           " objects it lists";
            return result;
        }
        if (type == kProperty) {
            uint32_t property = 0, length_word = 0;
            if (!read.word(property) || !read.word(length_word)) {
                result.fault = label + ": its datafile ends inside a property's header";
                return result;
            }
            if (!is_letters(property)) {
                result.fault = label + ": a property of type " + type_text(property);
                return result;
            }
            const long length = int32_t(length_word);
            std::span<const unsigned char> text;
            if (length < 0 || !read.take(size_t(length), text)) {
                result.fault = label + ": property " + type_text(property) + " is " +
                               number(length) + " bytes long, only " + number(long(read.left())) +
                               " are left";
                return result;
            }
            if (property == kName) name = printable_name(text);
            continue;
        }
        uint32_t stored_word = 0, size_word = 0;
        if (!is_letters(type)) {
            result.fault = label + ": its type is " + type_text(type);
            return result;
        }
        if (!read.word(stored_word) || !read.word(size_word)) {
            result.fault = label + ": its datafile ends inside the object's sizes";
            return result;
        }
        const long stored = int32_t(stored_word), size = int32_t(size_word);
        if (size < 0) {
            result.fault = label + ": compressed on its own, as the pack's objects never are";
            return result;
        }
        if (stored != size) {
            result.fault = label + ": its sizes disagree (" + number(stored) + " bytes stored, " +
                           number(size) + " bytes of data)";
            return result;
        }
        std::span<const unsigned char> body;
        if (!read.take(size_t(size), body)) {
            result.fault = label + ": its size is " + number(size) + " bytes, only " +
                           number(long(read.left())) + " are left";
            return result;
        }
        if (std::string wrong = check_object(type, body); !wrong.empty()) {
            result.fault = label + ": " + wrong;
            return result;
        }
        // Only the first module libxmp refuses is kept. This is kept separate from fault and does
        // not stop the walk.
        if (type == kModule && result.module_refused.empty() &&
            (!is_xm_module(body) ||
             xmp_test_module_from_memory(body.data(), long(body.size()), nullptr) != 0))
            result.module_refused = label + ": libxmp does not take it as a module";
        name.clear();
        ++index;
    }
    if (read.left() != 0)
        result.fault = "its datafile has " + bytes_text(long(read.left())) +
                       " after the last of its " + number(count) + " objects";
    return result;
}

bool is_xm_module(std::span<const unsigned char> module) {
    static constexpr char kXmSignature[] = "Extended Module: ";
    return module.size() >= sizeof kXmSignature - 1 &&
           std::equal(module.begin(), module.begin() + sizeof kXmSignature - 1, kXmSignature);
}

// The trailer is the last 8 bytes: the magic at size - 8, then the total length at size - 4.
PackCheck check_appended_pack(std::span<const unsigned char> file, bool verify_checksum) {
    PackCheck check;
    // The library's trailer: "slh+" and the length of everything appended, trailer included.
    if (file.size() < 16 || big_endian(file.data() + file.size() - 8) != kTrailerMagic)
        return check;
    const size_t length = big_endian(file.data() + file.size() - 4);
    // Fewer than 16 bytes cannot hold the chunk's 8-byte header and the 8-byte trailer. Any
    // failure up to here leaves found false, which means no pack at all.
    if (length < 16 || length > file.size()) return check;
    const auto block = file.last(length);
    // The chunk's header: the bytes it stores, then its unpacked size (negative when packed).
    if (big_endian(block.data()) != length - 16) return check;
    check.found = true;
    // Read as signed: a negative count means the chunk is packed, and its magnitude is the
    // unpacked size.
    const long unpacked = int32_t(big_endian(block.data() + 4));
    const auto stream = block.subspan(8, length - 16);
    if (unpacked >= 0) {
        if (size_t(unpacked) != stream.size()) {
            check.fault = "its chunk stores " + number(long(stream.size())) +
                          " bytes but says it holds " + number(unpacked);
            return check;
        }
        check.datafile.assign(stream.begin(), stream.end());
    } else {
        // Negated in unsigned arithmetic, so the most negative value also gives its magnitude; an
        // unpacked value of -1000 gives a size of 1000.
        const unsigned long long size = 0ull - static_cast<unsigned long long>(unpacked);
        if (size > kPackMaxUnpacked) {
            check.fault = "its chunk says it unpacks to " + number(static_cast<long long>(size)) +
                          " bytes, more than the " + number(long(kPackMaxUnpacked)) +
                          " a pack may hold";
            return check;
        }
        check.fault = unpack(stream, size_t(size), check.datafile);
        if (!check.fault.empty()) return check;
    }
    const DatafileCheck inside = check_datafile(check.datafile);
    if (!inside.fault.empty()) {
        check.fault = inside.fault;
        return check;
    }
    // Without the checksum step, a pack passes on its structure alone: found is true and fault is
    // empty.
    if (!verify_checksum) return check;
    // The record in front of the block: "crc." and the block's CRC-32, little-endian.
    const size_t before = file.size() - length;
    if (before < kPackSumBytes ||
        !std::equal(kPackSumMagic, kPackSumMagic + 4, file.data() + before - kPackSumBytes)) {
        check.fault = "it has no checksum record in front of it";
        return check;
    }
    const unsigned char *sum = file.data() + before - 4;
    const uint32_t recorded =
        uint32_t(sum[0]) | uint32_t(sum[1]) << 8 | uint32_t(sum[2]) << 16 | uint32_t(sum[3]) << 24;
    // module_refused only reaches the message here, joined in front of the checksum mismatch.
    if (const uint32_t actual = pack_crc32(block); actual != recorded) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "its CRC-32 is %08x, not the %08x recorded when it was made", actual,
                      recorded);
        check.fault =
            inside.module_refused.empty() ? line : inside.module_refused + ", and " + line;
    }
    return check;
}

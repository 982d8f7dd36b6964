// Start-up's own reading of the appended pack: what it refuses, in which words, and that what it
// passes is what the library's loader then reads.
#include "pack_bytes.h"
#include "platform/pack_check.h"
#include "platform/platform.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

// Reads the whole file as raw bytes, with no text-mode translation.
Bytes read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes the bytes under googletest's temporary directory, replacing any file of that name. The
// stream closes as the function returns, so the bytes are complete on disk before the caller opens
// the path.
std::string write_temp(const std::string &name, const Bytes &bytes) {
    const std::string path = testing::TempDir() + name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return path;
}

// The library's own unpacking of a block's chunk, as many bytes as the chunk's header says, as
// its loader reads them. (Read on to the end, it may give a byte more: past a copy that ends
// exactly at the unpacked size it goes on reading the stream.)
Bytes library_unpacks(const Bytes &block) {
    // Opens the written block as a plain file, so the library sees the chunk header at its start;
    // if the file cannot be opened, no bytes are returned.
    PACKFILE *file = pack_fopen(write_temp("chunk", block).c_str(), F_READ);
    if (!file) return {};
    PACKFILE *chunk = pack_fopen_chunk(file, FALSE);
    Bytes out;
    if (chunk) {
        out.resize(size_t(chunk->normal.todo));
        // pack_fread may return fewer bytes or a negative result; the count is clamped at zero and
        // the buffer is cut to what was read.
        out.resize(size_t(std::max(0L, pack_fread(out.data(), long(out.size()), chunk))));
        // Closing the chunk hands back its parent file, which is closed below in either case.
        file = pack_fclose_chunk(chunk);
    }
    pack_fclose(file);
    return out;
}

// The smallest XM libxmp loads: the header, one order, two channels, one empty pattern.
Bytes small_module() {
    Bytes out;
    // XM fields are little-endian, unlike the big-endian words of the datafile, which is why the
    // module has its own le16 and le32 helpers.
    const auto le16 = [&](unsigned v) {
        out.push_back(static_cast<unsigned char>(v));
        out.push_back(static_cast<unsigned char>(v >> 8));
    };
    const auto le32 = [&](unsigned v) {
        le16(v & 0xffff);
        le16(v >> 16);
    };
    put_text(out, "Extended Module: ");
    // The song and tracker names are both padded with spaces to 20 bytes: 9 + 11 and 15 + 5.
    put_text(out, std::string("test tune").append(11, ' '));
    out.push_back(0x1a);
    put_text(out, std::string("pack_check_test").append(5, ' '));
    le16(0x0104);
    // 276 = 4 for this field, 16 for the eight words after it and 256 for the order table.
    le32(276);                                            // header size, counted from this field
    for (unsigned v : {1u, 0u, 2u, 1u, 0u, 1u, 6u, 125u}) // length, restart, channels, patterns,
        le16(v);                                          // instruments, flags, tempo, bpm
    out.insert(out.end(), 256, 0);                        // the order table
    le32(9);                                              // the pattern's header length
    out.push_back(0);                                     // packing
    le16(1);                                              // rows
    le16(0);                                              // packed size: all rows empty
    return out;
}

// A small pack in the show's form: pictures at 24 and 16 bits, a module, the editor's record.
const std::vector<PackEntry> &small_objects() {
    // Built once and returned by reference, so fields_of and every test see the same objects in
    // the same order. The depth-32 body holds three bytes a pixel and the depth -32 body four, and
    // the loading test reads their pixels that way.
    static const std::vector<PackEntry> objects = {
        {"BMP ", "star", bitmap_object(24, 8, 8, 3)},
        {"BMP ", "lit", bitmap_object(16, 12, 2, 2)},
        {"XM  ", "zz", small_module()},
        {"info", "GrabberInfo", Bytes(32, 'x')},
        {"BMP ", "rgb", bitmap_object(32, 3, 2, 3)},
        {"BMP ", "rgba", bitmap_object(-32, 2, 3, 4)},
    };
    return objects;
}

// Where the fields of object `index` of `datafile_of(small_objects())` are.
struct Fields {
    size_t name_length; // the NAME property's length
    size_t type;        // the object's type, then its two sizes
    // Where the object's body starts.
    size_t data;
};
// Walks the layout datafile_of writes: 8 bytes of "ALL." and the count, then for each object a
// DATE property of 12 + 8 bytes, a NAME property of 12 bytes plus the name, 12 bytes of type and
// sizes, and the body. For 'star' this gives name_length 36, type 44 and data 56. The loop has no
// end test, so index must name one of the six objects.
Fields fields_of(int index) {
    size_t at = 8;
    for (int i = 0;; ++i) {
        const PackEntry &o = small_objects()[size_t(i)];
        const size_t date = 12 + 8, name = 12 + o.name.size();
        const Fields f{at + date + 8, at + date + name, at + date + name + 12};
        if (i == index) return f;
        at = f.data + o.body.size();
    }
}

// Overwrites four bytes, big-endian, in the same order put_word writes them.
void put_word_at(Bytes &bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

// Records the block's own CRC, so only the damage under test can be faulted.
Bytes sealed(const Bytes &block) {
    return executable(block, pack_crc32(block));
}

TEST(PackCheck, TheBuiltShowsPackPassesAndUnpacksAsTheLibraryUnpacksIt) {
    // SHOW_EXECUTABLE names the built program, whose tail carries a real pack.
    const Bytes show = read_file(SHOW_EXECUTABLE);
    const PackCheck check = check_appended_pack(show);
    ASSERT_TRUE(check.found);
    EXPECT_EQ(check.fault, "");
    // The last word is the whole block's length, chunk header and trailer included, so the block
    // is that many bytes from the file's end.
    const unsigned char *trailer = show.data() + show.size() - 4;
    const size_t length = size_t(trailer[0]) << 24 | size_t(trailer[1]) << 16 |
                          size_t(trailer[2]) << 8 | size_t(trailer[3]);
    const Bytes block(show.end() - long(length), show.end());
    EXPECT_TRUE(check.datafile == library_unpacks(block));
    EXPECT_EQ(check_datafile(check.datafile).module_refused, "");
}

TEST(PackCheck, UnpacksCopiesAsTheLibraryDoes) {
    // One flag byte (low bit first: 1 a literal, 0 a copy) over two literals, a copy from the
    // zeroed window, a copy that reads its own output, three literals and a copy that wraps round
    // the window's end. A copy is 12 bits of window position and 4 of length less 3.
    const Bytes stream = {0b01110011, 'a', 'b', 0x00, 0x02, 0xee, 0xfe, 'c', 'd', 'e', 0xfa, 0xff};
    // The copies are 5, 17 and 18 bytes (the low nibble of each second byte plus 3). So 2 + 5 + 17
    // + 3 + 18 = 45 bytes unpack, the size given here as -45 to mark the chunk packed.
    const Bytes block = block_of(stream, -45);
    const PackCheck check = check_appended_pack(sealed(block), false);
    // The datafile check refuses these bytes, but only once the stream has unpacked in full.
    EXPECT_EQ(check.fault, "it does not unpack to a datafile (no \"ALL.\" at its start)");
    // All 45 bytes come out even though the result is refused.
    ASSERT_EQ(check.datafile.size(), 45u);
    EXPECT_TRUE(check.datafile == library_unpacks(block));
    const Bytes start = {'a', 'b', 0, 0, 0, 0, 0, 'a', 'b', 0, 0, 0, 0, 0, 'a', 'b'};
    EXPECT_TRUE(std::equal(start.begin(), start.end(), check.datafile.begin()));
}

TEST(PackCheck, ASmallPackThatPassesLoadsWithTheLibrary) {
    // The same datafile is checked packed and then loaded unpacked by the library, so the two
    // readings can be compared object by object.
    const Bytes datafile = datafile_of(small_objects());
    const Bytes file = sealed(packed_block(datafile));
    const PackCheck check = check_appended_pack(file);
    ASSERT_TRUE(check.found);
    ASSERT_EQ(check.fault, "");
    EXPECT_TRUE(check.datafile == datafile);

    // The tune set-up must succeed first; the test expects the XM object to come back as a Module
    // with a context.
    ASSERT_EQ(install_mod(kTuneChannels), 0);
    Bytes plain;
    // "slh." marks a file stored without compression, so load_datafile reads the datafile bytes as
    // they are.
    put_text(plain, "slh.");
    plain.insert(plain.end(), datafile.begin(), datafile.end());
    DATAFILE *pack = load_datafile(write_temp("small.dat", plain).c_str());
    ASSERT_NE(pack, nullptr);
    auto *star = static_cast<BITMAP *>(pack[0].dat);
    auto *lit = static_cast<BITMAP *>(pack[1].dat);
    // Width times 100 plus height checks both sizes at once: 8x8 gives 808 and 12x2 gives 1202.
    EXPECT_EQ(star->w * 100 + star->h, 808);
    EXPECT_EQ(lit->w * 100 + lit->h, 1202);
    ASSERT_EQ(pack[2].type, kDatXm);
    EXPECT_NE(static_cast<Module *>(pack[2].dat)->context, nullptr);
    auto *rgb = static_cast<BITMAP *>(pack[4].dat);
    auto *rgba = static_cast<BITMAP *>(pack[5].dat);
    EXPECT_EQ(rgb->w * 100 + rgb->h, 302);
    EXPECT_EQ(rgba->w * 100 + rgba->h, 203);
    // The last pixel of each: what the check counted is what the loader read.
    const auto pixel_bytes = [](const Bytes &body, size_t pixel, size_t size) {
        // A body's pixels start after its 6 bytes of depth, width and height. Pixel 5 is the last
        // of a 3x2 or 2x3 picture, and its first three bytes are made into a 16-bit colour.
        return makecol16(body[6 + pixel * size], body[7 + pixel * size], body[8 + pixel * size]);
    };
    EXPECT_EQ(getpixel(rgb, 2, 1), pixel_bytes(small_objects()[4].body, 5, 3));
    EXPECT_EQ(getpixel(rgba, 1, 2), pixel_bytes(small_objects()[5].body, 5, 4));
    // Six objects, then the end marker.
    EXPECT_EQ(pack[6].type, DAT_END);
    unload_datafile(pack);
}

TEST(PackCheck, AnUncompressedChunkIsReadAsItIs) {
    const Bytes datafile = datafile_of(small_objects());
    // A positive unpacked size marks the chunk as stored as it is; here it equals the bytes
    // stored, so the check passes.
    Bytes block = block_of(datafile, int32_t(datafile.size()));
    EXPECT_EQ(check_appended_pack(sealed(block)).fault, "");
    // Word 4 of the block is the unpacked size; one more than the bytes stored must be refused,
    // naming both numbers.
    put_word_at(block, 4, uint32_t(datafile.size() + 1));
    EXPECT_EQ(check_appended_pack(sealed(block)).fault,
              "its chunk stores " + std::to_string(datafile.size()) + " bytes but says it holds " +
                  std::to_string(datafile.size() + 1));
}

// Damages inside the datafile, packed again and sealed with a matching checksum: only our reading
// of the structure stands between each of them and the library's loader.
struct DatafileDamage {
    const char *what;
    // Changes a copy of the intact datafile in place.
    std::function<void(Bytes &)> damage;
    // The exact fault text expected.
    std::string fault;
};

TEST(PackCheck, RefusesADamagedDatafileNamingTheObjectAndTheField) {
    const Bytes intact = datafile_of(small_objects());
    const Fields star = fields_of(0), lit = fields_of(1), zz = fields_of(2);
    // Bytes after star's body, which is 6 header bytes plus 8 * 8 * 3 = 198.
    const size_t after_star = intact.size() - (star.data + 198);
    // Body byte 3 is the width's low byte, so 9 makes star 9x8, needing 6 + 9 * 8 * 3 = 222 bytes.
    // Byte 4 is the height's high byte, so 1 makes lit 12x258, needing 6 + 12 * 258 * 2 = 6198
    // where 54 are held. When the damage comes before the NAME text is read, the fault names the
    // object by index only.
    const DatafileDamage damages[] = {
        {"not a datafile", [](Bytes &d) { d[0] = 'B'; },
         "it does not unpack to a datafile (no \"ALL.\" at its start)"},
        {"object count past the data", [](Bytes &d) { put_word_at(d, 4, 0x10000000); },
         "its datafile lists 268435456 objects, more than its " +
             std::to_string(intact.size() - 8) + " bytes can hold"},
        {"one object more than there are", [](Bytes &d) { put_word_at(d, 4, 7); },
         "its datafile ends after 6 of the 7 objects it lists"},
        {"huge object size",
         [&](Bytes &d) {
             // Both sizes are set alike, so the disagreement check does not trip first.
             put_word_at(d, star.type + 4, 0x7fff0000);
             put_word_at(d, star.type + 8, 0x7fff0000);
         },
         "object 0 ('star'): its size is 2147418112 bytes, only " +
             std::to_string(198 + after_star) + " are left"},
        {"negative object size",
         [&](Bytes &d) {
             // Equal negative sizes mark an object as compressed on its own.
             put_word_at(d, star.type + 4, uint32_t(-5));
             put_word_at(d, star.type + 8, uint32_t(-5));
         },
         "object 0 ('star'): compressed on its own, as the pack's objects never are"},
        {"the two sizes disagree", [&](Bytes &d) { put_word_at(d, star.type + 4, 199); },
         "object 0 ('star'): its sizes disagree (199 bytes stored, 198 bytes of data)"},
        {"huge property length", [&](Bytes &d) { put_word_at(d, lit.name_length, 0x7ffffff0); },
         "object 1: property 'NAME' is 2147483632 bytes long, only " +
             std::to_string(intact.size() - lit.name_length - 4) + " are left"},
        {"negative property length",
         [&](Bytes &d) { put_word_at(d, lit.name_length, uint32_t(-1)); },
         "object 1: property 'NAME' is -1 bytes long, only " +
             std::to_string(intact.size() - lit.name_length - 4) + " are left"},
        {"property type the end marker",
         [&](Bytes &d) { put_word_at(d, lit.name_length - 4, 0xffffffff); },
         "object 1: a property of type 0xffffffff"},
        {"object type the end marker", [&](Bytes &d) { put_word_at(d, star.type, 0xffffffff); },
         "object 0 ('star'): its type is 0xffffffff"},
        {"an object the library reads with a trusting loader",
         [&](Bytes &d) { std::copy_n("FONT", 4, d.begin() + long(star.type)); },
         "object 0 ('star'): of type 'FONT', which the pack never holds"},
        {"bitmap wider than its data", [&](Bytes &d) { d[star.data + 3] = 9; },
         "object 0 ('star'): a 9x8 bitmap at 24 bits needs 222 bytes, the object holds 198"},
        {"bitmap taller than its data", [&](Bytes &d) { d[lit.data + 4] = 1; },
         "object 1 ('lit'): a 12x258 bitmap at 16 bits needs 6198 bytes, the object holds 54"},
        {"bitmap of no width", [&](Bytes &d) { d[star.data + 3] = 0; },
         "object 0 ('star'): a bitmap of 0x8"},
        {"bitmap depth the library cannot convert", [&](Bytes &d) { d[star.data + 1] = 4; },
         "object 0 ('star'): a bitmap of depth 4, none of 8, 15, 16, 24 and 32"},
        {"bitmap depth that fits its data but is none", [&](Bytes &d) { d[lit.data + 1] = 17; },
         "object 1 ('lit'): a bitmap of depth 17, none of 8, 15, 16, 24 and 32"},
        {"bytes after the last object",
         [](Bytes &d) {
             // Three stray bytes after the sixth object.
             d.insert(d.end(), {1, 2, 3});
         },
         "its datafile has 3 bytes after the last of its 6 objects"},
        {"cut inside an object's sizes", [&](Bytes &d) { d.resize(zz.type + 6); },
         "object 2 ('zz'): its datafile ends inside the object's sizes"},
        {"cut inside a property's header", [&](Bytes &d) { d.resize(lit.name_length); },
         "object 1: its datafile ends inside a property's header"},
    };
    for (const DatafileDamage &d : damages) {
        SCOPED_TRACE(d.what);
        Bytes datafile = intact;
        d.damage(datafile);
        // Each damaged datafile is packed and sealed with its own CRC, so the checksum passes and
        // only the structural check can refuse it. The same text is expected from check_datafile
        // on the bare bytes.
        const PackCheck check = check_appended_pack(sealed(packed_block(datafile)));
        EXPECT_TRUE(check.found);
        EXPECT_EQ(check.fault, d.fault);
        EXPECT_EQ(check_datafile(datafile).fault, d.fault);
    }
}

// Damages to the executable's tail: the chunk, its stream, the trailer, the checksum record.
struct FileDamage {
    const char *what;
    // Builds the whole file to check.
    std::function<Bytes()> file;
    // Whether a trailer pointing at a chunk is found at all.
    bool found;
    std::string fault;
};

TEST(PackCheck, RefusesADamagedChunkStreamOrChecksum) {
    const Bytes datafile = datafile_of(small_objects());
    const Bytes stream = literal_stream(datafile);
    const Bytes block = packed_block(datafile);
    const int32_t unpacked = -int32_t(datafile.size());
    const std::string size = std::to_string(datafile.size());
    // Unpacking one byte less leaves the last literal, and its flag byte when it starts a group.
    const std::string leftover = (datafile.size() - 1) % 8 == 0 ? "2 bytes" : "1 byte";
    // A copy of the intact block with one byte flipped by the mask.
    const auto changed = [&](size_t at, unsigned char xor_with) {
        Bytes b = block;
        b[at] ^= xor_with;
        return b;
    };
    // A bit of the star's pixels, and garbage over the module's header: both leave every
    // structure intact.
    const size_t pixel = 8 + (fields_of(0).data + 40) / 8 * 9 + (fields_of(0).data + 40) % 8 + 1;
    Bytes garbled = datafile;
    for (size_t i = 0; i < 40; ++i)
        garbled[fields_of(2).data + i] = static_cast<unsigned char>(i * 73 + 41);
    const Bytes garbled_block = packed_block(garbled);
    // Formats the fault text with both CRCs as eight lowercase hex digits.
    const auto crc_text = [](uint32_t a, uint32_t b) {
        char line[96];
        std::snprintf(line, sizeof line,
                      "its CRC-32 is %08x, not the %08x recorded when it was made", a, b);
        return std::string(line);
    };
    // The garbled block's CRC set against the one recorded for the intact block.
    const std::string garbled_crc = crc_text(pack_crc32(garbled_block), pack_crc32(block));
    // Worked numbers: 450 stream bytes are 50 groups of a flag byte and 8 literals, so 400 bytes
    // unpack; 67108865 is one more than 64 << 20. When the checksum matches, a module libxmp
    // refuses is not reported as a fault.
    const FileDamage damages[] = {
        {"payload cut to half under a rewritten chunk header",
         [&] { return sealed(block_of(Bytes(stream.begin(), stream.begin() + 450), unpacked)); },
         true, "its compressed stream ends after 400 of the " + size + " bytes it unpacks to"},
        {"payload cut inside a copy's two bytes",
         [&] {
             // A flag byte calling for a copy, followed by only one of the copy's two bytes.
             return sealed(block_of({0x00, 0x01}, -4));
         },
         true, "its compressed stream ends after 0 of the 4 bytes it unpacks to"},
        {"a stream longer than its unpacked size",
         [&] { return sealed(block_of(stream, unpacked + 1)); }, true,
         "its compressed stream has " + leftover + " left over after the " +
             std::to_string(datafile.size() - 1) + " bytes it unpacks to"},
        {"a copy from the window's unwritten end",
         [&] {
             // One 3-byte copy from window position 0xff0, which is 4080, before the output has
             // written there.
             return sealed(block_of({0x00, 0xf0, 0xf0}, -3));
         },
         true,
         "its compressed stream copies from byte 4080 of the window before anything was "
         "written there (at unpacked byte 0)"},
        {"a copy that runs past the end",
         [&] {
             // A 3-byte copy where only 2 bytes are to be unpacked.
             return sealed(block_of({0x00, 0x00, 0x00}, -2));
         },
         true, "its compressed stream's last copy runs past the 2 bytes it unpacks to"},
        {"a chunk that claims more than a pack holds",
         [&] { return sealed(block_of(stream, -(64 << 20) - 1)); }, true,
         "its chunk says it unpacks to 67108865 bytes, more than the 67108864 a pack may hold"},
        {"a bit of a pixel flipped",
         [&] { return executable(changed(pixel, 0x01), pack_crc32(block)); }, true,
         crc_text(pack_crc32(changed(pixel, 0x01)), pack_crc32(block))},
        {"a bit of the recorded checksum flipped",
         [&] { return executable(block, pack_crc32(block) ^ 0x100); }, true,
         crc_text(pack_crc32(block), pack_crc32(block) ^ 0x100)},
        {"garbage over the module after it was made",
         [&] { return executable(garbled_block, pack_crc32(block)); }, true,
         "object 2 ('zz'): libxmp does not take it as a module, and " + garbled_crc},
        {"garbage over the module when it was made (what was packed plays without music)",
         [&] { return sealed(garbled_block); }, true, ""},
        {"no checksum record", [&] { return Bytes(block); }, true,
         "it has no checksum record in front of it"},
        {"the trailer cut off", [&] { return Bytes(block.begin(), block.end() - 4); }, false, ""},
        {"a trailer length past the file's start",
         [&] {
             // A trailer length one past the file's size points before its start, so no pack is
             // found.
             Bytes f = sealed(block);
             put_word_at(f, f.size() - 4, uint32_t(f.size() + 1));
             return f;
         },
         false, ""},
        {"a trailer length shorter than a chunk header",
         [&] {
             // 15 bytes cannot hold a chunk header's 8 bytes and the trailer's 8.
             Bytes f = sealed(block);
             put_word_at(f, f.size() - 4, 15);
             return f;
         },
         false, ""},
        {"data cut short under an intact trailer",
         [&] {
             // Removes 92 bytes just before the trailer and shortens its length by the same
             // amount. The trailer still points at the block's start, while the chunk header
             // claims bytes that are gone.
             Bytes f = sealed(block);
             f.erase(f.end() - 100, f.end() - 8);
             put_word_at(f, f.size() - 4, uint32_t(block.size() - 92));
             return f;
         },
         false, ""},
    };
    for (const FileDamage &d : damages) {
        SCOPED_TRACE(d.what);
        const PackCheck check = check_appended_pack(d.file());
        EXPECT_EQ(check.found, d.found);
        EXPECT_EQ(check.fault, d.fault);
    }
}

// 0xcbf43926 is the standard CRC-32 check value for the digits 1 to 9, and empty input gives 0, as
// zlib's crc32 does.
TEST(PackCheck, Crc32IsZlibs) {
    const std::string text = "123456789";
    EXPECT_EQ(pack_crc32({reinterpret_cast<const unsigned char *>(text.data()), text.size()}),
              0xcbf43926u);
    EXPECT_EQ(pack_crc32({}), 0u);
}

} // namespace

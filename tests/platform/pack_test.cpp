/*
 * Checks the resource pack that the build appends to the show executable. The file ends in an
 * eight-byte trailer, "slh+" and a big-endian length counted back from the end of the file.
 * appended_length validates that trailer. extract_pack copies the chunk out, unpacks it through
 * the library's chunk reader and rewrites it as a standalone datafile. The tests compare the pack
 * list with the picture table, check the chunk header, load the pack with load_pack and inspect
 * every object in order, feed load_pack missing and damaged files, and run check_pack_pictures on
 * an in-memory FakePack with one fault at a time.
 */
#include "pack_support.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Reads the whole file as bytes; a file that cannot be opened yields an empty vector, which
// appended_length then reports as having no trailer.
std::vector<unsigned char> read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Where the trailer says the appended data starts; 0 when there is no trailer.
size_t appended_length(const std::vector<unsigned char> &bytes) {
    // Fewer than eight bytes cannot hold the trailer: four magic bytes followed by a four-byte
    // length.
    if (bytes.size() < 8) return 0;
    const unsigned char *tail = bytes.data() + bytes.size() - 8;
    if (std::string(tail, tail + 4) != "slh+") return 0;
    // Big-endian: the bytes 00 00 03 E8 give a length of 1000, so in a 5000-byte file the appended
    // data starts at offset 4000.
    const size_t length =
        size_t(tail[4]) << 24 | size_t(tail[5]) << 16 | size_t(tail[6]) << 8 | size_t(tail[7]);
    // The length covers the chunk's 8-byte header and the 8-byte trailer, so anything under 16, or
    // reaching before the file's start, counts as no trailer.
    return length >= 16 && length <= bytes.size() ? length : 0;
}

std::string extract_pack(const std::string &executable) {
    const std::vector<unsigned char> bytes = read_file(executable);
    const size_t length = appended_length(bytes);
    if (!length) return "";
    // The appended data is one packfile chunk; the library unpacks it as it reads.
    const std::string chunk_path = testing::TempDir() + "appended_chunk";
    {
        // Only length - 8 bytes are written, leaving the trailer off. The inner scope closes the
        // stream so the bytes are on disk before pack_fopen reads them.
        std::ofstream out(chunk_path, std::ios::binary);
        out.write(reinterpret_cast<const char *>(bytes.data() + bytes.size() - length),
                  static_cast<std::streamsize>(length - 8));
    }
    PACKFILE *file = pack_fopen(chunk_path.c_str(), F_READ);
    if (!file) return "";
    // FALSE opens the chunk for reading. If no chunk opens, the loop reads nothing and the file
    // written below holds only the magic.
    PACKFILE *chunk = pack_fopen_chunk(file, FALSE);
    std::vector<char> unpacked;
    for (int c; chunk && (c = pack_getc(chunk)) != EOF;)
        unpacked.push_back(static_cast<char>(c));
    // Closing the chunk hands back its parent file, which still has to be closed itself.
    if (chunk) file = pack_fclose_chunk(chunk);
    pack_fclose(file);
    const std::string path = testing::TempDir() + "appended_pack.dat";
    std::ofstream out(path, std::ios::binary);
    // The four-byte magic goes in front of the unpacked bytes, giving the layout the header test
    // checks: magic, then "ALL.".
    out.write("slh.", 4);
    out.write(unpacked.data(), static_cast<std::streamsize>(unpacked.size()));
    return path;
}

namespace {

// The build and the pack script read the pack's names from the list; the show reaches the
// objects by the table's positions. The two must name the same objects in the same order.
TEST(Pack, ListNamesTheTablesPicturesThenTheModule) {
    // PACK_LIST is a string literal, so it can be pasted straight into the failure message.
    std::ifstream in(PACK_LIST);
    ASSERT_TRUE(in) << "cannot read " PACK_LIST;
    std::vector<std::string> listed;
    // Blank or whitespace-only lines are skipped; other lines are compared untrimmed, so a
    // trailing space makes a mismatch.
    for (std::string line; std::getline(in, line);)
        if (line.find_first_not_of(" \t") != std::string::npos) listed.push_back(line);
    std::vector<std::string> expected;
    for (const PackPicture &p : kPackPictures)
        expected.emplace_back(p.name);
    expected.emplace_back(kPackModuleName);
    EXPECT_EQ(listed, expected);
}

std::string object_name(const DATAFILE &object) {
    // get_datafile_property takes a non-const pointer, hence the cast.
    return get_datafile_property(const_cast<DATAFILE *>(&object), DAT_ID('N', 'A', 'M', 'E'));
}

TEST(Pack, AppendedAsOneCompressedChunkOfADatafile) {
    const std::vector<unsigned char> bytes = read_file(SHOW_EXECUTABLE);
    const size_t length = appended_length(bytes);
    ASSERT_GT(length, 0u) << "no \"slh+\" trailer with a plausible length";
    // The chunk's header: the bytes it stores (all of them up to the trailer), then its unpacked
    // size, negative when the bytes are compressed.
    const unsigned char *start = bytes.data() + bytes.size() - length;
    const auto word = [](const unsigned char *b) {
        return int32_t(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 |
                       uint32_t(b[3]));
    };
    // The stored size is everything between the 8-byte header and the 8-byte trailer: a length of
    // 1000 must store 984 bytes.
    EXPECT_EQ(word(start), int32_t(length - 16));
    EXPECT_LT(word(start + 4), 0);
    // Unpacked, it is a datafile ("ALL." after the packfile magic).
    const std::vector<unsigned char> unpacked = read_file(extract_pack(SHOW_EXECUTABLE));
    ASSERT_GE(unpacked.size(), 8u);
    EXPECT_EQ(std::string(unpacked.begin() + 4, unpacked.begin() + 8), "ALL.");
}

TEST(Pack, HoldsTheTwelvePicturesTheModuleAndTheEditorSettingsInOrder) {
    // Saved so the test can check that load_pack puts the driver's executable-name hook back after
    // reading.
    void (*system_name)(char *, int) = system_driver->get_executable_name;
    std::string error;
    bool playable_tune = false;
    DATAFILE *pack = load_pack(SHOW_EXECUTABLE, error, &playable_tune);
    ASSERT_NE(pack, nullptr) << error;
    EXPECT_EQ(error, "");
    EXPECT_TRUE(playable_tune);
    // The library is pointed at the file only while it reads it.
    EXPECT_EQ(system_driver->get_executable_name, system_name);
    struct Expected {
        std::string name;
        int type, w, h;
    };
    std::vector<Expected> objects;
    for (const PackPicture &p : kPackPictures)
        objects.push_back({std::string(p.name), DAT_BITMAP, p.w, p.h});
    objects.push_back({std::string(kPackModuleName), kDatXm, 0, 0});
    // The last object is the grabber's settings; the picture table has no entry for it.
    objects.push_back({"GrabberInfo", DAT_ID('i', 'n', 'f', 'o'), 0, 0});
    int index = 0;
    for (const Expected &e : objects) {
        SCOPED_TRACE(e.name);
        // A pack that ends early stops the test here instead of reading past its DAT_END.
        ASSERT_NE(pack[index].type, DAT_END);
        EXPECT_EQ(object_name(pack[index]), e.name);
        EXPECT_EQ(pack[index].type, e.type);
        if (e.type == DAT_BITMAP) {
            auto *b = static_cast<BITMAP *>(pack[index].dat);
            EXPECT_EQ(b->w, e.w);
            EXPECT_EQ(b->h, e.h);
            EXPECT_EQ(bitmap_color_depth(b), 16);
        }
        ++index;
    }
    // Nothing may follow the expected objects.
    EXPECT_EQ(pack[index].type, DAT_END);
    unload_datafile(pack);
}

// Each refusal is one line naming the file; nothing is loaded.
TEST(Pack, LoadRefusesAMissingOrDamagedPackNamingTheFile) {
    std::vector<unsigned char> show = read_file(SHOW_EXECUTABLE);
    // At over a megabyte, the offset 500000 from the end used below stays inside the file.
    ASSERT_GT(show.size(), 1000000u);
    const std::string dir = testing::TempDir();
    const auto write = [&](const std::string &name, const std::vector<unsigned char> &bytes) {
        std::ofstream(dir + name, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return dir + name;
    };
    std::vector<unsigned char> flipped = show;
    flipped[flipped.size() - 500000] ^= 0x10; // inside the compressed pack
    // Two cases get the same message: a missing file, and the first 4096 bytes of the program,
    // which have no trailer. Only a pack whose bytes fail to unpack is called damaged, with a
    // detail after the colon.
    const struct {
        std::string file, expected;
    } cases[] = {
        {dir + "no_such_program", "is missing or damaged"},
        {write("no_pack", {show.begin(), show.begin() + 4096}), "is missing or damaged"},
        {write("flipped", flipped), "is damaged: "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        // Starts true so the test sees load_pack clear it on failure.
        bool playable_tune = true;
        EXPECT_EQ(load_pack(c.file.c_str(), error, &playable_tune), nullptr);
        EXPECT_FALSE(playable_tune);
        // rfind from position 0 only matches at the start, so this checks that the message begins
        // with the prefix.
        EXPECT_EQ(error.rfind("the resource pack appended to " + c.file + " " + c.expected, 0), 0u)
            << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

// A pack built in memory: every picture present at its size, so one change shows one fault.
struct FakePack {
    // Ends in a DAT_END entry like a loaded datafile; no object carries a name property.
    std::vector<DATAFILE> objects;
    // Holds every bitmap the pack ever pointed to, replaced ones included, so the destructor frees
    // them all.
    std::vector<BITMAP *> bitmaps;
    FakePack() {
        for (const PackPicture &p : kPackPictures) {
            bitmaps.push_back(create_bitmap_ex(16, p.w, p.h));
            objects.push_back({bitmaps.back(), DAT_BITMAP, 0, nullptr});
        }
        objects.push_back({nullptr, DAT_END, 0, nullptr});
    }
    ~FakePack() {
        for (BITMAP *b : bitmaps)
            destroy_bitmap(b);
    }
    // The bitmap it replaces stays in bitmaps and is freed with the rest.
    void replace(int index, BITMAP *b) {
        bitmaps.push_back(b);
        objects[index].dat = b;
    }
};

TEST(Pack, PictureCheckNamesWhatIsWrong) {
    {
        FakePack pack;
        EXPECT_EQ(check_pack_pictures(pack.objects.data()), "");
    }
    {
        FakePack pack;
        pack.replace(kPackLogo1, create_bitmap_ex(16, 320, 240));
        EXPECT_EQ(check_pack_pictures(pack.objects.data()),
                  "picture 'logo1' of the resource pack is 320x240 instead of 640x480 at 16 bits");
    }
    {
        FakePack pack;
        // The size is right but the depth is 24 bits, so depth alone fails the check and the
        // message shows two equal sizes.
        pack.replace(kPackStar, create_bitmap_ex(24, 8, 8));
        EXPECT_EQ(check_pack_pictures(pack.objects.data()),
                  "picture 'star' of the resource pack is 8x8 instead of 8x8 at 16 bits");
    }
    {
        FakePack pack;
        pack.objects[kPackVb].type = DAT_DATA;
        EXPECT_EQ(check_pack_pictures(pack.objects.data()),
                  "object 7 of the resource pack is not the picture 'vb'");
    }
    {
        FakePack pack;
        // A DAT_END at zblo's index ends the pack there, so it and everything after it are
        // missing.
        pack.objects[kPackZblo] = {nullptr, DAT_END, 0, nullptr};
        EXPECT_EQ(check_pack_pictures(pack.objects.data()),
                  "the resource pack has no picture 'zblo'");
    }
}

} // namespace

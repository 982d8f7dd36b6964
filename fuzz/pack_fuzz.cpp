// The pack check over damaged packs, and the library's loading of whatever passes it: the
// pictures through the library's bitmap loader, the module through the player's (libxmp).
// The first byte says what the rest is. Bit 0 clear: the tail of an executable (checksum record,
// chunk, trailer), checked as start-up checks it; bit 1 then has the checksum verified too, which
// a damaged pack never passes, so without it damaged packs reach the loader. Bit 0 set: an
// unpacked datafile alone.
// Findings besides the sanitizers': a pack that passes but unpacks differently in the library,
// or that the library's loader then refuses.
#include "platform/pack_check.h"
#include "platform/platform.h"

#include <allegro.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

// The library reads files by name; this one lives in memory.
int scratch = -1;
std::string scratch_path;

void write_scratch(std::span<const unsigned char> head, std::span<const unsigned char> body) {
    if (ftruncate(scratch, 0) != 0 ||
        pwrite(scratch, head.data(), head.size(), 0) != ssize_t(head.size()) ||
        pwrite(scratch, body.data(), body.size(), off_t(head.size())) != ssize_t(body.size()))
        std::abort();
}

// The block as the library unpacks it for the loader: the chunk's stated size, read from a file
// that holds the block.
void expect_library_unpacks(std::span<const unsigned char> block,
                            const std::vector<unsigned char> &ours) {
    write_scratch({}, block);
    PACKFILE *file = pack_fopen(scratch_path.c_str(), F_READ);
    if (!file) std::abort();
    PACKFILE *chunk = pack_fopen_chunk(file, FALSE);
    if (!chunk || size_t(chunk->normal.todo) != ours.size()) __builtin_trap();
    std::vector<unsigned char> theirs(ours.size());
    if (pack_fread(theirs.data(), long(theirs.size()), chunk) != long(theirs.size()) ||
        theirs != ours)
        __builtin_trap();
    pack_fclose(pack_fclose_chunk(chunk));
}

void load_with_library(std::span<const unsigned char> datafile) {
    static const unsigned char plain[4] = {'s', 'l', 'h', '.'};
    write_scratch(plain, datafile);
    DATAFILE *pack = load_datafile(scratch_path.c_str());
    if (!pack) __builtin_trap();
    long sum = 0;
    for (DATAFILE *object = pack; object->type != DAT_END; ++object) {
        if (object->type == DAT_BITMAP) {
            auto *b = static_cast<BITMAP *>(object->dat);
            sum += getpixel(b, 0, 0) + getpixel(b, b->w - 1, b->h - 1);
        } else if (object->type == kDatXm) {
            auto *module = static_cast<Module *>(object->dat);
            if (module->context) {
                xmp_module_info info;
                xmp_get_module_info(module->context, &info);
                sum += info.mod->chn;
            }
        }
    }
    unload_datafile(pack);
    // Keeps the reads of the loaded objects from being optimised away.
    if (sum == -1) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0) std::abort();
    set_color_depth(16);
    install_mod(kTuneChannels);
    scratch = memfd_create("pack", 0);
    if (scratch < 0) std::abort();
    scratch_path = "/proc/self/fd/" + std::to_string(scratch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const std::span<const unsigned char> rest(data + 1, size - 1);
    if (data[0] & 1) {
        if (check_datafile(rest).fault.empty()) load_with_library(rest);
        return 0;
    }
    const PackCheck check = check_appended_pack(rest, data[0] & 2);
    if (!check.found || !check.fault.empty()) return 0;
    const size_t length = size_t(rest[rest.size() - 4]) << 24 |
                          size_t(rest[rest.size() - 3]) << 16 | size_t(rest[rest.size() - 2]) << 8 |
                          size_t(rest[rest.size() - 1]);
    expect_library_unpacks(rest.last(length), check.datafile);
    load_with_library(check.datafile);
    return 0;
}

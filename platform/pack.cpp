#include "platform/pack_check.h"
#include "platform/platform.h"

#ifdef __linux__
#include <unistd.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The file whose appended pack the library's "#" reads while load_pack runs.
const char *pack_file = "";

void name_pack_file(char *output, int size) {
    std::snprintf(output, static_cast<size_t>(size), "%s", pack_file);
}

std::string this_executable() {
#ifdef __linux__
    // The library's null system on Unix cannot name the executable; /proc can, for every system.
    char name[4096];
    const ssize_t n = readlink("/proc/self/exe", name, sizeof name - 1);
    return std::string(name, n > 0 ? static_cast<size_t>(n) : 0);
#else
    // Wherever the platform keeps it (a page has no /proc).
    char name[1024];
    get_executable_name(name, sizeof name);
    return name;
#endif
}

std::vector<unsigned char> read_whole(const std::string &path) {
    std::vector<unsigned char> bytes;
    if (std::FILE *file = std::fopen(path.c_str(), "rb")) {
        unsigned char buffer[1 << 16];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(file);
    }
    return bytes;
}

} // namespace

// Pictures are converted to 16 bits while the pack loads, with the layout current at that moment.
// Before a graphics mode the library's default puts red in the low bits; the show's pixel code
// assumes 5-6-5 with red in bits 11 to 15, so that layout is set first.
void use_show_pixel_layout() {
    _rgb_r_shift_16 = 11;
    _rgb_g_shift_16 = 5;
    _rgb_b_shift_16 = 0;
}

Module *pack_module(const DATAFILE *p) {
    // Unless the player registered its type, the object holds the file's raw bytes.
    if (!p || !mod_installed()) return nullptr;
    for (int i = 0; i <= kPackZz; ++i)
        if (p[i].type == DAT_END) return nullptr;
    auto *module = static_cast<Module *>(p[kPackZz].dat);
    return p[kPackZz].type == kDatXm && module && module->context ? module : nullptr;
}

std::string check_pack_pictures(const DATAFILE *p) {
    for (int i = 0; i < kPackPictureCount; ++i) {
        const PackPicture &e = kPackPictures[i];
        const std::string name(e.name);
        if (p[i].type == DAT_END) return "the resource pack has no picture '" + name + "'";
        if (p[i].type != DAT_BITMAP || !p[i].dat)
            return "object " + std::to_string(i) + " of the resource pack is not the picture '" +
                   name + "'";
        const BITMAP *b = static_cast<const BITMAP *>(p[i].dat);
        if (b->w != e.w || b->h != e.h || bitmap_color_depth(const_cast<BITMAP *>(b)) != 16)
            return "picture '" + name + "' of the resource pack is " + std::to_string(b->w) + "x" +
                   std::to_string(b->h) + " instead of " + std::to_string(e.w) + "x" +
                   std::to_string(e.h) + " at 16 bits";
    }
    return "";
}

// The library's datafile loader trusts every length in the pack and frees memory twice when an
// object fails to load, so it only reads a pack that our own reading has walked end to end.
DATAFILE *load_pack(const char *file, std::string &error, bool *playable_tune, bool with_player) {
    error.clear();
    if (playable_tune) *playable_tune = false;
    set_color_depth(16);
    use_show_pixel_layout();
    // Without the module type the tune would load as raw bytes.
    if (with_player) install_mod(kTuneChannels);
    const std::string path = file ? file : this_executable();
    const PackCheck check = check_appended_pack(read_whole(path));
    DATAFILE *pack = nullptr;
    if (check.found && check.fault.empty()) {
        // "#" is the pack appended to the file the system names as the executable: named `path`
        // for as long as the library reads it.
        void (*system_name)(char *, int) = system_driver->get_executable_name;
        pack_file = path.c_str();
        system_driver->get_executable_name = name_pack_file;
        pack = load_datafile("#");
        system_driver->get_executable_name = system_name;
        pack_file = "";
    }
    if (!pack) {
        error = "the resource pack appended to " + (file ? path : std::string("the executable")) +
                " is " + (check.fault.empty() ? "missing or damaged" : "damaged: " + check.fault);
        return nullptr;
    }
    if (playable_tune) *playable_tune = pack_module(pack) != nullptr;
    if (std::string wrong = check_pack_pictures(pack); !wrong.empty()) {
        unload_datafile(pack);
        error = wrong;
        return nullptr;
    }
    return pack;
}

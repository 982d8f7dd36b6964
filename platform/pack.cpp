#include "platform/pack_check.h"
#include "platform/platform.h"

#ifndef _WIN32
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

#ifndef _WIN32
void name_this_executable(char *output, int size) {
    const ssize_t n = readlink("/proc/self/exe", output, static_cast<size_t>(size) - 1);
    output[n > 0 ? n : 0] = '\0';
}
#endif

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
DATAFILE *load_appended_pack(std::string &damage) {
    damage.clear();
    std::vector<unsigned char> self;
    // The file the library's "#" reads, wherever the platform keeps it (a page has no /proc).
    char name[1024];
    get_executable_name(name, sizeof name);
    if (std::FILE *file = std::fopen(name, "rb")) {
        unsigned char buffer[1 << 16];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            self.insert(self.end(), buffer, buffer + n);
        std::fclose(file);
    }
    const PackCheck check = check_appended_pack(self);
    if (!check.found) return nullptr;
    if (!check.fault.empty()) {
        damage = check.fault;
        return nullptr;
    }
    return load_datafile("#");
}

DATAFILE *load_own_pack(const char *program, std::string &error) {
    if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0) {
        error = std::string("cannot start the library: ") + allegro_error;
        return nullptr;
    }
#ifndef _WIN32
    // The null system driver on Unix cannot name the executable, and "#" is the pack appended to
    // it. (Windows's names it from the system.)
    system_driver->get_executable_name = name_this_executable;
#endif
    set_color_depth(16);
    use_show_pixel_layout();
    // Registers the module type, without which the tune would load as raw bytes.
    install_mod(32);
    std::string damage;
    DATAFILE *pack = load_appended_pack(damage);
    if (!pack) {
        error = std::string("the resource pack appended to ") + program + " is " +
                (damage.empty() ? "missing or damaged" : "damaged: " + damage);
        return nullptr;
    }
    if (std::string wrong = check_pack_pictures(pack); !wrong.empty()) {
        unload_datafile(pack);
        error = wrong;
        return nullptr;
    }
    return pack;
}

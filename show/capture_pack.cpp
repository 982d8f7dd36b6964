#include "show/capture.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

void name_this_executable(char *output, int size) {
    const ssize_t n = readlink("/proc/self/exe", output, static_cast<size_t>(size) - 1);
    output[n > 0 ? n : 0] = '\0';
}

} // namespace

DATAFILE *load_own_pack(std::string &error) {
    if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0) {
        error = std::string("cannot start the library: ") + allegro_error;
        return nullptr;
    }
    // The null system driver cannot name the executable, and "#" is the pack appended to it.
    system_driver->get_executable_name = name_this_executable;
    // Pictures are converted while they load, to the depth and 5-6-5 layout current then.
    set_color_depth(16);
    _rgb_r_shift_16 = 11;
    _rgb_g_shift_16 = 5;
    _rgb_b_shift_16 = 0;
    // Registers the module type, without which the tune would load as raw bytes.
    install_mod(32);
    DATAFILE *pack = load_datafile("#");
    if (!pack) {
        error = "the resource pack appended to show-capture is missing or damaged";
        return nullptr;
    }
    if (std::string wrong = check_pack_pictures(pack); !wrong.empty()) {
        unload_datafile(pack);
        error = wrong;
        return nullptr;
    }
    return pack;
}

const Module *pack_tune(const DATAFILE *pack) {
    for (int i = 0; i <= kPackZz; ++i)
        if (pack[i].type == DAT_END) return nullptr;
    const DATAFILE &object = pack[kPackZz];
    if (object.type != kDatXm || !object.dat) return nullptr;
    const auto *module = static_cast<const Module *>(object.dat);
    return module->context ? module : nullptr;
}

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
    use_show_pixel_layout();
    // Registers the module type, without which the tune would load as raw bytes.
    install_mod(32);
    std::string damage;
    DATAFILE *pack = load_appended_pack(damage);
    if (!pack) {
        error = "the resource pack appended to show-capture is " +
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

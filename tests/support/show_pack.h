// The build's resource pack, loaded as the show loads its own: the module type registered and
// the 5-6-5 layout set first. For tests that link the platform and define SHOW_PACK_PATH.
#pragma once

#include "platform/platform.h"

#include <memory>
#include <stdexcept>

struct PackDeleter {
    void operator()(DATAFILE *pack) const { unload_datafile(pack); }
};
using Pack = std::unique_ptr<DATAFILE, PackDeleter>;

// Every test that plays scenes wants a fresh one, since the show changes two of its pictures.
inline Pack load_show_pack() {
    install_mod(32);
    use_show_pixel_layout();
    Pack pack(load_datafile(SHOW_PACK_PATH));
    if (!pack) throw std::runtime_error("cannot load " SHOW_PACK_PATH);
    return pack;
}

inline BITMAP *pack_picture(const Pack &pack, PackObject index) {
    return pack_picture(pack.get(), index);
}

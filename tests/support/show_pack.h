// The pack appended to the built show, loaded as the show loads its own. For tests that link the
// platform and define SHOW_EXECUTABLE.
#pragma once

#include "platform/platform.h"

#include <memory>
#include <stdexcept>
#include <string>

struct PackDeleter {
    void operator()(DATAFILE *pack) const { unload_datafile(pack); }
};
using Pack = std::unique_ptr<DATAFILE, PackDeleter>;

// Every test that plays scenes wants a fresh one, since the show changes two of its pictures.
inline Pack load_show_pack() {
    std::string error;
    Pack pack(load_pack(SHOW_EXECUTABLE, error));
    if (!pack) throw std::runtime_error(error);
    return pack;
}

inline BITMAP *pack_picture(const Pack &pack, PackObject index) {
    return pack_picture(pack.get(), index);
}

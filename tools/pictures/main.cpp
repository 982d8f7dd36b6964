// make_pictures DIR: writes the twelve pictures of the resource pack into DIR as 24-bit BMPs,
// named and sized as the pack's table says.
#include "pictures.h"
#include "platform/platform.h"

#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Painting {
    Canvas canvas;
    Surround surround; // opaque for the pictures the show copies whole, masked for its sprites
};

Painting paint(PackObject object) {
    switch (object) {
    case kPackBitmap:
        return {make_year_map(), Surround::opaque};
    case kPackBoll:
        return {make_light_blob(), Surround::opaque};
    case kPackDvarn:
        return {make_name_map(), Surround::opaque};
    case kPackFrame:
        return {make_frame(), Surround::masked};
    case kPackLit:
        return {make_font_strip(), Surround::masked};
    case kPackLogo1:
        return {make_logo(), Surround::opaque};
    case kPackStar:
        return {make_star(), Surround::masked};
    case kPackVb:
        return {make_metal_ball(), Surround::masked};
    case kPackZblo:
        return {make_shaded_ball(rgb255(60, 110, 255)), Surround::masked};
    case kPackZgron:
        return {make_shaded_ball(rgb255(70, 230, 90)), Surround::masked};
    case kPackZplatta:
        return {make_record(), Surround::masked};
    case kPackZrod:
        return {make_shaded_ball(rgb255(255, 60, 50)), Surround::masked};
    case kPackZz:
        break; // the tune has a generator of its own
    }
    return {Canvas(0, 0), Surround::opaque};
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s ASSETS_DIR\n", argv[0]);
        return 2;
    }
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
    set_color_depth(24);
    const std::string dir = argv[1];
    for (int object = 0; object < kPackPictureCount; ++object) {
        const PackPicture &wanted = kPackPictures[object];
        const std::string name(wanted.name);
        const Painting p = paint(static_cast<PackObject>(object));
        // The show refuses a pack whose pictures differ from the table; so does this.
        if (p.canvas.w != wanted.w || p.canvas.h != wanted.h) {
            std::fprintf(stderr, "%s is drawn %dx%d instead of %dx%d\n", name.c_str(), p.canvas.w,
                         p.canvas.h, wanted.w, wanted.h);
            return 1;
        }
        const std::string path = dir + "/" + name + ".bmp";
        if (!save_picture(p.canvas, p.surround, path)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

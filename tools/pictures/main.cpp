// make_pictures DIR: writes the twelve pictures of the resource pack into DIR as 24-bit BMPs.
#include "pictures.h"

#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s ASSETS_DIR\n", argv[0]);
        return 2;
    }
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
    set_color_depth(24);
    const std::string dir = argv[1];
    struct Picture {
        const char *name;
        Canvas canvas;
        Surround surround;
    };
    const Picture pictures[] = {
        {"bitmap", make_year_map(), Surround::opaque},
        {"boll", make_light_blob(), Surround::opaque},
        {"dvarn", make_name_map(), Surround::opaque},
        {"frame", make_frame(), Surround::masked},
        {"lit", make_font_strip(), Surround::masked},
        {"logo1", make_logo(), Surround::opaque},
        {"star", make_star(), Surround::masked},
        {"vb", make_metal_ball(), Surround::masked},
        {"zblo", make_shaded_ball(rgb255(60, 110, 255)), Surround::masked},
        {"zgron", make_shaded_ball(rgb255(70, 230, 90)), Surround::masked},
        {"zplatta", make_record(), Surround::masked},
        {"zrod", make_shaded_ball(rgb255(255, 60, 50)), Surround::masked},
    };
    for (const Picture &p : pictures) {
        std::string path = dir + "/" + p.name + ".bmp";
        if (!save_picture(p.canvas, p.surround, path)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

// contact_sheet ASSETS_DIR OUT.png: lays the twelve pack pictures out at 1:1 and at 4:1 on a
// checkerboard (where the mask lets it through) and writes one PNG for review.
#include "platform/platform.h"

#include <allegro.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

struct BitmapDeleter {
    void operator()(BITMAP *b) const { destroy_bitmap(b); }
};
using Bitmap = std::unique_ptr<BITMAP, BitmapDeleter>;

constexpr int gap = 16;
constexpr int label_h = 12;
constexpr int label_w = 8 * 24;
constexpr int sheet_w = 2 * 640 + 3 * gap;

// Largest first, so that the shelves fill evenly.
constexpr PackObject kSheetOrder[] = {kPackLogo1, kPackFrame,  kPackZplatta, kPackBoll,
                                      kPackLit,   kPackBitmap, kPackDvarn,   kPackStar,
                                      kPackVb,    kPackZblo,   kPackZgron,   kPackZrod};
static_assert(std::size(kSheetOrder) == kPackPictureCount);

struct Placed {
    BITMAP *picture;
    const char *name;
    int x, y, zoom;
};

// Shelf packing: pictures left to right, a new shelf when the row is full.
std::vector<Placed> lay_out(const std::vector<Bitmap> &pictures, int zoom, int &y, int width) {
    std::vector<Placed> out;
    int x = gap, shelf = 0;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        // Each slot is at least as wide as its label, so labels of small pictures do not overlap.
        int w = std::max(pictures[i]->w * zoom, label_w);
        int h = pictures[i]->h * zoom + label_h;
        if (x + w + gap > width && x > gap) {
            x = gap;
            y += shelf + gap;
            shelf = 0;
        }
        const std::string_view name = kPackPictures[kSheetOrder[i]].name;
        out.push_back({pictures[i].get(), name.data(), x, y + label_h, zoom});
        x += w + gap;
        shelf = std::max(shelf, h);
    }
    y += shelf + gap;
    return out;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ASSETS_DIR OUT.png\n", argv[0]);
        return 2;
    }
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
    set_color_depth(24);
    set_color_conversion(COLORCONV_TOTAL);
    std::vector<Bitmap> pictures;
    for (PackObject object : kSheetOrder) {
        const std::string path =
            std::string(argv[1]) + "/" + std::string(kPackPictures[object].name) + ".bmp";
        pictures.emplace_back(load_bitmap(path.c_str(), nullptr));
        if (!pictures.back()) {
            std::fprintf(stderr, "cannot load %s\n", path.c_str());
            return 1;
        }
    }
    int width = std::max(sheet_w, 636 * 4 + 2 * gap);
    int y = gap;
    std::vector<Placed> placed = lay_out(pictures, 1, y, width);
    std::vector<Placed> zoomed = lay_out(pictures, 4, y, width);
    placed.insert(placed.end(), zoomed.begin(), zoomed.end());

    Bitmap sheet(create_bitmap_ex(24, width, y));
    clear_to_color(sheet.get(), makecol24(32, 32, 36));
    for (const Placed &p : placed) {
        int w = p.picture->w * p.zoom, h = p.picture->h * p.zoom;
        // A checkerboard under each picture shows where its mask is.
        for (int cy = 0; cy < h; cy += 8) {
            for (int cx = 0; cx < w; cx += 8) {
                int shade = ((cx / 8 + cy / 8) & 1) ? 90 : 60;
                rectfill(sheet.get(), p.x + cx, p.y + cy, p.x + std::min(cx + 7, w - 1),
                         p.y + std::min(cy + 7, h - 1), makecol24(shade, shade, shade));
            }
        }
        stretch_sprite(sheet.get(), p.picture, p.x, p.y, w, h);
        textprintf_ex(sheet.get(), font, p.x, p.y - label_h + 2, makecol24(220, 220, 220), -1,
                      "%s %dx%d  %d:1", p.name, p.picture->w, p.picture->h, p.zoom);
    }
    std::string bmp_path = std::string(argv[2]) + ".bmp";
    if (save_bitmap(bmp_path.c_str(), sheet.get(), nullptr) != 0) return 1;
    std::string command = "convert '" + bmp_path + "' '" + argv[2] + "'";
    int status = std::system(command.c_str());
    std::remove(bmp_path.c_str());
    return status == 0 ? 0 : 1;
}

#include "canvas.h"

#include <allegro.h>

#include <cmath>
#include <cstdint>
#include <memory>

namespace {

struct BitmapDeleter {
    void operator()(BITMAP *b) const { destroy_bitmap(b); }
};

int to_byte(float v) {
    return int(std::lround(clamp01(v) * 255.0f));
}

// A 16-bit conversion keeps the top 5 bits of red and blue and the top 6 of green, so any
// colour with red and blue of 248 or more and green under 4 would become the mask.
void keep_off_mask(int r, int &g, int b) {
    if (r >= 248 && b >= 248 && g < 4) g = 4;
}

} // namespace

bool save_picture(const Canvas &canvas, Surround surround, const std::string &path) {
    _rgb_r_shift_24 = 16;
    _rgb_g_shift_24 = 8;
    _rgb_b_shift_24 = 0;
    std::unique_ptr<BITMAP, BitmapDeleter> bmp(create_bitmap_ex(24, canvas.w, canvas.h));
    if (!bmp) return false;
    for (int y = 0; y < canvas.h; ++y) {
        std::uint8_t *row = bmp->line[y];
        for (int x = 0; x < canvas.w; ++x) {
            const Rgba &p = canvas.at(x, y);
            int r = 255, g = 0, b = 255;
            if (surround == Surround::opaque || p.a >= 0.5f) {
                float k = surround == Surround::opaque ? 1.0f : clamp01(p.a);
                r = to_byte(p.c.r * k);
                g = to_byte(p.c.g * k);
                b = to_byte(p.c.b * k);
                keep_off_mask(r, g, b);
            }
            int c = makecol24(r, g, b);
            row[3 * x + 0] = std::uint8_t(c & 0xFF);
            row[3 * x + 1] = std::uint8_t((c >> 8) & 0xFF);
            row[3 * x + 2] = std::uint8_t((c >> 16) & 0xFF);
        }
    }
    return save_bitmap(path.c_str(), bmp.get(), nullptr) == 0;
}

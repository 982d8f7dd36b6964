// The font strip: 53 glyphs of 12x16 in the order the text renderer maps characters to cells.
#include "glyphs.h"
#include "pictures.h"

namespace {

constexpr int cell_w = 12;
constexpr int cell_h = 16;

// The same warm gradient as the logo, from pale gold at the top through orange to a deep pink.
Rgb ink_colour(int row, int rows) {
    float t = float(row) / float(rows - 1);
    return t < 0.5f ? mix(palette::ink_top, palette::ink_middle, t * 2)
                    : mix(palette::ink_middle, palette::ink_bottom, t * 2 - 1);
}

bool near_ink(const PixelArt &art, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (ink(art, x + dx, y + dy)) return true;
        }
    }
    return false;
}

void draw_glyph(Canvas &strip, int cell, const PixelArt &art) {
    int rows = int(art.size());
    for (int y = 0; y < cell_h; ++y) {
        for (int x = 0; x < cell_w; ++x) {
            // One pixel of outline on every side: the 10x14 letter sits at (1, 1) in its cell.
            int gx = x - 1, gy = y - 1;
            Rgba &p = strip.at(cell * cell_w + x, y);
            if (ink(art, gx, gy)) {
                Rgb c = ink_colour(gy, rows);
                if (!ink(art, gx, gy - 1)) c = mix(c, Rgb{1, 1, 1}, 0.45f);
                if (!ink(art, gx, gy + 1)) c = c * 0.72f;
                if (!ink(art, gx - 1, gy)) c = mix(c, Rgb{1, 1, 1}, 0.15f);
                p = {c, 1};
            } else if (near_ink(art, gx, gy)) {
                p = {palette::outline, 1};
            } else {
                p.a = 0;
            }
        }
    }
}

} // namespace

Canvas make_font_strip() {
    Canvas strip(53 * cell_w, cell_h);
    for (int k = 0; k < 53; ++k)
        draw_glyph(strip, k, scale2x(glyph_design(font_order[k])));
    return strip;
}

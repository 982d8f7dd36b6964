// The font strip: 53 glyphs of 12x16 in the order the text renderer maps characters to cells.
#include "glyphs.h"
#include "pictures.h"

namespace {

constexpr int cell_w = 12;
constexpr int cell_h = 16;

// A vertical gradient in the colours of the logo's chrome and sky.
Rgb ink_colour(int row, int rows) {
    float t = float(row) / float(rows - 1);
    return t < 0.5f ? mix(palette::font_top, palette::font_middle, t * 2)
                    : mix(palette::font_middle, palette::font_bottom, t * 2 - 1);
}

bool near_ink(const PixelArt &art, int x, int y, int reach) {
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            if (ink(art, x + dx, y + dy)) return true;
        }
    }
    return false;
}

} // namespace

void stamp_text(Canvas &canvas, std::string_view text, int left, int top, int zoom) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        PixelArt art = scale2x(glyph_design(text[i]));
        if (zoom == 2) art = scale2x(art);
        int rows = int(art.size());
        int cell_left = left + int(i) * cell_w * zoom;
        for (int y = 0; y < cell_h * zoom; ++y) {
            for (int x = 0; x < cell_w * zoom; ++x) {
                int px = cell_left + x, py = top + y;
                if (px < 0 || py < 0 || px >= canvas.w || py >= canvas.h) continue;
                // The outline is as thick as the zoom: the letter sits one outline in from the
                // cell's corner.
                int gx = x - zoom, gy = y - zoom;
                Rgba &p = canvas.at(px, py);
                if (ink(art, gx, gy)) {
                    Rgb c = ink_colour(gy, rows);
                    if (!ink(art, gx, gy - zoom)) c = mix(c, Rgb{1, 1, 1}, 0.45f);
                    if (!ink(art, gx, gy + zoom)) c = c * 0.8f;
                    if (!ink(art, gx - zoom, gy)) c = mix(c, Rgb{1, 1, 1}, 0.15f);
                    p = {c, 1};
                } else if (near_ink(art, gx, gy, zoom)) {
                    p = {palette::outline, 1};
                }
            }
        }
    }
}

Canvas make_font_strip() {
    Canvas strip(53 * cell_w, cell_h);
    for (Rgba &p : strip.px)
        p.a = 0;
    stamp_text(strip, std::string_view(font_order, 53), 0, 0, 1);
    return strip;
}

// The frame laid over nearly every frame of the show: a violet metal console with a chrome lip
// around an irregular window, speaker grilles beside the scroller and the party's name plate.
#include "distance.h"
#include "pictures.h"

#include <cmath>

namespace {

constexpr int width = 640;
constexpr int height = 480;

// The scroller runs through a slot of its own: rows 410 to 427 are open exactly from column 98
// to 538, so the text is cut off by the metal at the same columns where the fade clears it.
constexpr int slot_left = 98, slot_right = 538;
constexpr int slot_top = 398, slot_bottom = 440;

// The name plate hangs into the top edge of the window.
constexpr int plate_left = 232, plate_right = 408;

bool in_main_window(int x, int y) {
    if (y < 9 || y > 397 || x < 23 || x > 609) return false;
    // Cut corners, larger at the bottom where the slot takes over.
    if ((x - 23) + (y - 9) < 34 || (609 - x) + (y - 9) < 34) return false;
    if ((x - 23) + (397 - y) < 60 || (609 - x) + (397 - y) < 60) return false;
    if (x >= plate_left && x <= plate_right) {
        int inset = std::min(x - plate_left, plate_right - x);
        if (y < 9 + std::min(inset, 26)) return false;
    }
    return true;
}

bool in_window(int x, int y) {
    if (in_main_window(x, y)) return true;
    if (y >= slot_top && y <= slot_bottom) return x >= slot_left && x <= slot_right;
    // Below the slot the window narrows to a lip that ends at row 474.
    if (y > slot_bottom && y <= 474) {
        int inset = (y - slot_bottom) * 2;
        return x >= slot_left + 40 + inset && x <= slot_right - 40 - inset;
    }
    return false;
}

struct Field {
    std::vector<float> d;
    float at(int x, int y) const {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return d[std::size_t(y) * width + x];
    }
};

// Dark violet sheet metal, brushed along the rows.
Rgb panel(int x, int y) {
    float t = float(y) / height;
    float row = 0.9f + 0.1f * hash01(0, y);
    float streak = 0.92f + 0.08f * hash01(x / 9, y) + 0.04f * hash01(x, y);
    return mix(rgb255(62, 50, 112), rgb255(30, 20, 62), t) * (row * streak);
}

// A speaker grille: staggered rows of small punched holes in a recessed panel.
Rgb grille(Rgb base, int x, int y, int left, int top, int right, int bottom) {
    if (x == left || y == top) return base * 0.35f;
    if (x == right || y == bottom) return base * 1.5f;
    base = base * 0.75f;
    int row = (y - top) / 5;
    int ox = (x - left + (row & 1 ? 2 : 0)) % 5, oy = (y - top) % 5;
    if (ox >= 2 && ox <= 3 && oy >= 2 && oy <= 3) return rgb255(6, 2, 14);
    if (ox == 4 && oy >= 2 && oy <= 4) return base * 1.35f;
    if (oy == 4 && ox >= 2) return base * 1.35f;
    return base;
}

// A countersunk screw with a cross slot.
bool screw(Rgb &c, float x, float y, float sx, float sy) {
    float dx = x - sx, dy = y - sy, r = std::sqrt(dx * dx + dy * dy);
    if (r > 5) return false;
    if (r > 4) {
        c = rgb255(10, 4, 20);
    } else if (std::fabs(dx + dy) < 0.9f || std::fabs(dx - dy) < 0.9f) {
        c = rgb255(24, 12, 40);
    } else {
        c = chrome(0.5f + (dy - dx) * 0.09f);
    }
    return true;
}

} // namespace

Canvas make_frame() {
    Canvas c(width, height);
    std::vector<std::uint8_t> window(std::size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            window[std::size_t(y) * width + x] = in_window(x, y);
    }
    const Field to_window{distance_to(window, width, height)};

    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Rgba &p = c.at(x, y);
            if (in_window(x, y)) {
                p.a = 0;
                continue;
            }
            float d = to_window.at(x, y);
            float edge =
                std::min({float(x), float(y), float(width - 1 - x), float(height - 1 - y)});
            Rgb col = panel(x, y);

            // Speaker grilles on both sides of the scroller slot.
            if (x >= 16 && x <= 81 && y >= 404 && y <= 462)
                col = grille(col, x, y, 16, 404, 81, 462);
            if (x >= 556 && x <= 621 && y >= 404 && y <= 462)
                col = grille(col, x, y, 556, 404, 621, 462);

            // A chrome lip rises round the window: its slope faces away from the opening, so
            // the chrome ramp is read along the slope's direction.
            if (d < 9) {
                float gx = to_window.at(x + 1, y) - to_window.at(x - 1, y);
                float gy = to_window.at(x, y + 1) - to_window.at(x, y - 1);
                float len = std::sqrt(gx * gx + gy * gy) + 1e-6f;
                float slope = d < 4.5f ? 1.0f : -1.0f; // rises, then falls back to the panel
                float ny = -gy / len * slope, nx = -gx / len * slope;
                col = chrome(0.5f + 0.42f * ny + 0.1f * nx) *
                      (0.75f + 0.25f * (1 - std::fabs(d - 4.5f) / 4.5f));
                if (d < 1.5f) col = col * 0.3f;
            } else {
                // A groove, then a warm neon line a little way out.
                if (d < 11) col = col * 0.45f;
                float glow = std::exp(-std::pow((d - 12.5f) / 1.0f, 2.0f));
                col = col + palette::ink_middle * (0.7f * glow) +
                      palette::ink_bottom * (0.25f * std::exp(-std::fabs(d - 12.5f) / 4.0f));
            }
            // The outer edge of the console is bevelled, lit from the upper left.
            if (edge < 4) {
                bool lit_side = x < 4 || y < 4;
                col = edge < 1 ? rgb255(8, 4, 16) : col * (lit_side ? 1.45f : 0.6f);
            }
            for (auto [sx, sy] : {std::pair{10, 10}, {629, 10}, {10, 469}, {629, 469}})
                if (screw(col, float(x), float(y), float(sx), float(sy))) break;
            p = {col, 1};
        }
    }
    stamp_text(c, "vinyl dusk", 320 - 60, 6, 1);
    return c;
}

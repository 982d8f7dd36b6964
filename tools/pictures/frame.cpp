// The frame laid over nearly every frame of the show: brushed metal around an irregular window.
#include "distance.h"
#include "glyphs.h"
#include "pictures.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr int width = 640;
constexpr int height = 480;

// The scroller runs through a slot of its own: rows 410 to 427 are open exactly from column 98
// to 538, so the text is cut off by the metal at the same columns where the fade clears it.
constexpr int slot_left = 98, slot_right = 538;
constexpr int slot_top = 398, slot_bottom = 440;

bool in_main_window(int x, int y) {
    if (y < 9 || y > 397 || x < 23 || x > 609) return false;
    // Cut corners, larger at the bottom where the slot takes over.
    if ((x - 23) + (y - 9) < 34 || (609 - x) + (y - 9) < 34) return false;
    if ((x - 23) + (397 - y) < 60 || (609 - x) + (397 - y) < 60) return false;
    // The name plate hangs into the top edge.
    if (y < 34 && x >= 232 && x <= 400) {
        int inset = std::min(x - 232, 400 - x);
        if (y < 9 + std::min(inset, 25)) return false;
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

float hash_noise(int x, int y) {
    unsigned h = unsigned(x) * 374761393u + unsigned(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float(h & 0xFFFF) / 65535.0f;
}

} // namespace

Canvas make_frame() {
    Canvas c(width, height);
    std::vector<std::uint8_t> window(std::size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            window[std::size_t(y) * width + x] = in_window(x, y);
    }
    std::vector<float> dist = distance_to(window, width, height);
    auto d_at = [&](int x, int y) {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return dist[std::size_t(y) * width + x];
    };

    for (int y = 0; y < height; ++y) {
        // Brushed metal: horizontal streaks that vary slowly along the row.
        float row_tone = 0.85f + 0.15f * hash_noise(0, y);
        for (int x = 0; x < width; ++x) {
            Rgba &p = c.at(x, y);
            if (in_window(x, y)) {
                p.a = 0;
                continue;
            }
            float d = d_at(x, y);
            float edge =
                std::min({float(x), float(y), float(width - 1 - x), float(height - 1 - y)});
            float streak = 0.9f + 0.1f * hash_noise(x / 7, y) + 0.05f * hash_noise(x, y);
            float t = float(y) / height;
            Rgb metal = mix(rgb255(58, 52, 104), rgb255(30, 22, 60), t) * (row_tone * streak);

            // Bevel sloping down into the window, lit from the upper left.
            if (d < 7) {
                float gx = d_at(x + 1, y) - d_at(x - 1, y);
                float gy = d_at(x, y + 1) - d_at(x, y - 1);
                float lit = -(gx * -0.6f + gy * -0.8f) * 0.5f;
                metal = metal * (1.0f + 0.9f * lit) + Rgb{0.1f, 0.08f, 0.15f};
                if (d < 1.5f) metal = metal * 0.35f;
            }
            // A thin warm line runs round the window a little way out.
            float glow = std::exp(-std::pow((d - 11.0f) / 1.1f, 2.0f));
            metal = metal + palette::ink_middle * (0.55f * glow);
            // The outer border of the screen is bevelled too.
            if (edge < 3) metal = metal * (edge < 1 ? 0.5f : 1.25f);
            p = {metal, 1};
        }
    }
    return c;
}

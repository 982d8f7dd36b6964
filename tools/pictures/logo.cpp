// The party's logo: chrome letters over a dusk sky and a glowing floor grid.
#include "distance.h"
#include "glyphs.h"
#include "pictures.h"

#include <cmath>

namespace {

constexpr int width = 640;
constexpr int height = 480;
// Drawn at three times the size and averaged down, so that bevels and outlines come out smooth.
constexpr int scale = 3;
constexpr float horizon = 372;
constexpr float centre_row = 238;

// The web address is written into rows 100 to 115 from column 194 during the show; the sky
// there stays free of stars and glow.
bool in_address_band(float x, float y) {
    return y > 92 && y < 124 && x > 184 && x < 456;
}

// Keeps the middle of the picture a single colour: the logo zoomed a hundredfold becomes the
// background of the light balls.
bool near_centre(float x, float y) {
    return std::fabs(x - 318) < 40 && std::fabs(y - centre_row) < 16;
}

PixelArt dilate(const PixelArt &art) {
    int w = int(art[0].size()) + 2, h = int(art.size()) + 2;
    PixelArt out(h, std::string(w, '.'));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            bool any = false;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx)
                    any = any || ink(art, x - 1 + dx, y - 1 + dy);
            }
            if (any) out[y][x] = '#';
        }
    }
    return out;
}

// One line of chrome lettering: the letters' pixel art placed on a grid of cells.
struct Word {
    std::vector<PixelArt> letters;
    float left, top, cell;
    float slant = 0.2f;
    static constexpr int advance = 24;
    static constexpr int rows = 30;

    Word(const char *text, float l, float t, float c) : left(l), top(t), cell(c) {
        for (const char *p = text; *p; ++p)
            letters.push_back(dilate(scale2x(scale2x(glyph_design(*p)))));
    }
    float bottom() const { return top + rows * cell; }
    // Ink coverage at a point, interpolated between cells so that corners come out rounded.
    bool covers(float x, float y) const {
        float gy = (y - top) / cell - 0.5f;
        float gx = (x - left - (bottom() - y) * slant) / cell - 0.5f;
        int iy = int(std::floor(gy)), ix = int(std::floor(gx));
        float fy = gy - iy, fx = gx - ix;
        auto at = [&](int cx, int cy) {
            if (cx < 0 || cy < 0) return 0.0f;
            int letter = cx / advance, lx = cx % advance;
            if (letter >= int(letters.size())) return 0.0f;
            return ink(letters[letter], lx, cy) ? 1.0f : 0.0f;
        };
        float top_v = at(ix, iy) * (1 - fx) + at(ix + 1, iy) * fx;
        float bot_v = at(ix, iy + 1) * (1 - fx) + at(ix + 1, iy + 1) * fx;
        return top_v * (1 - fy) + bot_v * fy >= 0.5f;
    }
};

float hash01(int x, int y) {
    unsigned h = unsigned(x) * 2246822519u ^ unsigned(y) * 3266489917u;
    h ^= h >> 15;
    h *= 668265263u;
    h ^= h >> 13;
    return float(h & 0xFFFFFF) / float(0xFFFFFF);
}

Rgb sky(float x, float y) {
    Rgb c;
    if (y < centre_row) {
        c = mix(rgb255(4, 2, 22), palette::logo_centre, std::pow(y / centre_row, 1.5f));
    } else {
        float t = (y - centre_row) / (horizon - centre_row);
        c = t < 0.7f ? mix(palette::logo_centre, rgb255(120, 20, 120), t / 0.7f)
                     : mix(rgb255(120, 20, 120), rgb255(255, 130, 70), (t - 0.7f) / 0.3f);
    }
    if (in_address_band(x, y) || near_centre(x, y) || y > 300) return c;
    // Stars: sparse, a few brighter ones with a touch of colour.
    int cx = int(x / 6), cy = int(y / 6);
    float h = hash01(cx, cy);
    if (h > 0.985f) {
        float sx = cx * 6 + 1 + hash01(cy, cx) * 4, sy = cy * 6 + 1 + hash01(cx + 7, cy) * 4;
        float d = std::hypot(x - sx, y - sy);
        float b = std::exp(-d * d * 1.8f) * (0.5f + 0.5f * hash01(cx + 3, cy + 9));
        c = c + mix(rgb255(160, 190, 255), Rgb{1, 1, 1}, h) * b;
    }
    return c;
}

Rgb floor_grid(float x, float y) {
    float depth = 40.0f / (y - horizon + 0.5f); // distance into the picture
    float fx = (x - 320) * depth / 40.0f;
    float u = fx * 0.55f, v = depth * 1.6f;
    float lx = std::fabs(u - std::round(u)) / (depth * 0.05f + 0.02f);
    float ly = std::fabs(v - std::round(v)) / (depth * 0.09f + 0.02f);
    float line = std::exp(-lx * lx) + std::exp(-ly * ly);
    float fade = std::exp(-depth * 0.18f);
    Rgb base = mix(rgb255(40, 6, 48), rgb255(10, 2, 22), clamp01((y - horizon) / 100));
    Rgb glow = mix(rgb255(255, 60, 180), rgb255(80, 200, 255), clamp01((y - horizon) / 110));
    return base + glow * (clamp01(line) * fade) +
           rgb255(255, 120, 60) * std::exp(-(y - horizon) / 6.0f);
}

Rgb chrome(float u) {
    struct Stop {
        float at;
        Rgb c;
    };
    const Stop stops[] = {
        {0.00f, rgb255(70, 90, 200)},   {0.30f, rgb255(190, 215, 255)},
        {0.49f, rgb255(255, 255, 255)}, {0.51f, rgb255(50, 20, 60)},
        {0.70f, rgb255(170, 50, 120)},  {0.88f, rgb255(255, 150, 60)},
        {1.00f, rgb255(255, 230, 160)},
    };
    u = clamp01(u);
    for (int i = 1; i < 7; ++i) {
        if (u <= stops[i].at) {
            float t = (u - stops[i - 1].at) / (stops[i].at - stops[i - 1].at);
            return mix(stops[i - 1].c, stops[i].c, t);
        }
    }
    return stops[6].c;
}

} // namespace

Canvas make_logo() {
    const Word words[] = {
        Word("vinyl", 104, 121, 3.5f),
        Word("dusk", 176, 254, 3.5f),
    };
    const int hw = width * scale, hh = height * scale;
    std::vector<std::uint8_t> inside(std::size_t(hw) * hh), outside(inside.size());
    std::vector<std::int8_t> word_of(inside.size(), -1);
    for (int y = 0; y < hh; ++y) {
        for (int x = 0; x < hw; ++x) {
            float fx = (x + 0.5f) / scale, fy = (y + 0.5f) / scale;
            std::size_t i = std::size_t(y) * hw + x;
            for (int w = 0; w < 2; ++w) {
                if (words[w].covers(fx, fy)) word_of[i] = std::int8_t(w);
            }
            inside[i] = word_of[i] >= 0;
            outside[i] = !inside[i];
        }
    }
    std::vector<float> d_in = distance_to(outside, hw, hh);
    std::vector<float> d_out = distance_to(inside, hw, hh);
    auto at = [&](const std::vector<float> &f, int x, int y) {
        x = std::clamp(x, 0, hw - 1);
        y = std::clamp(y, 0, hh - 1);
        return f[std::size_t(y) * hw + x] / scale;
    };

    Canvas c(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Rgb sum;
            for (int sy = 0; sy < scale; ++sy) {
                for (int sx = 0; sx < scale; ++sx) {
                    int hx = x * scale + sx, hy = y * scale + sy;
                    float fx = (hx + 0.5f) / scale, fy = (hy + 0.5f) / scale;
                    std::size_t i = std::size_t(hy) * hw + hx;
                    Rgb col;
                    if (!inside[i]) {
                        col = fy >= horizon ? floor_grid(fx, fy) : sky(fx, fy);
                        float d = at(d_out, hx, hy);
                        float shadow_d = at(d_out, hx - 7 * scale, hy - 9 * scale);
                        if (!near_centre(fx, fy)) {
                            col = col * (1 - 0.6f * std::exp(-shadow_d / 4.0f));
                            col = col + rgb255(255, 90, 160) * (0.35f * std::exp(-d / 7.0f));
                        }
                        if (d < 2.5f) col = palette::outline;
                    } else {
                        const Word &w = words[word_of[i]];
                        float d = at(d_in, hx, hy);
                        constexpr float bevel = 6.0f;
                        float nx = 0, ny = 0;
                        if (d < bevel) {
                            nx = -(at(d_in, hx + 1, hy) - at(d_in, hx - 1, hy)) * scale * 0.5f;
                            ny = -(at(d_in, hx, hy + 1) - at(d_in, hx, hy - 1)) * scale * 0.5f;
                        }
                        float u = (fy - w.top) / (w.bottom() - w.top) + ny * 0.25f;
                        col = chrome(u);
                        float lit = -(nx * -0.6f + ny * -0.8f);
                        col = col * (0.85f + 0.45f * lit);
                        if (d < 1.0f) col = col * 0.6f;
                    }
                    sum = sum + col;
                }
            }
            c.at(x, y).c = sum * (1.0f / (scale * scale));
        }
    }
    return c;
}

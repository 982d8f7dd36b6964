// The party's logo: bevelled chrome letters over a dusk sky and a glowing floor grid.
#include "distance.h"
#include "glyphs.h"
#include "pictures.h"

#include <cmath>
#include <tuple>

namespace {

// The final picture's size; the letter masks and distance fields work on a grid `scale` times
// larger in each direction.
constexpr int width = 640;
constexpr int height = 480;
// Drawn at three times the size and averaged down, so that bevels and outlines come out smooth.
constexpr int scale = 3;
// Row where the sky ends and the floor grid begins; the mountains' ridge is also measured up from
// it.
constexpr float horizon = 372;

// The zoomed logo becomes the background of the light balls: the show samples it near
// (318, 238), so a flat ribbon of the centre colour runs across the middle.
constexpr float ribbon_top = 227, ribbon_bottom = 251;

// The web address is written into rows 100 to 115 from column 194 during the show; the sky
// there stays free of stars, and the letters' glow and shadow fade out before they reach it.
bool in_address_band(float x, float y) {
    // The box is a few pixels larger than the written rows on every side, so stars stop short of
    // the text.
    return y > 94 && y < 122 && x > 186 && x < 454;
}
// 0 inside the address box, rising smoothly to 1 at 18 pixels out, using the larger of the
// horizontal and vertical gaps. For example, (200, 131) is 9 rows below the box, so smoothstep(0,
// 18, 9) gives 0.5.
float away_from_address(float x, float y) {
    float dx = std::max({186 - x, x - 454, 0.0f}), dy = std::max({94 - y, y - 122, 0.0f});
    return smoothstep(0, 18, std::max(dx, dy));
}
bool in_ribbon(float y) {
    return y >= ribbon_top && y < ribbon_bottom;
}

// Grows the ink by one pixel in all eight directions. The result is two pixels wider and taller,
// so output (x, y) checks the 3x3 block around art (x-1, y-1) and ink on the border has room to
// spread.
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

// One line of chrome lettering. The letters' pixel art, doubled twice and thickened, is blurred
// and cut at half height, which rounds the stair-steps of the diagonals into clean curves.
class Word {
  public:
    // A 5-wide glyph doubled twice is 20 cells and 22 after dilate, leaving a 3-cell gap. Seven
    // rows become 28, then 30.
    static constexpr int advance = 25; // cells per letter, gap included
    static constexpr int rows = 30;
    // The padding leaves room for the blur's two-cell reach and for the bilinear lookup's right
    // and lower neighbour.
    static constexpr int pad = 4;

    // left and top are in output pixels, and cell is the output size of one grid cell.
    Word(const char *text, float left, float top, float cell)
        : left_(left), top_(top), cell_(cell) {
        int n = int(std::char_traits<char>::length(text));
        gw_ = n * advance + 2 * pad;
        gh_ = rows + 2 * pad;
        std::vector<float> sharp(std::size_t(gw_) * gh_);
        for (int i = 0; i < n; ++i) {
            PixelArt art = dilate(scale2x(scale2x(glyph_design(text[i]))));
            for (int y = 0; y < int(art.size()); ++y) {
                for (int x = 0; x < int(art[y].size()); ++x) {
                    if (ink(art, x, y)) sharp[idx(pad + i * advance + x, pad + y)] = 1;
                }
            }
        }
        // Only the blurred grid is kept. covers thresholds it at 0.5, which turns the blur into
        // rounded outlines.
        grid_ = blur(sharp);
    }

    float top() const { return top_; }
    float bottom() const { return top_ + rows * cell_; }

    // Maps the point into grid cells, with the 0.5 shift putting samples at cell centres. It then
    // interpolates the four surrounding cells. The slant shifts rows right in proportion to their
    // height above the word's bottom; the top of "vinyl" moves 30 * 3.55 * 0.18 ≈ 19 pixels.
    bool covers(float x, float y) const {
        float gy = (y - top_) / cell_ + pad - 0.5f;
        float gx = (x - left_ - (bottom() - y) * slant) / cell_ + pad - 0.5f;
        int ix = int(std::floor(gx)), iy = int(std::floor(gy));
        if (ix < 0 || iy < 0 || ix + 1 >= gw_ || iy + 1 >= gh_) return false;
        float fx = gx - ix, fy = gy - iy;
        float top_v = grid_[idx(ix, iy)] * (1 - fx) + grid_[idx(ix + 1, iy)] * fx;
        float bot_v = grid_[idx(ix, iy + 1)] * (1 - fx) + grid_[idx(ix + 1, iy + 1)] * fx;
        return top_v * (1 - fy) + bot_v * fy >= 0.5f;
    }

  private:
    static constexpr float slant = 0.18f;
    float left_, top_, cell_;
    int gw_ = 0, gh_ = 0;
    std::vector<float> grid_;

    std::size_t idx(int x, int y) const { return std::size_t(y) * gw_ + x; }

    // A separable 5-tap blur whose weights sum to 1. It runs across rows first, then down columns.
    // Indices are clamped at the grid's edges, so border cells reuse the edge value.
    std::vector<float> blur(const std::vector<float> &in) const {
        const float kernel[] = {0.06f, 0.24f, 0.40f, 0.24f, 0.06f};
        std::vector<float> across(in.size()), out(in.size());
        for (int y = 0; y < gh_; ++y) {
            for (int x = 0; x < gw_; ++x) {
                float s = 0;
                for (int k = -2; k <= 2; ++k) {
                    int sx = std::clamp(x + k, 0, gw_ - 1);
                    s += kernel[k + 2] * in[idx(sx, y)];
                }
                across[idx(x, y)] = s;
            }
        }
        for (int y = 0; y < gh_; ++y) {
            for (int x = 0; x < gw_; ++x) {
                float s = 0;
                for (int k = -2; k <= 2; ++k) {
                    int sy = std::clamp(y + k, 0, gh_ - 1);
                    s += kernel[k + 2] * across[idx(x, sy)];
                }
                out[idx(x, y)] = s;
            }
        }
        return out;
    }
};

// A smooth value noise along one axis, for the mountains' ridge.
float ridge_noise(float x) {
    // Five octaves of interpolated hash values, from a 64-pixel period downwards, each at half the
    // previous amplitude. The octave is passed as the hash's second coordinate, so octaves don't
    // repeat each other. Dividing by the summed amplitudes (1.9375) makes the result a weighted
    // average of hash values.
    float sum = 0, amp = 1, freq = 1.0f / 64, norm = 0;
    for (int octave = 0; octave < 5; ++octave) {
        float fx = x * freq;
        int i = int(std::floor(fx));
        float t = smoothstep(0, 1, fx - i);
        sum += amp * (hash01(i, octave) * (1 - t) + hash01(i + 1, octave) * t);
        norm += amp;
        amp *= 0.5f;
        freq *= 2;
    }
    return sum / norm;
}

// The moon hangs in the upper right, lit from below by the sunset.
constexpr float moon_x = 548, moon_y = 74, moon_r = 38;

// Outside the disc, a violet halo fades with distance in radii: at 1.2 radii it adds 0.35 * e^-1 ≈
// 0.13 of the halo colour. Inside, the sphere's normal is dotted with a light whose positive y
// points down the screen.
Rgb moon(Rgb sky, float x, float y) {
    float dx = (x - moon_x) / moon_r, dy = (y - moon_y) / moon_r;
    float r2 = dx * dx + dy * dy;
    if (r2 >= 1) return sky + rgb255(120, 90, 200) * (0.35f * std::exp(-(std::sqrt(r2) - 1) * 5));
    float nz = std::sqrt(1 - r2);
    float lit = clamp01(0.25f + 0.75f * (dx * 0.35f + dy * 0.55f + nz * 0.75f));
    Rgb c = mix(rgb255(70, 50, 130), rgb255(255, 220, 235), lit);
    // Craters: a few soft darker discs with a bright lower rim.
    const float craters[][3] = {{-0.35f, -0.3f, 0.22f},
                                {0.3f, 0.1f, 0.15f},
                                {-0.1f, 0.45f, 0.12f},
                                {0.45f, -0.45f, 0.1f},
                                {-0.55f, 0.2f, 0.09f}};
    for (const auto &k : craters) {
        float cx = dx - k[0], cy = dy - k[1];
        float d = std::sqrt(cx * cx + cy * cy) / k[2];
        // Craters darken by 0.8 at their centre up to 0.9 at their edge. Only their lower half (cy
        // > 0) gets the warm rim.
        if (d < 1) c = c * (0.8f + 0.1f * d) + rgb255(60, 40, 60) * (cy > 0 ? 0.25f * d * d : 0.0f);
    }
    return c;
}

// Above the ribbon, the sky runs from zenith to the logo's centre colour. Below it, the sky runs
// from that colour to dusk at 65% of the way down and to the sunset glow at the horizon.
Rgb sky(float x, float y) {
    Rgb c;
    const Rgb zenith = rgb255(3, 2, 18), dusk = rgb255(150, 24, 120), glow = rgb255(255, 140, 70);
    if (y < ribbon_top) {
        c = mix(zenith, palette::logo_centre, std::pow(y / ribbon_top, 1.6f));
    } else {
        float t = (y - ribbon_bottom) / (horizon - ribbon_bottom);
        c = t < 0.65f ? mix(palette::logo_centre, dusk, t / 0.65f)
                      : mix(dusk, glow, (t - 0.65f) / 0.35f);
    }
    // Far mountains against the sunset, with a warm rim along the ridge.
    float ridge =
        horizon - 8 - 34 * ridge_noise(x + 900) * smoothstep(0, 140, std::fabs(x - 320) + 40);
    // Rock goes from the warm rim colour to dark over three rows below the ridge. Within 40 rows
    // of the horizon, it takes up to 25% of the sky colour back.
    if (y > ridge) {
        float depth = clamp01((y - ridge) / 3);
        Rgb rock = mix(rgb255(255, 120, 110), rgb255(40, 10, 60), depth);
        return mix(rock, c, 0.25f * (1 - clamp01((horizon - y) / 40)));
    }
    // The address band returns before the moon and stars are added.
    if (in_address_band(x, y)) return c;
    c = moon(c, x, y);
    if (y > 300) return c;
    // Stars: sparse, a few brighter ones with a touch of colour, thinning towards the horizon.
    int cx = int(x / 6), cy = int(y / 6);
    float h = hash01(cx, cy);
    float threshold = 0.982f + 0.015f * (y / 300);
    // Stars within two pixels of the moon's disc are suppressed.
    float behind_moon = std::hypot(x - moon_x, y - moon_y) < moon_r + 2 ? 0.0f : 1.0f;
    if (h > threshold) {
        float sx = cx * 6 + 1 + hash01(cy, cx) * 4, sy = cy * 6 + 1 + hash01(cx + 7, cy) * 4;
        float d2 = (x - sx) * (x - sx) + (y - sy) * (y - sy);
        float b = std::exp(-d2 * 1.8f) * (0.45f + 0.55f * hash01(cx + 3, cy + 9)) * behind_moon;
        c = c + mix(rgb255(150, 180, 255), Rgb{1, 1, 1}, hash01(cy + 1, cx + 5)) * b;
    }
    return c;
}

// A one-pixel ink_middle line on each edge, then a one-pixel outline, with the flat centre colour
// in between.
Rgb ribbon(float y) {
    float edge = std::min(y - ribbon_top, ribbon_bottom - y);
    Rgb c = palette::logo_centre;
    if (edge < 1.0f) return palette::ink_middle;
    if (edge < 2.0f) return palette::outline;
    return c;
}

// depth = 40 / (below + 0.5) is 80 at the horizon row and 1 at 39.5 rows below it, so grid lines
// crowd toward the horizon. There, fade = e^-14.4 all but hides them. Line widths divide by a term
// that grows with depth, so far lines stay visible. A warm horizon glow decays over 5 rows.
Rgb floor_grid(float x, float y) {
    float below = y - horizon;
    float depth = 40.0f / (below + 0.5f);
    float u = (x - 320) * depth / 40.0f * 0.55f, v = depth * 1.6f;
    float lx = std::fabs(u - std::round(u)) / (depth * 0.05f + 0.02f);
    float ly = std::fabs(v - std::round(v)) / (depth * 0.09f + 0.02f);
    float line = clamp01(std::exp(-lx * lx) + std::exp(-ly * ly));
    float fade = std::exp(-depth * 0.18f);
    Rgb base = mix(rgb255(44, 8, 52), rgb255(8, 2, 20), clamp01(below / 100));
    Rgb neon = mix(rgb255(255, 60, 190), rgb255(70, 190, 255), clamp01(below / 110));
    return base + neon * (line * fade) + rgb255(255, 120, 60) * std::exp(-below / 5.0f);
}

struct Field {
    int w, h;
    std::vector<float> d;
    float at(int x, int y) const {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        // Distances are counted in high-resolution pixels and divided by scale to give output
        // pixels. Clamped lookups let the bevel gradients sample one step past the border.
        return d[std::size_t(y) * w + x] / scale;
    }
};

} // namespace

// Builds the letter mask at three times the resolution, with distance fields inside and outside
// it. Each of the nine samples per pixel is then shaded as background or chrome, and the samples
// are averaged. Glints and text are added on top.
Canvas make_logo() {
    const Word words[] = {
        Word("vinyl", 96, 121, 3.55f),
        Word("dusk", 150, 256, 3.6f),
    };
    const int hw = width * scale, hh = height * scale;
    std::vector<std::uint8_t> inside(std::size_t(hw) * hh), outside(inside.size());
    std::vector<std::int8_t> word_of(inside.size(), -1);
    for (int y = 0; y < hh; ++y) {
        for (int x = 0; x < hw; ++x) {
            float fx = (x + 0.5f) / scale, fy = (y + 0.5f) / scale;
            std::size_t i = std::size_t(y) * hw + x;
            for (int w = 0; w < 2; ++w) {
                // Where the two words overlap, the later word wins.
                if (words[w].covers(fx, fy)) word_of[i] = std::int8_t(w);
            }
            inside[i] = word_of[i] >= 0;
            outside[i] = !inside[i];
        }
    }
    // d_in is each letter pixel's distance to the background; d_out is each background pixel's
    // distance to the letters.
    const Field d_in{hw, hh, distance_to(outside, hw, hh)};
    const Field d_out{hw, hh, distance_to(inside, hw, hh)};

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
                        float d = d_out.at(hx, hy);
                        // The ribbon skips shadow and glow so it stays one flat colour, but the
                        // outline below still crosses it.
                        if (in_ribbon(fy)) {
                            col = ribbon(fy);
                        } else {
                            col = fy >= horizon ? floor_grid(fx, fy) : sky(fx, fy);
                            float k = away_from_address(fx, fy);
                            // Sampling the distance 6 pixels left and 8 up puts the shadow down
                            // and to the right of the letters. It darkens by at most 65%, and k
                            // removes it near the address.
                            float shadow = d_out.at(hx - 6 * scale, hy - 8 * scale);
                            col = col * (1 - 0.65f * k * std::exp(-shadow / 5.0f));
                            col = col + rgb255(255, 80, 170) * (0.4f * k * std::exp(-d / 6.0f));
                        }
                        if (d < 2.6f) col = palette::outline;
                    } else {
                        const Word &w = words[word_of[i]];
                        float d = d_in.at(hx, hy);
                        constexpr float bevel = 6.5f;
                        float nx = 0, ny = 0;
                        if (d < bevel) {
                            // Central differences span two high-resolution pixels, which is
                            // 2/scale output pixels, so multiplying by scale * 0.5 gives the slope
                            // per output pixel. The normal points out of the letter. Past the
                            // bevel's 6.5-pixel depth the face is flat.
                            nx = -(d_in.at(hx + 1, hy) - d_in.at(hx - 1, hy)) * scale * 0.5f;
                            ny = -(d_in.at(hx, hy + 1) - d_in.at(hx, hy - 1)) * scale * 0.5f;
                        }
                        // The chrome ramp runs down the word's height, offset by the normal so
                        // bevels pick up other bands.
                        float u = (fy - w.top()) / (w.bottom() - w.top()) + ny * 0.22f;
                        col = chrome(u);
                        float lit = nx * 0.6f + ny * 0.8f; // facing up-left is positive
                        col = col * (0.9f - 0.5f * lit);
                        // Adds a one-pixel pale highlight just inside the outline.
                        if (d < 1.0f) col = mix(col, Rgb{1, 1, 1}, 0.25f);
                    }
                    sum = sum + col;
                }
            }
            c.at(x, y).c = sum * (1.0f / (scale * scale));
        }
    }
    // Glints where the sky catches the chrome's upper edges.
    for (auto [gx, gy, size] :
         {std::tuple{118.0f, 126.0f, 1.0f}, {478.0f, 204.0f, 0.7f}, {452.0f, 262.0f, 0.85f}}) {
        // Each glint is a round core, plus horizontal rays longer than the vertical ones, plus
        // weaker diagonals. Values under 0.004 are skipped, so the full-canvas pass adds nothing
        // far away.
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                float dx = x + 0.5f - gx, dy = y + 0.5f - gy;
                float core = std::exp(-(dx * dx + dy * dy) / (6 * size));
                float rays = std::exp(-dy * dy / 0.7f) * std::exp(-std::fabs(dx) / (16 * size)) +
                             std::exp(-dx * dx / 0.7f) * std::exp(-std::fabs(dy) / (10 * size));
                float diag =
                    std::exp(-(dx - dy) * (dx - dy) / 1.2f) *
                        std::exp(-std::fabs(dx) / (5 * size)) +
                    std::exp(-(dx + dy) * (dx + dy) / 1.2f) * std::exp(-std::fabs(dx) / (5 * size));
                float v = size * (core + 0.8f * rays + 0.35f * diag);
                if (v > 0.004f) c.at(x, y).c = c.at(x, y).c + Rgb{1, 0.97f, 0.9f} * v;
            }
        }
    }
    // Row 231 puts these 16-pixel-high lines inside the ribbon. The second line is 14 cells of 12
    // pixels, or 168 wide, so it ends 36 pixels from the right, matching the first line's left
    // margin.
    stamp_text(c, "the invitation", 36, 231, 1);
    stamp_text(c, "17-19 aug 2001", 640 - 36 - 14 * 12, 231, 1);
    // At zoom 2, four cells are 96 pixels wide, so starting at 320 - 48 centres them.
    stamp_text(c, "2001", 320 - 48, 366, 2);
    return c;
}

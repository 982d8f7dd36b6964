// A floating-point RGBA picture that the generators paint into, and its export to a 24-bit BMP.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

struct Rgb {
    float r = 0, g = 0, b = 0;
};

inline Rgb operator+(Rgb a, Rgb b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Rgb operator-(Rgb a, Rgb b) {
    return {a.r - b.r, a.g - b.g, a.b - b.b};
}
inline Rgb operator*(Rgb a, float k) {
    return {a.r * k, a.g * k, a.b * k};
}
inline Rgb operator*(Rgb a, Rgb b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b};
}
inline Rgb mix(Rgb a, Rgb b, float t) {
    return a + (b - a) * t;
}

// Colours are 0..1 floats; rgb255 keeps the palettes readable in the usual 0..255 terms.
inline Rgb rgb255(int r, int g, int b) {
    return {r / 255.0f, g / 255.0f, b / 255.0f};
}

// Straight (not premultiplied) colour with coverage: alpha 0 is the mask.
struct Rgba {
    Rgb c;
    float a = 1;
};

struct Canvas {
    int w = 0, h = 0;
    std::vector<Rgba> px;

    Canvas(int width, int height) : w(width), h(height), px(std::size_t(width) * height) {}
    Rgba &at(int x, int y) { return px[std::size_t(y) * w + x]; }
    const Rgba &at(int x, int y) const { return px[std::size_t(y) * w + x]; }
};

// Paints every pixel from shade(x, y) sampled on an n x n grid inside the pixel, so edges come
// out antialiased. Colours are averaged weighted by coverage, which keeps a dark rim from
// bleeding into a bright shape's edge.
template <class Shade> void paint(Canvas &canvas, int n, Shade shade) {
    for (int y = 0; y < canvas.h; ++y) {
        for (int x = 0; x < canvas.w; ++x) {
            Rgb sum;
            float cover = 0;
            for (int sy = 0; sy < n; ++sy) {
                for (int sx = 0; sx < n; ++sx) {
                    Rgba s = shade(x + (sx + 0.5f) / n, y + (sy + 0.5f) / n);
                    sum = sum + s.c * s.a;
                    cover += s.a;
                }
            }
            Rgba &p = canvas.at(x, y);
            p.a = cover / float(n * n);
            p.c = cover > 0 ? sum * (1.0f / cover) : Rgb{};
        }
    }
}

inline float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
inline float smoothstep(float e0, float e1, float v) {
    float t = clamp01((v - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

enum class Surround {
    opaque, // every pixel keeps its colour; coverage is ignored
    masked, // pixels under half coverage become magenta; the rest are darkened by coverage
};

// Writes the canvas as a 24-bit BMP. No opaque pixel may turn into the 16-bit mask colour when
// the show converts it to 5-6-5, so near-magenta colours get a touch of green.
bool save_picture(const Canvas &canvas, Surround surround, const std::string &path);

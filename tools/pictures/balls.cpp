// Round things: the light blob, the star, the chrome ball and the coloured balls.
#include "pictures.h"

#include <cmath>

namespace {

struct Vec {
    float x, y, z;
};
float dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec normalise(Vec v) {
    float l = std::sqrt(dot(v, v));
    return {v.x / l, v.y / l, v.z / l};
}

// Light from the upper left and slightly in front, as in every ball of the show.
const Vec light = normalise({-0.55f, -0.65f, 0.75f});

// The visible hemisphere's normal at (x, y) of a ball, or nothing outside it.
bool sphere_normal(float x, float y, float cx, float cy, float r, Vec &n) {
    float nx = (x - cx) / r, ny = (y - cy) / r;
    float rr = nx * nx + ny * ny;
    if (rr >= 1) return false;
    n = {nx, ny, std::sqrt(1 - rr)};
    return true;
}

float specular(Vec n, float power) {
    Vec h = normalise({light.x, light.y, light.z + 1});
    return std::pow(std::max(0.0f, dot(n, h)), power);
}

// What a mirror ball sees: a pale sky above the horizon, dark ground below warmed by the sunset.
Rgb environment(Vec r) {
    if (r.y < 0) {
        float t = std::pow(-r.y, 0.6f);
        return mix(rgb255(235, 240, 255), rgb255(50, 80, 190), t);
    }
    // The ground glows with the sunset near the horizon, so the lower half still reads as metal
    // against the black of the scenes.
    float t = std::pow(r.y, 0.5f);
    return mix(rgb255(230, 120, 70), rgb255(90, 30, 90), t);
}

} // namespace

Canvas make_light_blob() {
    Canvas c(196, 196);
    // The glow reaches black 14 pixels inside the border, so the blob adds nothing at its edges
    // when it is summed onto other pictures.
    constexpr float radius = 84;
    paint(c, 4, [](float x, float y) {
        float r = std::hypot(x - 98, y - 98) / radius;
        float v = r >= 1 ? 0.0f : std::pow(1 - r * r, 2.4f);
        return Rgba{{v, v, v}, 1};
    });
    return c;
}

// A plus-shaped twinkle with a 2x2 core: drawn pixel by pixel, since at 8x8 every pixel shows.
// The rays are opaque but dim, so that they read as a glow on the dark star fields.
Canvas make_star() {
    Canvas c(8, 8);
    const Rgb cold = rgb255(150, 190, 255), white{1, 1, 1};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            int dx = x < 4 ? 3 - x : x - 4, dy = y < 4 ? 3 - y : y - 4; // 0 in the core
            float v = 0;
            if (std::min(dx, dy) == 0) {
                const float along[] = {1.0f, 0.8f, 0.5f, 0.28f};
                v = along[std::max(dx, dy)];
            } else if (dx == 1 && dy == 1) {
                v = 0.35f;
            }
            c.at(x, y) = v > 0 ? Rgba{mix(cold, white, v * v) * v, 1} : Rgba{{}, 0};
        }
    }
    return c;
}

Canvas make_metal_ball() {
    Canvas c(15, 15);
    paint(c, 6, [](float x, float y) {
        Vec n;
        if (!sphere_normal(x, y, 7.5f, 7.5f, 7.2f, n)) return Rgba{{}, 0};
        Vec r = {2 * n.z * n.x, 2 * n.z * n.y, 2 * n.z * n.z - 1};
        Rgb col = environment(r) * (0.55f + 0.45f * n.z);
        col = col + Rgb{1, 1, 1} * specular(n, 60);
        return Rgba{col, 1};
    });
    return c;
}

Canvas make_shaded_ball(Rgb base) {
    Canvas c(24, 24);
    paint(c, 6, [base](float x, float y) {
        Vec n;
        if (!sphere_normal(x, y, 12, 12, 11.6f, n)) return Rgba{{}, 0};
        float diffuse = std::max(0.0f, dot(n, light));
        float rim = std::pow(1 - n.z, 3.0f) * std::max(0.0f, n.y + 0.3f);
        Rgb col = base * (0.12f + 0.95f * diffuse) + base * rim * 0.6f;
        col = col + Rgb{1, 1, 1} * (0.9f * specular(n, 40));
        return Rgba{col, 1};
    });
    return c;
}

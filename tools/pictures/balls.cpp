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
        return mix(rgb255(235, 240, 255), rgb255(40, 70, 170), t);
    }
    float t = std::pow(r.y, 0.5f);
    return mix(rgb255(120, 50, 30), rgb255(20, 10, 30), t);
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

Canvas make_star() {
    Canvas c(8, 8);
    paint(c, 6, [](float x, float y) {
        float dx = x - 4, dy = y - 4;
        float core = std::exp(-(dx * dx + dy * dy) / 1.1f);
        float rays = std::exp(-dy * dy * 5) * std::max(0.0f, 1 - std::fabs(dx) / 4.2f) +
                     std::exp(-dx * dx * 5) * std::max(0.0f, 1 - std::fabs(dy) / 4.2f);
        float v = clamp01(core + 0.8f * rays);
        Rgb tint = mix(rgb255(140, 180, 255), rgb255(255, 255, 255), core);
        return Rgba{tint, clamp01(v * 1.6f)};
    });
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

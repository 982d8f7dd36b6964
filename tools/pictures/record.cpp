// The vinyl record that becomes the floor of the particle fountain.
#include "pictures.h"

#include <cmath>

namespace {

constexpr float centre = 127.5f;
constexpr float disc_radius = 127.2f;
constexpr float label_radius = 43;
constexpr float hole_radius = 4.2f;
constexpr float pi = 3.14159265f;

// Silent gaps between the tracks: smooth, so they catch the light differently from the grooves.
bool between_tracks(float r) {
    for (float gap : {64.0f, 83.0f, 99.0f, 112.0f}) {
        if (std::fabs(r - gap) < 1.1f) return true;
    }
    return false;
}

Rgb vinyl(float r, float angle) {
    // A lamp above the record lights two opposite wedges of the grooves.
    float sheen = std::pow(std::fabs(std::cos(angle - 0.7f)), 18.0f);
    float soft = std::pow(std::fabs(std::cos(angle - 0.7f)), 3.0f);
    float groove = 0.5f + 0.5f * std::sin(r * 2 * pi / 1.7f);
    float light = 0.05f + 0.05f * soft;
    if (r > 46 && r < 123) {
        if (between_tracks(r)) {
            light += 0.12f * soft + 0.3f * sheen;
        } else {
            light += (0.05f + 0.35f * sheen) * (0.6f + 0.4f * groove);
        }
    }
    if (r >= 123) light += 0.08f + 0.25f * sheen; // the raised outer lip
    Rgb tint = mix(rgb255(22, 20, 34), rgb255(150, 160, 220), clamp01(light * 1.6f));
    return tint * (0.45f + light);
}

Rgb label(float y, float r) {
    // Printed paper: the party's warm gradient and a thin ring; the name is printed on later.
    float t = clamp01((y - (centre - label_radius)) / (2 * label_radius));
    Rgb paper = mix(palette::ink_middle, palette::ink_bottom, t);
    if (std::fabs(r - 39) < 0.8f) paper = palette::ink_top;
    if (r < 9) paper = mix(paper, palette::ink_top, 0.35f);
    return paper;
}

} // namespace

Canvas make_record() {
    Canvas c(255, 255);
    paint(c, 4, [](float x, float y) {
        float dx = x - centre, dy = y - centre;
        float r = std::hypot(dx, dy);
        if (r > disc_radius || r < hole_radius) return Rgba{{}, 0};
        if (r < label_radius) return Rgba{label(y, r), 1};
        return Rgba{vinyl(r, std::atan2(dy, dx)), 1};
    });
    stamp_text(c, "vinyl", 128 - 30, 128 - 27, 1);
    stamp_text(c, "dusk", 128 - 24, 128 + 11, 1);
    return c;
}

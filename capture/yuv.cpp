#include "capture/capture.h"

#include <array>

namespace {

// BT.601 in the studio range (Y 16 to 235, chroma 16 to 240 around 128), the matrix players
// assume for standard-definition video and the one the file is tagged with. Coefficients are
// fixed point with 16 fractional bits; channels are widened to 8 bits by the library's tables.
constexpr int kShift = 16;

struct Tables {
    std::array<std::uint8_t, 65536> y;
    // Chroma times 65536, before the offset: four of them are summed over a 2x2 block.
    std::array<std::int32_t, 65536> u, v;
};

const Tables &tables() {
    static const Tables t = [] {
        Tables t{};
        for (int c = 0; c < 65536; ++c) {
            const double r = getr16(c) / 255.0, g = getg16(c) / 255.0, b = getb16(c) / 255.0;
            const double y = 16 + 65.481 * r + 128.553 * g + 24.966 * b;
            t.y[static_cast<size_t>(c)] = static_cast<std::uint8_t>(y + 0.5);
            t.u[static_cast<size_t>(c)] =
                static_cast<std::int32_t>((-37.797 * r - 74.203 * g + 112.0 * b) * (1 << kShift));
            t.v[static_cast<size_t>(c)] =
                static_cast<std::int32_t>((112.0 * r - 93.786 * g - 18.214 * b) * (1 << kShift));
        }
        return t;
    }();
    return t;
}

// The mean of four, rounded to nearest: the shift of a negative sum rounds down, as it must.
std::uint8_t chroma(std::int32_t sum_of_four) {
    return static_cast<std::uint8_t>(128 + ((sum_of_four + (2 << kShift)) >> (kShift + 2)));
}

} // namespace

void picture_yuv420(BITMAP *picture, std::vector<std::uint8_t> &out) {
    const Tables &t = tables();
    const int w = picture->w, h = picture->h;
    out.resize(static_cast<size_t>(w) * h * 3 / 2);
    std::uint8_t *y_plane = out.data();
    std::uint8_t *u_plane = y_plane + static_cast<size_t>(w) * h;
    std::uint8_t *v_plane = u_plane + static_cast<size_t>(w / 2) * (h / 2);
    for (int y = 0; y < h; y += 2) {
        const auto *top = reinterpret_cast<const std::uint16_t *>(picture->line[y]);
        const auto *bottom = reinterpret_cast<const std::uint16_t *>(picture->line[y + 1]);
        std::uint8_t *y_top = y_plane + static_cast<size_t>(y) * w;
        std::uint8_t *y_bottom = y_top + w;
        std::uint8_t *u_row = u_plane + static_cast<size_t>(y / 2) * (w / 2);
        std::uint8_t *v_row = v_plane + static_cast<size_t>(y / 2) * (w / 2);
        for (int x = 0; x < w; x += 2) {
            const std::uint16_t a = top[x], b = top[x + 1], c = bottom[x], d = bottom[x + 1];
            y_top[x] = t.y[a];
            y_top[x + 1] = t.y[b];
            y_bottom[x] = t.y[c];
            y_bottom[x + 1] = t.y[d];
            u_row[x / 2] = chroma(t.u[a] + t.u[b] + t.u[c] + t.u[d]);
            v_row[x / 2] = chroma(t.v[a] + t.v[b] + t.v[c] + t.v[d]);
        }
    }
}

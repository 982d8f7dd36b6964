#include "capture/capture.h"

#include <array>
#include <cstring>

namespace {

// Studio range (Y 16 to 235, chroma 16 to 240 around 128). Coefficients are fixed point with 16
// fractional bits; channels are widened to 8 bits by the library's tables.
constexpr int kShift = 16;

struct Tables {
    std::array<std::uint8_t, 65536> y;
    // Chroma times 65536, before the offset: four of them are summed over a 2x2 block.
    std::array<std::int32_t, 65536> u, v;
};

// Y, U and V as weighted sums of R, G and B in 0..1, for Y 16 to 235 and chroma 16 to 240 (U the
// scaled B - Y, V the scaled R - Y); each row of weights of U and V sums to zero.
struct Matrix {
    double y[3], u[3], v[3];
};
constexpr Matrix kBt601{
    {65.481, 128.553, 24.966}, {-37.797, -74.203, 112.0}, {112.0, -93.786, -18.214}};
constexpr Matrix kBt709{
    {46.559, 156.629, 15.812}, {-25.664, -86.336, 112.0}, {112.0, -101.730, -10.270}};

Tables make_tables(const Matrix &m) {
    Tables t{};
    for (int c = 0; c < 65536; ++c) {
        const double r = getr16(c) / 255.0, g = getg16(c) / 255.0, b = getb16(c) / 255.0;
        const double y = 16 + m.y[0] * r + m.y[1] * g + m.y[2] * b;
        t.y[static_cast<size_t>(c)] = static_cast<std::uint8_t>(y + 0.5);
        t.u[static_cast<size_t>(c)] =
            static_cast<std::int32_t>((m.u[0] * r + m.u[1] * g + m.u[2] * b) * (1 << kShift));
        t.v[static_cast<size_t>(c)] =
            static_cast<std::int32_t>((m.v[0] * r + m.v[1] * g + m.v[2] * b) * (1 << kShift));
    }
    return t;
}

const Tables &tables(YuvMatrix matrix) {
    static const Tables bt601 = make_tables(kBt601);
    static const Tables bt709 = make_tables(kBt709);
    return matrix == YuvMatrix::bt709 ? bt709 : bt601;
}

// The mean of four, rounded to nearest: the shift of a negative sum rounds down, as it must.
std::uint8_t chroma(std::int32_t sum_of_four) {
    return static_cast<std::uint8_t>(128 + ((sum_of_four + (2 << kShift)) >> (kShift + 2)));
}

const std::uint16_t *row_of(BITMAP *picture, int y) {
    return reinterpret_cast<const std::uint16_t *>(picture->line[y]);
}

} // namespace

void picture_yuv420(BITMAP *picture, std::vector<std::uint8_t> &out, YuvMatrix matrix) {
    const Tables &t = tables(matrix);
    const int w = picture->w, h = picture->h;
    out.resize(static_cast<size_t>(w) * h * 3 / 2);
    std::uint8_t *y_plane = out.data();
    std::uint8_t *u_plane = y_plane + static_cast<size_t>(w) * h;
    std::uint8_t *v_plane = u_plane + static_cast<size_t>(w / 2) * (h / 2);
    for (int y = 0; y < h; y += 2) {
        const std::uint16_t *top = row_of(picture, y), *bottom = row_of(picture, y + 1);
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

FrameMaps frame_maps(FrameSize size, int picture_width, int picture_height) {
    return {size, nearest_map(picture_width, size.picture_width()),
            nearest_map(picture_height, size.height)};
}

void scale_to_frame(BITMAP *picture, BITMAP *frame, const FrameMaps &maps) {
    const FrameSize size = maps.size;
    const int left = size.picture_left(), width = size.picture_width();
    for (int y = 0; y < size.height; ++y) {
        auto *out = reinterpret_cast<std::uint16_t *>(frame->line[y]);
        const std::uint16_t *in = row_of(picture, maps.rows[static_cast<size_t>(y)]);
        std::fill(out, out + left, 0);
        for (int x = 0; x < width; ++x)
            out[left + x] = in[maps.columns[static_cast<size_t>(x)]];
        std::fill(out + left + width, out + size.width, 0);
    }
}

void frame_yuv420(BITMAP *picture, const FrameMaps &maps, std::vector<std::uint8_t> &out) {
    const Tables &t = tables(YuvMatrix::bt709);
    const int w = maps.size.width, h = maps.size.height;
    const int left = maps.size.picture_left(), width = maps.size.picture_width();
    const std::vector<int> &columns = maps.columns, &rows = maps.rows;
    out.resize(static_cast<size_t>(w) * h * 3 / 2);
    std::uint8_t *y_plane = out.data();
    std::uint8_t *u_plane = y_plane + static_cast<size_t>(w) * h;
    std::uint8_t *v_plane = u_plane + static_cast<size_t>(w / 2) * (h / 2);
    // Black in the studio range: Y 16, no colour.
    constexpr std::uint8_t kBlackY = 16, kNoChroma = 128;
    for (int y = 0; y < h; ++y) {
        std::uint8_t *y_row = y_plane + static_cast<size_t>(y) * w;
        // A row that shows the same source row as the one above is a copy of it.
        if (y > 0 && rows[static_cast<size_t>(y)] == rows[static_cast<size_t>(y - 1)]) {
            std::memcpy(y_row, y_row - w, static_cast<size_t>(w));
            continue;
        }
        const std::uint16_t *in = row_of(picture, rows[static_cast<size_t>(y)]);
        std::memset(y_row, kBlackY, static_cast<size_t>(left));
        for (int x = 0; x < width; ++x)
            y_row[left + x] = t.y[in[columns[static_cast<size_t>(x)]]];
        std::memset(y_row + left + width, kBlackY, static_cast<size_t>(w - left - width));
    }
    // The pillars' edges fall on even columns, so no chroma sample mixes picture and pillar.
    for (int y = 0; y < h; y += 2) {
        const std::uint16_t *top = row_of(picture, rows[static_cast<size_t>(y)]);
        const std::uint16_t *bottom = row_of(picture, rows[static_cast<size_t>(y + 1)]);
        std::uint8_t *u_row = u_plane + static_cast<size_t>(y / 2) * (w / 2);
        std::uint8_t *v_row = v_plane + static_cast<size_t>(y / 2) * (w / 2);
        std::memset(u_row, kNoChroma, static_cast<size_t>(w / 2));
        std::memset(v_row, kNoChroma, static_cast<size_t>(w / 2));
        for (int x = 0; x < width; x += 2) {
            const int x0 = columns[static_cast<size_t>(x)],
                      x1 = columns[static_cast<size_t>(x + 1)];
            const std::uint16_t a = top[x0], b = top[x1], c = bottom[x0], d = bottom[x1];
            u_row[(left + x) / 2] = chroma(t.u[a] + t.u[b] + t.u[c] + t.u[d]);
            v_row[(left + x) / 2] = chroma(t.v[a] + t.v[b] + t.v[c] + t.v[d]);
        }
    }
}

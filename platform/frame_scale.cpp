#include "platform/platform.h"

#include <cstdint>
#include <cstring>

FramePlace full_screen_place(int screen_w, int screen_h) {
    FramePlace place;
    // The picture keeps the frame's 4:3: as tall as the screen on a wide one, as wide as the
    // screen on a narrow one (rounded down, so that it never sticks out).
    if (screen_w * kScreenHeight >= screen_h * kScreenWidth) {
        place.h = screen_h;
        place.w = screen_h * kScreenWidth / kScreenHeight;
    } else {
        place.w = screen_w;
        place.h = screen_w * kScreenHeight / kScreenWidth;
    }
    place.x = (screen_w - place.w) / 2;
    place.y = (screen_h - place.h) / 2;
    return place;
}

FramePlace window_place(int scale) {
    return {0, 0, kScreenWidth * scale, kScreenHeight * scale};
}

std::vector<int> nearest_map(int from, int to) {
    std::vector<int> map(static_cast<std::size_t>(to));
    // 64-bit products: a 3840-wide place times 640 fits 32 bits, but nothing here relies on it.
    for (int i = 0; i < to; ++i)
        map[static_cast<std::size_t>(i)] = static_cast<int>(std::int64_t{i} * from / to);
    return map;
}

FrameScaler make_frame_scaler(FramePlace place) {
    return {place, nearest_map(kScreenWidth, place.w)};
}

// One source row is spread along one device row through the column table; the other device rows
// of the same source row are copies of that one, which is most of the work at a large scale.
void scale_frame(const FrameScaler &scaler, const BITMAP *frame, BITMAP *target) {
    const FramePlace &place = scaler.place;
    const int *source_x = scaler.source_x.data();
    int last_source_row = -1;
    const std::uint16_t *last_row = nullptr;
    for (int r = 0; r < place.h; ++r) {
        const int source_row = static_cast<int>(std::int64_t{r} * kScreenHeight / place.h);
        auto *out = reinterpret_cast<std::uint16_t *>(target->line[place.y + r]) + place.x;
        if (source_row == last_source_row) {
            std::memcpy(out, last_row, static_cast<std::size_t>(place.w) * sizeof *out);
            continue;
        }
        const auto *in = reinterpret_cast<const std::uint16_t *>(frame->line[source_row]);
        for (int c = 0; c < place.w; ++c)
            out[c] = in[source_x[c]];
        last_source_row = source_row;
        last_row = out;
    }
}

void unscale_frame(const FrameScaler &scaler, const BITMAP *target, BITMAP *frame) {
    const FramePlace &place = scaler.place;
    // The first device pixel of each source pixel's block: the smallest c with c * 640 / w == x.
    for (int y = 0; y < kScreenHeight; ++y) {
        const int r =
            static_cast<int>((std::int64_t{y} * place.h + kScreenHeight - 1) / kScreenHeight);
        const auto *in =
            reinterpret_cast<const std::uint16_t *>(target->line[place.y + r]) + place.x;
        auto *out = reinterpret_cast<std::uint16_t *>(frame->line[y]);
        for (int x = 0; x < kScreenWidth; ++x)
            out[x] = in[(std::int64_t{x} * place.w + kScreenWidth - 1) / kScreenWidth];
    }
}

// The frame's one copy to a full screen: our nearest-neighbour scale into the picture's place
// beside the library's stretch_blit doing the same, at 1920x1080 and 3840x2160, into 16-bit
// memory bitmaps the size of the screen (the X driver's screen is one; its conversion to the X
// image and the copy to the server come after either). Items are device pixels written.
#include "platform/platform.h"

#include <allegro.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

struct BitmapDeleter {
    void operator()(BITMAP *b) const { destroy_bitmap(b); }
};
using Bitmap = std::unique_ptr<BITMAP, BitmapDeleter>;

Bitmap noise_frame() {
    Bitmap b(create_bitmap_ex(16, kScreenWidth, kScreenHeight));
    std::mt19937 random(7);
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            reinterpret_cast<uint16_t *>(b->line[y])[x] = static_cast<uint16_t>(random());
    return b;
}

void BM_ScaleFrame(benchmark::State &state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const Bitmap frame = noise_frame();
    const Bitmap screen_bitmap(create_bitmap_ex(16, w, h));
    const FrameScaler scaler = make_frame_scaler(full_screen_place(w, h));
    for (auto _ : state) {
        scale_frame(scaler, frame.get(), screen_bitmap.get());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * scaler.place.w * scaler.place.h);
}
BENCHMARK(BM_ScaleFrame)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);

void BM_LibraryStretchBlit(benchmark::State &state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const Bitmap frame = noise_frame();
    const Bitmap screen_bitmap(create_bitmap_ex(16, w, h));
    const FramePlace place = full_screen_place(w, h);
    for (auto _ : state) {
        stretch_blit(frame.get(), screen_bitmap.get(), 0, 0, kScreenWidth, kScreenHeight, place.x,
                     place.y, place.w, place.h);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * place.w * place.h);
}
BENCHMARK(BM_LibraryStretchBlit)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMicrosecond);

} // namespace

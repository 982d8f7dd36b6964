// Whole-frame filters beside a memcpy of the same 614,400 bytes, the memory floor.
#include "effects/effects.h"

#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>

namespace {

struct BitmapDeleter {
    void operator()(BITMAP *b) const { destroy_bitmap(b); }
};
using Bitmap = std::unique_ptr<BITMAP, BitmapDeleter>;

Bitmap random_bitmap(int w, int h) {
    Bitmap b(create_bitmap_ex(16, w, h));
    std::mt19937 random(1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<uint16_t *>(b->line[y])[x] = static_cast<uint16_t>(random());
    return b;
}

constexpr int frame_w = 640;
constexpr int frame_h = 480;
constexpr std::size_t frame_bytes = std::size_t{frame_w} * frame_h * 2;

void BM_memcpy_frame(benchmark::State &state) {
    Bitmap from = random_bitmap(frame_w, frame_h);
    Bitmap to = random_bitmap(frame_w, frame_h);
    for (auto _ : state) {
        std::memcpy(to->line[0], from->line[0], frame_bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * frame_bytes);
}
BENCHMARK(BM_memcpy_frame);

// Each run fades a fresh copy of a random frame: a frame faded to black would flatter any
// loop that skips zero pixels. The copy is timed apart and left out.
void BM_fade_frame(benchmark::State &state) {
    Bitmap original = random_bitmap(frame_w, frame_h);
    Bitmap frame = random_bitmap(frame_w, frame_h);
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(frame->line[0], original->line[0], frame_bytes);
        state.ResumeTiming();
        fade_frame(frame.get(), 8, 16, 4);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * frame_bytes);
}
BENCHMARK(BM_fade_frame);

void BM_keep_blue(benchmark::State &state) {
    Bitmap frame = random_bitmap(frame_w, frame_h);
    for (auto _ : state) {
        keep_blue(frame.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * frame_bytes);
}
BENCHMARK(BM_keep_blue);

// The embossed-text scene's sizes: a 255x255 destination and height map, a 196x196 light.
void BM_bump_map(benchmark::State &state) {
    Bitmap destination = random_bitmap(255, 255);
    Bitmap height = random_bitmap(255, 255);
    Bitmap light = random_bitmap(196, 196);
    keep_blue(height.get());
    int frame = 0;
    for (auto _ : state) {
        bump_map(destination.get(), height.get(), light.get(), 60 + frame % 120, 100);
        ++frame;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 253 * 253);
}
BENCHMARK(BM_bump_map);

// The show's scroller: about four thousand characters drawn every frame, most of them off
// the screen.
void BM_draw_text_scroller(benchmark::State &state) {
    Bitmap frame = random_bitmap(frame_w, frame_h);
    Bitmap font = random_bitmap(636, 16);
    std::string text;
    while (text.size() < 4000)
        text += "greetings to everybody at the party; see you there! ";
    int offset = 0;
    for (auto _ : state) {
        draw_text(frame.get(), font.get(), 12, 16, text.data(), static_cast<uint32_t>(text.size()),
                  600 - offset, 410);
        offset = (offset + 12) % 24000;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_draw_text_scroller);

} // namespace

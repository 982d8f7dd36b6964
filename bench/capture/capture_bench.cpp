// How fast the show becomes a video: its frames alone (rendered on the nominal clock, nothing
// encoded), and the whole capture through ffmpeg, as multiples of real time. Both play the whole
// show; `--benchmark_filter=Render` leaves the encoding out.
#include "capture/capture.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

DATAFILE *load_build_pack(std::string &error) {
    return load_pack(SHOW_EXECUTABLE, error);
}

void report(benchmark::State &state, std::int64_t frames) {
    const double show_seconds = static_cast<double>(frames) * kCaptureFrameMs / 1000.0;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    // Seconds of show per second of work: the multiple of real time.
    state.counters["x_real_time"] = benchmark::Counter(show_seconds, benchmark::Counter::kIsRate);
}

// Every frame of the show as the capture sees it, with the show's own drawing and nothing else.
void BM_RenderShow(benchmark::State &state) {
    std::int64_t frames = 0;
    for (auto _ : state) {
        std::string error;
        std::unique_ptr<DATAFILE, void (*)(DATAFILE *)> pack(load_build_pack(error),
                                                             unload_datafile);
        if (!pack) {
            state.SkipWithError(error.c_str());
            return;
        }
        BITMAP *screen = create_bitmap_ex(16, 640, 480);
        CaptureClock clock;
        clock.screen = screen;
        clock.on_frame = [](const CapturedFrame &frame) { benchmark::DoNotOptimize(frame); };
        play_scenes(capture_stage(clock), pack.get(), 1, kSceneCount, capture_scene_hook);
        finish_clock(clock);
        frames = clock.frames;
        destroy_bitmap(screen);
    }
    report(state, frames);
}
BENCHMARK(BM_RenderShow)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// One frame for the encoder, beside the library's own conversion of a frame to 24 bits.
BITMAP *test_frame() {
    BITMAP *frame = create_bitmap_ex(16, 640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            reinterpret_cast<std::uint16_t *>(frame->line[y])[x] =
                static_cast<std::uint16_t>(x * 97 + y * 1031);
    return frame;
}

void BM_FrameToYuv420(benchmark::State &state) {
    BITMAP *frame = test_frame();
    std::vector<std::uint8_t> yuv;
    for (auto _ : state) {
        picture_yuv420(frame, yuv);
        benchmark::DoNotOptimize(yuv.data());
    }
    state.SetItemsProcessed(state.iterations());
    destroy_bitmap(frame);
}
BENCHMARK(BM_FrameToYuv420);

// A frame for the 1080p video: scaled into its 1920x1080 frame and converted in one pass.
void BM_FrameToYuv420At1080p(benchmark::State &state) {
    BITMAP *frame = test_frame();
    const FrameMaps maps = frame_maps(kSize1080p, 640, 480);
    std::vector<std::uint8_t> yuv;
    for (auto _ : state) {
        frame_yuv420(frame, maps, yuv);
        benchmark::DoNotOptimize(yuv.data());
    }
    state.SetItemsProcessed(state.iterations());
    destroy_bitmap(frame);
}
BENCHMARK(BM_FrameToYuv420At1080p);

void BM_LibraryBlit16To24(benchmark::State &state) {
    BITMAP *frame = test_frame();
    BITMAP *wide = create_bitmap_ex(24, 640, 480);
    for (auto _ : state) {
        blit(frame, wide, 0, 0, 0, 0, 640, 480);
        benchmark::DoNotOptimize(wide->line[0]);
    }
    state.SetItemsProcessed(state.iterations());
    destroy_bitmap(wide);
    destroy_bitmap(frame);
}
BENCHMARK(BM_LibraryBlit16To24);

// show-capture's whole work: frames, music, ffmpeg's H.264 and AAC, the MP4 on disk; at 640x480
// and at 1920x1080 (the release's video).
void BM_CaptureShow(benchmark::State &state) {
    const std::string out = std::string(P_tmpdir) + "/capture_bench.mp4";
    CaptureOptions options;
    options.video_path = out;
    if (state.range(0) == 1080) options.size = kSize1080p;
    for (auto _ : state) {
        if (run_capture(options, load_build_pack) != 0) {
            state.SkipWithError("the capture failed");
            return;
        }
    }
    std::int64_t show_ms = 0;
    for (int scene = 1; scene <= kSceneCount; ++scene)
        show_ms += nominal_scene_ms(scene);
    report(state, (show_ms + kCaptureFrameMs - 1) / kCaptureFrameMs + 1);
    std::FILE *f = std::fopen(out.c_str(), "rb");
    if (f) {
        std::fseek(f, 0, SEEK_END);
        state.counters["MB"] = static_cast<double>(std::ftell(f)) / 1e6;
        std::fclose(f);
    }
    std::remove(out.c_str());
}
BENCHMARK(BM_CaptureShow)
    ->Arg(480)
    ->Arg(1080)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 2;
    set_color_depth(16);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

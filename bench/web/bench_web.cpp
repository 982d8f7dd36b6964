// The whole show rendered in WebAssembly on the capture's nominal clock, nothing waited for and
// nothing encoded: seconds of show per second of work, beside capture_bench's BM_RenderShow.
//   node --no-experimental-fetch invitation_bench.js [RUNS]   (node 18 and later fetch files as
//   URLs otherwise)
#include "capture/capture.h"

#include <emscripten.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    std::string error;
    DATAFILE *pack = install_allegro(SYSTEM_NONE, &errno, std::atexit) == 0
                         ? load_pack(WEB_EXECUTABLE_NAME, error)
                         : nullptr;
    if (!pack) {
        std::fprintf(stderr, "invitation_bench: the pack does not load: %s\n", error.c_str());
        return 1;
    }
    const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    BITMAP *screen = create_bitmap_ex(16, 640, 480);
    for (int run = 0; run < runs; ++run) {
        CaptureClock clock;
        clock.screen = screen;
        const auto start = std::chrono::steady_clock::now();
        play_scenes(capture_stage(clock), pack, 1, kSceneCount, capture_scene_hook);
        finish_clock(clock);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double show = static_cast<double>(clock.now_ms) / 1000.0;
        std::printf("BM_RenderShow/wasm%s  %8.0f ms  %lld frames  x_real_time=%.1f\n",
#ifdef __wasm_simd128__
                    "_simd128",
#else
                    "",
#endif
                    seconds * 1000, static_cast<long long>(clock.frames), show / seconds);
    }
    destroy_bitmap(screen);
    return 0;
}

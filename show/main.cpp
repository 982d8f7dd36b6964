#include "show/show.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// SHOW_TIMELINE=FILE writes the instant each scene starts, in milliseconds of real time, in the
// form show-capture --timeline writes the nominal ones: how a test sees the show keep time. A line
// "music MS" adds the instant the music is heard, which the scenes keep time with: the first
// scene's pictures wait for it.
std::FILE *timeline = nullptr;
const auto started = std::chrono::steady_clock::now();

long long ms_since_start() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 started)
        .count();
}

void note_scene(void *, int scene, const ShowState &) {
    std::fprintf(timeline, "scene %d %lld\n", scene, ms_since_start());
}

} // namespace

int main(int argc, char **argv) {
    // Full screen unless the window is asked for; nothing else is taken from the command line.
    ScreenMode mode = ScreenMode::full_screen;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--window") == 0 || std::strcmp(argv[i], "-w") == 0) {
            mode = ScreenMode::window;
        } else {
            std::fprintf(stderr, "show: unknown option %s (--window, or -w, plays in a window)\n",
                         argv[i]);
            return 2;
        }
    }
    if (int status = show_startup(mode)) return status;
    const char *timeline_path = std::getenv("SHOW_TIMELINE");
    if (timeline_path) timeline = std::fopen(timeline_path, "w");
    const ShowOutcome outcome =
        play_scenes(screen_stage(), show_pack(), 1, kSceneCount, timeline ? note_scene : nullptr);
    if (timeline) {
        const std::int64_t heard = music_heard_ms();
        const auto start_ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(started.time_since_epoch())
                .count();
        if (heard >= 0)
            std::fprintf(timeline, "music %lld\n", static_cast<long long>(heard - start_ms));
        std::fprintf(timeline, "end %lld\n", ms_since_start());
        std::fclose(timeline);
    }
    if (!outcome.finished) return 1;
    show_shutdown(outcome.disc_quads, outcome.disc_sprites);
    return 0;
}

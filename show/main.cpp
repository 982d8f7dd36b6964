#include "show/show.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

// SHOW_TIMELINE=FILE writes the instant each scene starts, in milliseconds of real time, in the
// form show-capture --timeline writes the nominal ones: how a test sees the show keep time.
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

int main() {
    if (int status = show_startup()) return status;
    const char *timeline_path = std::getenv("SHOW_TIMELINE");
    if (timeline_path) timeline = std::fopen(timeline_path, "w");
    const ShowOutcome outcome =
        play_scenes(screen_stage(), show_pack(), 1, kSceneCount, timeline ? note_scene : nullptr);
    if (timeline) {
        std::fprintf(timeline, "end %lld\n", ms_since_start());
        std::fclose(timeline);
    }
    if (!outcome.finished) return 1;
    show_shutdown(outcome.disc_quads, outcome.disc_sprites);
    return 0;
}

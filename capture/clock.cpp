#include "capture/capture.h"

namespace {

CaptureClock &self(void *user) {
    return *static_cast<CaptureClock *>(user);
}

bool recording(const CaptureClock &clock) {
    return clock.scene >= clock.first_scene;
}

// Every instant before `end_ms` not yet passed becomes a frame of what the screen holds now:
// nothing can reach the screen before `end_ms` any more.
void pass_instants(CaptureClock &clock, std::int64_t end_ms) {
    for (; clock.next_index * kCaptureFrameMs < end_ms; ++clock.next_index) {
        if (!recording(clock) || clock.stop) continue;
        if (clock.first_index < 0) clock.first_index = clock.next_index;
        const CapturedFrame frame{clock.next_index, clock.picture_scene, clock.changed,
                                  clock.screen};
        clock.changed = false;
        clock.frames += 1;
        if (clock.on_frame) clock.on_frame(frame);
    }
}

} // namespace

Stage capture_stage(CaptureClock &clock) {
    Stage stage;
    stage.screen = clock.screen;
    stage.user = &clock;
    stage.wait_frame = [](void *user, int limit) {
        CaptureClock &clock = self(user);
        const std::int64_t end = clock.now_ms + limit + 1;
        pass_instants(clock, end);
        clock.now_ms = end;
    };
    // Time spent preparing a scene is no time at all on the nominal clock.
    stage.restart_frame_clock = [](void *) {};
    stage.escape_pressed = [](void *user) { return self(user).stop; };
    stage.presented = [](void *user, BITMAP *) {
        CaptureClock &clock = self(user);
        clock.changed = true;
        clock.picture_scene = clock.scene;
    };
    stage.start_music = [](void *user) {
        CaptureClock &clock = self(user);
        if (clock.music_ms < 0) clock.music_ms = clock.now_ms;
    };
    return stage;
}

void begin_scene(CaptureClock &clock, int scene) {
    clock.scene = scene;
    if (clock.on_scene) clock.on_scene(scene);
}

void capture_scene_hook(void *user, int scene, const ShowState &) {
    begin_scene(self(user), scene);
}

void finish_clock(CaptureClock &clock) {
    // The last picture reached the screen at now_ms; the first instant at or after it shows it.
    const std::int64_t shown_at =
        (clock.now_ms + kCaptureFrameMs - 1) / kCaptureFrameMs * kCaptureFrameMs;
    pass_instants(clock, shown_at + 1);
}

std::int64_t nominal_scene_ms(int scene) {
    // Frames times frame period, from the scene table: a wrong entry only misleads the estimate.
    static constexpr std::int64_t kMs[kSceneCount] = {
        200 * 50,  217 * 50,  330 * 50, 23 * 50,  500 * 50, 850 * 50, 500 * 20,
        1800 * 20, 1040 * 50, 499 * 20, 220 * 50, 350 * 50, 195 * 50, 200 * 50,
    };
    return scene >= 1 && scene <= kSceneCount ? kMs[scene - 1] : 0;
}

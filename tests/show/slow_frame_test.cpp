// A frame made slow on purpose: the show gets longer by exactly the time the frame overran its
// period, and never shorter. The stage's clock stands in for the monotonic clock and the sleep, but
// each deadline is the one the show's own frame grid sets, so a wait that tried to catch up
// (keeping the overrun for the next frame, say) would show here as a shorter show.
#include "show/scenes.h"
#include "tests/show/headless.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct SlowClock {
    std::int64_t now_ms = 0;
    FrameGrid grid;
    int waits = 0;
    int slow_wait = -1; // which wait (0 = the first) follows the slow frame
    int work_ms = 0;    // how long that frame took before its wait
};

Stage slow_stage(BITMAP *screen, SlowClock &clock) {
    Stage stage;
    stage.screen = screen;
    stage.user = &clock;
    stage.wait_frame = [](void *user, int limit) {
        SlowClock &c = *static_cast<SlowClock *>(user);
        c.now_ms += c.waits++ == c.slow_wait ? c.work_ms : 0;
        const std::int64_t deadline = frame_deadline(c.grid, limit, c.now_ms);
        EXPECT_GE(deadline - c.grid.release, limit + 1) << "no frame is shorter than its period";
        if (c.now_ms < deadline) c.now_ms = deadline; // sleeps to the deadline
        frame_released(c.grid, deadline, c.now_ms);
    };
    stage.restart_frame_clock = [](void *user) {
        SlowClock &c = *static_cast<SlowClock *>(user);
        restart_frame_clock(c.grid, c.now_ms);
    };
    stage.escape_pressed = [](void *) { return false; };
    return stage;
}

struct SlowCase {
    int scene;
    int slow_wait;
    int work_ms;
    std::int64_t longer_by_ms;
};

class SlowFrame : public testing::TestWithParam<SlowCase> {
  protected:
    static void SetUpTestSuite() { pack = new Pack(load_show_pack()); }
    static void TearDownTestSuite() { delete pack, pack = nullptr; }
    static Pack *pack;
};
Pack *SlowFrame::pack = nullptr;

std::int64_t scene_length_ms(int scene, int slow_wait, int work_ms, DATAFILE *pack) {
    BITMAP *screen = create_bitmap_ex(16, 640, 480);
    SlowClock clock;
    clock.slow_wait = slow_wait;
    clock.work_ms = work_ms;
    const ShowOutcome outcome = play_scenes(slow_stage(screen, clock), pack, scene, scene);
    destroy_bitmap(screen);
    EXPECT_TRUE(outcome.finished);
    return clock.now_ms;
}

TEST_P(SlowFrame, LengthensTheSceneByItsOverrunOnly) {
    const SlowCase c = GetParam();
    const std::int64_t nominal = scene_length_ms(c.scene, -1, 0, pack->get());
    const std::int64_t slowed = scene_length_ms(c.scene, c.slow_wait, c.work_ms, pack->get());
    EXPECT_EQ(slowed - nominal, c.longer_by_ms) << "nominal " << nominal << " ms";
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, SlowFrame,
    testing::Values(SlowCase{1, 50, 80, 30},     // 80 ms in a 50 ms scene, wait before the copy
                    SlowCase{6, 50, 80, 30},     // the same where the wait follows the copy
                    SlowCase{1, 0, 80, 30},      // the first frame, right after the clock reset
                    SlowCase{1, 199, 80, 30},    // the last frame of the scene
                    SlowCase{1, 50, 40, 0},      // inside its period: no change at all
                    SlowCase{1, 50, 50, 0},      // exactly one period still fits
                    SlowCase{7, 100, 80, 60},    // 80 ms in a 20 ms scene
                    SlowCase{1, 50, 1000, 950}), // a long stall is not made up afterwards
    [](const testing::TestParamInfo<SlowCase> &info) {
        const SlowCase &c = info.param;
        return "scene" + std::to_string(c.scene) + "_frame" + std::to_string(c.slow_wait) + "_" +
               std::to_string(c.work_ms) + "ms";
    });

} // namespace

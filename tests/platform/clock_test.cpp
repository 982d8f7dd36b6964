// The frame grid: each frame lasts its period or its own work, whichever is longer, and lateness
// in waking up is carried into the next deadline instead of lengthening the show.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Frame {
    int work_ms;   // the frame's own work after its wait returned
    int oversleep; // how late the wait woke after its deadline
};

// Plays frames of limit 49 through the grid on a simulated clock; returns when each was let go.
std::vector<std::int64_t> play(const std::vector<Frame> &frames, int limit = 49) {
    FrameGrid grid;
    std::int64_t now = 1000;
    restart_frame_clock(grid, now);
    std::vector<std::int64_t> woke;
    for (const Frame &f : frames) {
        now += f.work_ms;
        const std::int64_t deadline = frame_deadline(grid, limit, now);
        if (now < deadline) now = deadline + f.oversleep;
        frame_released(grid, deadline, now);
        woke.push_back(now - 1000);
    }
    return woke;
}

TEST(FrameGrid, FramesOfLightWorkLastTheirPeriod) {
    EXPECT_EQ(play({{1, 0}, {1, 0}, {1, 0}}), (std::vector<std::int64_t>{50, 100, 150}));
    EXPECT_EQ(play({{1, 0}, {1, 0}}, 19), (std::vector<std::int64_t>{20, 40}));
}

TEST(FrameGrid, LatenessInWakingIsCarriedNotAdded) {
    // Every wait wakes 7 ms late; the frames still keep the nominal grid.
    EXPECT_EQ(play({{1, 7}, {1, 7}, {1, 7}, {1, 0}}),
              (std::vector<std::int64_t>{57, 107, 157, 200}));
    // Lateness longer than the rest of the next frame's period: that frame goes at once, and the
    // one after it is back on the grid.
    EXPECT_EQ(play({{1, 60}, {1, 0}, {1, 0}}), (std::vector<std::int64_t>{110, 111, 150}));
}

TEST(FrameGrid, SlowFrameLengthensTheShowByItsOverrunOnly) {
    // An 80 ms frame in a 50 ms scene: the next frame follows at once and the show is 30 ms longer
    // from then on; nothing is made up.
    EXPECT_EQ(play({{1, 0}, {80, 0}, {1, 0}, {1, 0}}),
              (std::vector<std::int64_t>{50, 130, 180, 230}));
    // A slow frame after a late wake is lengthened by its own overrun, not by the lateness too.
    EXPECT_EQ(play({{1, 5}, {80, 0}, {1, 0}}), (std::vector<std::int64_t>{55, 135, 180}));
}

TEST(FrameGrid, NoFrameIsShorterThanItsPeriodWithoutLateness) {
    const std::vector<std::int64_t> woke = play({{49, 0}, {50, 0}, {51, 0}, {10, 0}});
    EXPECT_EQ(woke, (std::vector<std::int64_t>{50, 100, 151, 201}));
}

} // namespace

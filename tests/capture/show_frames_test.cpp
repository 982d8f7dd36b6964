// The real scenes on the nominal clock, with the build's pack.
#include "capture/capture.h"
#include "geometry/pixels.h"
#include "tests/support/show_pack.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Capture {
    std::vector<CapturedFrame> frames; // picture pointers are not kept valid
    std::vector<std::uint64_t> digests;
    CaptureClock clock;
};

void capture(Capture &c, int first, int last) {
    Pack pack = load_show_pack();
    BITMAP *screen = create_bitmap_ex(16, 640, 480);
    clear_to_color(screen, 0);
    c.clock.screen = screen;
    c.clock.first_scene = first;
    c.clock.on_frame = [&c](const CapturedFrame &frame) {
        c.frames.push_back(frame);
        c.digests.push_back(frame_digest(frame.picture));
    };
    const ShowOutcome outcome =
        play_scenes(capture_stage(c.clock), pack.get(), 1, last, capture_scene_hook);
    EXPECT_TRUE(outcome.finished);
    finish_clock(c.clock);
    destroy_bitmap(screen);
}

TEST(ShowFrames, TheFirstSceneFromTheOpeningFrameOn) {
    Capture c;
    capture(c, 1, 1);
    // 200 frames of 50 ms after the opening frame, and the instant that shows the last one.
    ASSERT_EQ(c.frames.size(), 501u);
    EXPECT_EQ(c.clock.music_ms, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(c.frames[static_cast<size_t>(i)].scene, 0) << "the opening frame at " << i;
    EXPECT_EQ(c.frames[3].scene, 1);
    EXPECT_NE(c.digests[2], c.digests[3]);
    // Each of the 200 pictures of 50 ms shows on two or three frames of 20 ms.
    int pictures = 0;
    for (const CapturedFrame &frame : c.frames)
        pictures += frame.scene == 1 && frame.changed;
    EXPECT_EQ(pictures, 200);
}

TEST(ShowFrames, ARangeShowsTheWholeShowsFrames) {
    Capture whole, range;
    capture(whole, 1, 3);
    capture(range, 3, 3);
    ASSERT_FALSE(range.frames.empty());
    const std::int64_t offset = range.frames.front().index;
    // Scenes 1 and 2 end at 20.85 s; the first instant after is 20.86 s.
    EXPECT_EQ(offset, 1043);
    ASSERT_EQ(whole.frames.size(), static_cast<size_t>(offset) + range.frames.size());
    for (size_t i = 0; i < range.frames.size(); ++i)
        ASSERT_EQ(range.digests[i], whole.digests[static_cast<size_t>(offset) + i]) << i;
    EXPECT_EQ(range.clock.music_ms, 0);
}

} // namespace

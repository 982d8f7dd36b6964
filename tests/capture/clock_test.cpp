// The nominal clock on a scripted stage: which picture each 20 ms instant shows.
#include "capture/capture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One captured instant as the tests record it: its index in 20 ms steps, the scene its picture was
// presented in, whether a new picture was presented since the previous instant, and the colour at
// (3, 2).
struct Seen {
    std::int64_t index;
    int scene;
    bool changed;
    int colour;
    bool operator==(const Seen &) const = default;
};

void PrintTo(const Seen &s, std::ostream *os) {
    *os << "{" << s.index << ", scene " << s.scene << (s.changed ? ", new" : ", same")
        << ", colour " << s.colour << "}";
}

// A stage driven the way the scenes drive theirs: fill the screen, present, wait.
class ClockTest : public testing::Test {
  protected:
    // The screen is an 8 by 4 bitmap cleared to 0; present fills it with one colour, so the pixel
    // at (3, 2) read in on_frame tells which picture an instant shows.
    ClockTest() : screen(create_bitmap_ex(16, 8, 4)) {
        clear_to_color(screen, 0);
        clock.screen = screen;
        clock.on_frame = [this](const CapturedFrame &f) {
            seen.push_back({f.index, f.scene, f.changed, getpixel(f.picture, 3, 2)});
        };
        stage = capture_stage(clock);
    }
    ~ClockTest() override { destroy_bitmap(screen); }

    void present(int colour) {
        clear_to_color(screen, colour);
        stage.presented(stage.user, screen);
    }
    void wait(int limit) { stage.wait_frame(stage.user, limit); }

    BITMAP *screen;
    CaptureClock clock;
    Stage stage;
    std::vector<Seen> seen;
};

// Pictures at 0, 50 and 100 ms: instants 0, 20 and 40 show the first, 60 and 80 the second, and
// finish_clock adds the instant at 100 for the third. The first three carry scene 0 although scene
// 1 began before the wait, because the scene recorded is the one the picture was presented in.
TEST_F(ClockTest, EachInstantShowsTheLastPictureBeforeIt) {
    present(1); // the opening frame, before any scene
    begin_scene(clock, 1);
    wait(49);
    present(2);
    wait(49);
    present(3);
    finish_clock(clock);
    EXPECT_EQ(seen, (std::vector<Seen>{{0, 0, true, 1},
                                       {1, 0, false, 1},
                                       {2, 0, false, 1},
                                       {3, 1, true, 2},
                                       {4, 1, false, 2},
                                       {5, 1, true, 3}}));
    EXPECT_EQ(clock.now_ms, 100);
    EXPECT_EQ(clock.frames, 6);
}

TEST_F(ClockTest, FastFramesGiveOneFrameEach) {
    begin_scene(clock, 7);
    for (int colour = 1; colour <= 3; ++colour) {
        present(colour);
        wait(19);
    }
    ASSERT_EQ(seen.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(seen[static_cast<size_t>(i)], (Seen{i, 7, true, i + 1}));
}

TEST_F(ClockTest, OfTwoPicturesAtOneInstantTheLaterIsSeen) {
    begin_scene(clock, 2);
    present(4);
    present(5); // no wait between: the same nominal instant
    wait(49);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), (Seen{0, 2, true, 5}));
}

// music_ms holds the nominal time the music first started, 50 ms after one wait; the restart and
// the second start_music leave now_ms at the 100 ms the two waits account for.
TEST_F(ClockTest, PreparingAndRestartingTheClockTakeNoNominalTime) {
    begin_scene(clock, 1);
    wait(49);
    stage.restart_frame_clock(stage.user);
    stage.start_music(stage.user);
    stage.start_music(stage.user); // the music starts once
    wait(49);
    EXPECT_EQ(clock.music_ms, 50);
    EXPECT_EQ(clock.now_ms, 100);
}

// Three waits end scene 1 at 150 ms; the next instant, 160 ms, is index 8, so the range starts
// there and first_index records it.
TEST_F(ClockTest, ARangeStartsAtTheFirstInstantOfItsFirstScene) {
    clock.first_scene = 2;
    begin_scene(clock, 1);
    present(1);
    wait(49);
    wait(49);
    wait(49); // scene 1 ends at 150 ms, between two instants
    EXPECT_TRUE(seen.empty());
    begin_scene(clock, 2);
    wait(49);
    present(2);
    // Instant 160 still shows scene 1's picture: the screen held it when scene 2 began.
    EXPECT_EQ(seen, (std::vector<Seen>{{8, 1, true, 1}, {9, 1, false, 1}}));
    EXPECT_EQ(clock.first_index, 8);
}

TEST_F(ClockTest, TheLastPictureIsShownAtTheFirstInstantAfterIt) {
    begin_scene(clock, 1);
    for (int i = 0; i < 3; ++i) {
        wait(49);
        present(i + 1);
    }
    finish_clock(clock); // the last picture at 150 ms
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), (Seen{8, 1, true, 3}));
    EXPECT_EQ(seen.size(), 9u);
}

// The three are instants 0, 20 and 40 of the first wait; once stop is set, neither the wait nor
// finish_clock adds an instant.
TEST_F(ClockTest, StoppingActsAsEscapeAndEndsTheFrames) {
    begin_scene(clock, 1);
    wait(49);
    EXPECT_FALSE(stage.escape_pressed(stage.user));
    clock.stop = true;
    EXPECT_TRUE(stage.escape_pressed(stage.user));
    wait(49);
    finish_clock(clock);
    EXPECT_EQ(seen.size(), 3u);
}

} // namespace

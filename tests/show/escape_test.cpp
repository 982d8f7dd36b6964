// Escape after any copy to the screen ends the show at once, with nothing printed.
#include "headless.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct EscapeRun {
    ShowOutcome outcome;
    std::string printed;
};

EscapeRun play_until_escape(HeadlessStage &headless, DATAFILE *pack, int first, int last) {
    testing::internal::CaptureStdout();
    const ShowOutcome outcome = play_scenes(headless.stage(), pack, first, last, mark_scene);
    return {outcome, testing::internal::GetCapturedStdout()};
}

// A fresh pack for each scene: the set-up splits the pack's name picture in place, and a second
// split of the same picture would leave the name's left part without a dot.
class EscapeAtFirstFrame : public testing::TestWithParam<int> {
  protected:
    Pack pack = load_show_pack();
};

// Each scene is started from a fresh state: the opening frame is copy 1, the scene's first
// frame copy 2.
TEST_P(EscapeAtFirstFrame, EndsTheShowUnfinishedAndSilent) {
    const int scene = GetParam();
    HeadlessStage headless;
    headless.escape_from_copy = 2;
    const EscapeRun run = play_until_escape(headless, pack.get(), scene, kSceneCount);
    EXPECT_FALSE(run.outcome.finished);
    EXPECT_EQ(run.printed, "");
    EXPECT_EQ(headless.copies, 2);
    EXPECT_EQ(headless.scene, scene) << "no later scene started";
    const std::string &events = headless.events[scene];
    EXPECT_EQ(events.back(), kPresented) << events << ": nothing after the copy";
    EXPECT_LE(std::count(events.begin(), events.end(), kWaitSlow) +
                  std::count(events.begin(), events.end(), kWaitFast),
              1)
        << events;
}

INSTANTIATE_TEST_SUITE_P(Scenes, EscapeAtFirstFrame, testing::Range(1, kSceneCount + 1));

TEST(Escape, AtTheOpeningFrameEndsBeforeTheFirstScene) {
    Pack pack = load_show_pack();
    HeadlessStage headless;
    headless.escape_from_copy = 1;
    testing::internal::CaptureStdout();
    const ShowOutcome outcome = play_show(headless.stage(), pack.get());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(outcome.finished);
    EXPECT_EQ(headless.copies, 1);
    EXPECT_EQ(headless.clock_ms, 0) << "no wait";
}

// The zoom copies each picture twice and tests Escape after both copies.
TEST(Escape, AfterTheZoomsSecondCopyOfAFrame) {
    Pack pack = load_show_pack();
    HeadlessStage headless;
    headless.escape_from_copy = 3;
    const EscapeRun run = play_until_escape(headless, pack.get(), 2, 2);
    EXPECT_FALSE(run.outcome.finished);
    EXPECT_EQ(headless.events[2], "PwP");
}

} // namespace

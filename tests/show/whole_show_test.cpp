// The whole show, headless: what reaches the screen scene by scene, the pacing, the state the
// scenes hand on, and that two runs give the same frames.
#include "effects/effects.h"
#include "headless.h"
#include "show/texts.h"
#include "tests/support/bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>

namespace {

// The panel scene's text page as frame `frame_no` should draw it: the text's first line at
// row 255 - frame_no, reduced to its blue channel.
bool text_page_drawn_at(const ShowState &show, int top) {
    BITMAP *expected = create_bitmap_ex(16, 255, 255);
    clear_to_color(expected, 0);
    draw_text(expected, show.pictures[kPackLit], 12, 16, block_text, 1000, 10, top);
    keep_blue(expected);
    const bool same = same_pixels(show.text_page, expected);
    destroy_bitmap(expected);
    return same;
}

// What the test watches in the scene-by-scene run.
struct Observed {
    std::array<std::int32_t, kSceneCount + 1> scroll_offset_at_start{};
    std::array<std::int32_t, kSceneCount + 1> scroll_offset_at_first_copy{};
    std::int32_t scroll_offset_at_end = 0;
    std::array<bool, kSceneCount + 1> frame_black_at_start{};
    std::vector<MeshSprite> star_field_after_build;
    std::size_t stars_after_build = 0;
    std::optional<bool> page_at_254_on_frame_1, page_at_215_on_frame_40, page_at_216_on_frame_40;
};

struct ShowRun {
    Pack pack = load_show_pack();
    HeadlessStage headless;
    ShowOutcome outcome{};
    std::string printed;
};

class WholeShow : public testing::Test {
  protected:
    // One run scene by scene with the checks attached, one plain run of play_show.
    static void SetUpTestSuite() {
        scenes = std::make_unique<ShowRun>();
        observed = std::make_unique<Observed>();
        watch(*scenes, *observed);
        testing::internal::CaptureStdout();
        scenes->outcome =
            play_scenes(scenes->headless.stage(), scenes->pack.get(), 1, kSceneCount, mark_scene);
        scenes->printed = testing::internal::GetCapturedStdout();

        plain = std::make_unique<ShowRun>();
        testing::internal::CaptureStdout();
        plain->outcome = play_show(plain->headless.stage(), plain->pack.get());
        plain->printed = testing::internal::GetCapturedStdout();
    }
    static void TearDownTestSuite() {
        scenes.reset();
        plain.reset();
        observed.reset();
    }

    static void watch(ShowRun &run, Observed &seen) {
        run.headless.on_scene = [&seen](int scene, const ShowState &show) {
            seen.scroll_offset_at_start[scene] = show.scroll_offset;
            seen.frame_black_at_start[scene] = pixels_not(show.frame_buffer, 0) == 0;
            if (scene == 5) {
                seen.star_field_after_build = show.star_field.sprites;
                seen.stars_after_build = show.stars.sprites.size();
            }
        };
        run.headless.on_copy = [&seen](HeadlessStage &h) {
            if (!h.state) return;
            seen.scroll_offset_at_end = h.state->scroll_offset;
            const auto frame =
                std::count(h.events[h.scene].begin(), h.events[h.scene].end(), kPresented);
            if (frame == 1) seen.scroll_offset_at_first_copy[h.scene] = h.state->scroll_offset;
            if (h.scene != 9) return;
            if (frame == 1) seen.page_at_254_on_frame_1 = text_page_drawn_at(*h.state, 254);
            if (frame == 40) {
                seen.page_at_215_on_frame_40 = text_page_drawn_at(*h.state, 215);
                seen.page_at_216_on_frame_40 = text_page_drawn_at(*h.state, 216);
            }
        };
    }

    static std::unique_ptr<ShowRun> scenes, plain;
    static std::unique_ptr<Observed> observed;
};
std::unique_ptr<ShowRun> WholeShow::scenes, WholeShow::plain;
std::unique_ptr<Observed> WholeShow::observed;

std::string repeat(const std::string &frame, int count) {
    std::string all;
    for (int i = 0; i < count; ++i)
        all += frame;
    return all;
}

// P: a copy to the screen, w / f: a wait with limit 49 / 19, R: the clock set to 0,
// M: the music started.
TEST_F(WholeShow, EachSceneCopiesAndWaitsInItsOwnOrder) {
    struct Expected {
        int scene;
        std::string before, frame;
        int frames;
    };
    const Expected table[] = {
        {0, "", "P", 1},      // the opening frame: no wait
        {1, "RM", "wP", 200}, // logo still
        {2, "", "PwP", 217},  // zoom in: each picture copied before and after the wait
        {3, "", "wP", 330},   // light balls growing
        {4, "R", "Pw", 23},   // tunnel build: one frame every eighth of 180 steps
        {5, "R", "Pw", 500},  // star flight
        {6, "", "Pw", 850},   // dot clouds
        {7, "", "fP", 500},   // fountain approach
        {8, "", "fP", 1800},  // fountain in motion
        {9, "", "wP", 1040},  // bump-lit text panel
        {10, "", "fP", 499},  // fountain receding
        {11, "", "wP", 220},  // star fly-through
        {12, "", "wP", 350},  // light balls shrinking
        {13, "", "wP", 195},  // zoom out
        {14, "", "wP", 200},  // logo still
    };
    for (const Expected &e : table) {
        const std::string expected = e.before + repeat(e.frame, e.frames);
        const std::string &events = scenes->headless.events[e.scene];
        EXPECT_EQ(events.size(), expected.size()) << "scene " << e.scene;
        EXPECT_TRUE(events == expected)
            << "scene " << e.scene << " starts " << events.substr(0, 12) << "...";
    }
}

// 4125 frames of 50 ms and 2799 of 20 ms.
TEST_F(WholeShow, LastsNominally262_23Seconds) {
    EXPECT_EQ(scenes->headless.clock_ms, 262230);
    EXPECT_EQ(plain->headless.clock_ms, 262230);
}

TEST_F(WholeShow, TwoRunsPresentTheSameFrames) {
    EXPECT_EQ(scenes->headless.digests.size(), 1u + 6924u + 217u);
    EXPECT_TRUE(scenes->headless.digests == plain->headless.digests);
}

TEST_F(WholeShow, EndsFinishedWithTheDiscsTwoQuadsAndNoSprite) {
    for (const ShowRun *run : {scenes.get(), plain.get()}) {
        EXPECT_TRUE(run->outcome.finished);
        EXPECT_EQ(run->outcome.disc_quads, 2);
        EXPECT_EQ(run->outcome.disc_sprites, 0);
        EXPECT_EQ(run->printed, "");
    }
}

// The scroller moves once per frame, except at 50 frames per second, where it moves on even
// frames only (0, 2, ... in scenes 7 and 8; 2, 4, ... in scene 10, which counts from 1).
TEST_F(WholeShow, ScrollerStepsScenebyScene) {
    const int steps[kSceneCount + 1] = {0,   200,  217, 330, 23,  500, 850, 250,
                                        900, 1040, 249, 220, 350, 195, 200};
    std::int32_t offset = 0;
    for (int scene = 1; scene <= kSceneCount; ++scene) {
        EXPECT_EQ(observed->scroll_offset_at_start[scene], offset) << "scene " << scene;
        const int first_frame_step = scene == 10 ? 0 : 12;
        EXPECT_EQ(observed->scroll_offset_at_first_copy[scene], offset + first_frame_step)
            << "scene " << scene;
        offset += 12 * steps[scene];
    }
    EXPECT_EQ(observed->scroll_offset_at_end, offset);
}

// The fountain and the panel scenes clear the frame after each copy; the others leave their
// last picture for the next scene.
TEST_F(WholeShow, FountainAndPanelScenesLeaveABlackFrame) {
    for (int scene : {8, 9, 10, 11})
        EXPECT_TRUE(observed->frame_black_at_start[scene]) << "scene " << scene;
    for (int scene : {2, 3, 7, 14})
        EXPECT_FALSE(observed->frame_black_at_start[scene]) << "scene " << scene;
}

// Nothing draws from the generator before the tunnel build: its stars are the generator's
// first values, three per star (x, y, depth), and the field holds them twice, 15000 apart.
TEST_F(WholeShow, TunnelBuildStarsComeFromTheGeneratorsFirstValues) {
    const std::vector<MeshSprite> &field = observed->star_field_after_build;
    ASSERT_EQ(field.size(), 300u);
    EXPECT_EQ(observed->stars_after_build, 300u);
    const MeshPoint first{
        .x = 262236772 % 1500 - 750, .y = 208042609 % 1500 - 750, .z = 800207362 % 15000};
    const MeshPoint second{
        .x = 428428949 % 1500 - 750, .y = 47718728 % 1500 - 750, .z = 1793958355 % 15000};
    EXPECT_EQ(field[0].point, first);
    EXPECT_EQ(field[1].point, second);
    MeshPoint deeper = first;
    deeper.z += 15000;
    EXPECT_EQ(field[150].point, deeper);
    EXPECT_EQ(field[0].mode, SpriteMode::scaled);
    EXPECT_EQ(field[0].picture, pack_picture(scenes->pack, kPackStar));
}

// The page rises one row a frame from row 254 on the first frame; it starts with a line feed,
// so the first frame shows nothing yet, and frame 40 tells row 215 from 216.
TEST_F(WholeShow, PanelPageStartsAtRow254AndRisesARowPerFrame) {
    ASSERT_TRUE(observed->page_at_254_on_frame_1.has_value());
    EXPECT_TRUE(*observed->page_at_254_on_frame_1);
    ASSERT_TRUE(observed->page_at_215_on_frame_40.has_value());
    EXPECT_TRUE(*observed->page_at_215_on_frame_40);
    EXPECT_FALSE(*observed->page_at_216_on_frame_40);
}

} // namespace

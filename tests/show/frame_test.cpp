// The show's state after set-up, the opening frame, the scroller and the generator.
#include "headless.h"
#include "show/texts.h"
#include "tests/support/bitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

namespace {

// The font's characters in glyph order; any other byte has no glyph.
constexpr std::string_view kGlyphOrder = "abcdefghijklmnopqrstuvwxyz0123456789().;,':!?+-*/=|$_";

bool has_glyph(char c) {
    return c != '\0' && kGlyphOrder.find(c) != std::string_view::npos;
}

// The 12x16 cell at (x, y) shows character c of the font over `background`: the glyph's own
// pixels where the font is not mask-coloured, the background elsewhere (all of it for a
// character without a glyph).
void expect_cell(BITMAP *target, BITMAP *lit, char c, int x, int y, std::uint16_t background) {
    SCOPED_TRACE(testing::Message() << "cell of '" << c << "' at (" << x << ", " << y << ")");
    const std::size_t glyph = kGlyphOrder.find(c);
    int glyph_pixels = 0;
    int wrong = 0;
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 12; ++column) {
            std::uint16_t expected = background;
            if (has_glyph(c)) {
                const std::uint16_t font = pixel(lit, static_cast<int>(glyph) * 12 + column, row);
                if (font != 0xF81F) expected = font, glyph_pixels += 1;
            }
            wrong += pixel(target, x + column, y + row) != expected;
        }
    EXPECT_EQ(wrong, 0);
    if (has_glyph(c)) {
        EXPECT_GT(glyph_pixels, 0) << "the font's glyph is empty: nothing to check";
    }
}

Stage silent_stage() {
    Stage stage;
    stage.escape_pressed = [](void *) { return false; };
    return stage;
}

class ShowSetUp : public testing::Test {
  protected:
    void SetUp() override {
        pack = load_show_pack();
        original_dvarn = create_bitmap_ex(16, 50, 10);
        blit(pack_picture(pack, kPackDvarn), original_dvarn, 0, 0, 0, 0, 50, 10);
    }
    void TearDown() override { destroy_bitmap(original_dvarn); }

    Pack pack;
    BITMAP *original_dvarn = nullptr;
};

// The name's left part (columns 0 to 26) goes to name_left, its right part (28 to 49) stays in
// the pack's dvarn; a dot is a pixel of value 0.
TEST_F(ShowSetUp, SplitsTheNameBetweenNameLeftAndDvarn) {
    ShowState show(silent_stage(), pack.get());
    int left_dots = 0, right_dots = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 50; ++x) {
            const std::uint16_t original = pixel(original_dvarn, x, y);
            left_dots += x <= 26 && original == 0;
            right_dots += x >= 28 && original == 0;
            if (x <= 26)
                EXPECT_EQ(pixel(show.name_left, x, y), original) << x << "," << y;
            else
                EXPECT_NE(pixel(show.name_left, x, y), 0) << x << "," << y;
            if (x >= 28)
                EXPECT_EQ(pixel(show.pictures[kPackDvarn], x, y), original) << x << "," << y;
            else
                EXPECT_NE(pixel(show.pictures[kPackDvarn], x, y), 0) << x << "," << y;
        }
    EXPECT_GT(left_dots, 0);
    EXPECT_GT(right_dots, 0);
}

// First dot in column order, as a cloud point centred by `offset` and spread ten to a dot.
CloudPoint first_dot(BITMAP *dots, int first_column, float offset) {
    for (int x = first_column; x < dots->w; ++x)
        for (int y = 0; y < dots->h; ++y)
            if (pixel(dots, x, y) == 0) return {(x + offset) * 10, y * 10.0f, 0};
    ADD_FAILURE() << "no dot";
    return {};
}

TEST_F(ShowSetUp, BuildsTheThreeWordsAndTheMorphSteps) {
    BITMAP *year = pack_picture(pack, kPackBitmap);
    ShowState show(silent_stage(), pack.get());
    EXPECT_EQ(show.cloud_left[0], first_dot(original_dvarn, 0, -13));
    EXPECT_EQ(show.cloud_right[0], first_dot(original_dvarn, 28, -40));
    EXPECT_EQ(show.cloud_year[0], first_dot(year, 0, -14));
    // A hundred steps take each word to the next one.
    for (int i = 0; i < kCloudSize; ++i) {
        EXPECT_NEAR(show.cloud_left[i].x + 100 * show.step_left_to_right[i].x,
                    show.cloud_right[i].x, 0.01);
        EXPECT_NEAR(show.cloud_right[i].y + 100 * show.step_right_to_year[i].y,
                    show.cloud_year[i].y, 0.01);
    }
}

// "saving :P" with its zero byte: glyphs in cells 0 to 5 and 7; the space, the capital and the
// zero byte leave cells 6, 8 and 9 black.
TEST_F(ShowSetUp, OpeningFrameShowsTheCaptionOnBlack) {
    HeadlessStage headless;
    const ShowOutcome outcome = play_scenes(headless.stage(), pack.get(), 1, 0);
    EXPECT_TRUE(outcome.finished);
    ASSERT_EQ(headless.events[0], "P") << "one copy and no wait";
    BITMAP *lit = pack_picture(pack, kPackLit);
    const char caption[10] = {'s', 'a', 'v', 'i', 'n', 'g', ' ', ':', 'P', '\0'};
    for (int cell = 0; cell < 10; ++cell)
        expect_cell(headless.screen, lit, caption[cell], 176 + 12 * cell, 224, 0);
    // Nothing else is drawn.
    int lit_pixels_outside = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (x < 176 || x >= 296 || y < 224 || y >= 240)
                lit_pixels_outside += pixel(headless.screen, x, y) != 0;
    EXPECT_EQ(lit_pixels_outside, 0);
}

// The line starts with its left edge at column 600 and moves one cell to the left per step.
TEST_F(ShowSetUp, ScrollerStartsAtColumn600AndReachesColumn0After50Steps) {
    ShowState show(silent_stage(), pack.get());
    std::size_t first = 0;
    while (!has_glyph(scroll_text[first]))
        ++first;
    ASSERT_LT(first, 30u) << "the scroller's first glyph should show on the first step";
    const int first_x = 12 * static_cast<int>(first);

    clear_to_color(show.frame_buffer, 0);
    draw_scroller(show);
    expect_cell(show.frame_buffer, show.pictures[kPackLit], scroll_text[first], 600 + first_x, 410,
                0);
    EXPECT_EQ(show.scroll_offset, 12);

    for (int step = 1; step < 50; ++step)
        draw_scroller(show);
    clear_to_color(show.frame_buffer, 0);
    draw_scroller(show);
    expect_cell(show.frame_buffer, show.pictures[kPackLit], scroll_text[first], first_x, 410, 0);
    expect_cell(show.frame_buffer, show.pictures[kPackLit], scroll_text[first + 1], first_x + 12,
                410, 0);
    EXPECT_EQ(show.scroll_offset, 51 * 12);
}

// Reference values of the generator from state 1 (state = state * 6364136223846793005 + 1,
// bits 21 to 51), computed outside the show. Each show's state starts the sequence afresh, whatever
// an earlier show drew.
TEST_F(ShowSetUp, EveryShowStateDrawsTheSameRandomSequence) {
    const std::int32_t expected[] = {262236772,  208042609,  800207362,  428428949, 47718728,
                                     1793958355, 1543227091, 1255063701, 1245922717};
    for (int run = 0; run < 2; ++run) {
        ShowState show(silent_stage(), pack.get());
        for (std::int32_t value : expected)
            EXPECT_EQ(show_rand(show), value) << "run " << run;
    }
}

} // namespace

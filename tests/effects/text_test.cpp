/*
 * Checks draw_text, which copies glyph cells from a strip of 12×16 cells onto a 120×80 target,
 * choosing each byte's cell by its place in a fixed order of 53 characters. Pixels of the mask
 * colour 0xF81F are not copied, and a line feed moves down one glyph height and back to the
 * starting column. A byte outside the order advances one cell without drawing, and the count, not
 * a zero byte, ends the text. Each parameterised case lists where glyphs should land;
 * expected_picture paints those onto the background and the test compares every pixel, so stray
 * writes show too.
 */
#include "effects/effects.h"
#include "tests/support/bitmap.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

constexpr int glyph_w = 12;
constexpr int glyph_h = 16;
constexpr int glyph_count = 53;
constexpr uint16_t mask = 0xF81F;
constexpr uint16_t background = 0x1111;
constexpr int target_w = 120;
constexpr int target_h = 80;

uint16_t glyph_colour(int glyph) {
    // Gives glyphs 0..52 the colours 0x2000 to 0x2D34 in steps of 0x41, all distinct and none
    // equal to the mask or the background.
    return static_cast<uint16_t>(0x2000 + glyph * 0x41);
}

// Each cell a solid colour of its own on mask, with its top-left pixel left as mask, so
// that a test sees both which glyph landed and that masked pixels were skipped.
Bitmap make_font(int cells) {
    Bitmap font = make_bitmap(cells * glyph_w, glyph_h, mask);
    for (int g = 0; g < cells; ++g)
        rectfill(font.get(), g * glyph_w, 0, g * glyph_w + glyph_w - 1, glyph_h - 1,
                 glyph_colour(g));
    // Each cell's top-left pixel goes back to the mask colour after the fill, which is why
    // expected_picture skips that pixel.
    for (int g = 0; g < cells; ++g)
        set_pixel(font, g * glyph_w, 0, mask);
    return font;
}

struct Placed {
    int glyph;
    int left;
    int top;
};

// The picture a correct draw leaves: the background with each placed glyph painted over
// it pixel by pixel, cut at the edges.
Bitmap expected_picture(const std::vector<Placed> &placed) {
    Bitmap b = make_bitmap(target_w, target_h, background);
    for (const Placed &p : placed)
        for (int gy = 0; gy < glyph_h; ++gy)
            for (int gx = 0; gx < glyph_w; ++gx) {
                const int x = p.left + gx;
                const int y = p.top + gy;
                if (x < 0 || y < 0 || x >= target_w || y >= target_h) continue;
                if (gx == 0 && gy == 0) continue;
                set_pixel(b, x, y, glyph_colour(p.glyph));
            }
    return b;
}

struct TextCase {
    const char *name;
    std::string text;
    // Kept apart from text so a case can stop short of its end or run through zero bytes.
    uint32_t length;
    int x;
    int y;
    std::vector<Placed> placed;
    // Lowered to make a narrower strip, so that a glyph past its last cell must not be read.
    int font_cells = glyph_count;
};

int g(char c) {
    return std::string("abcdefghijklmnopqrstuvwxyz0123456789().;,':!?+-*/=|$_").find(c);
}

// In "saving :P\0" the space, the capital P and the zero byte each keep a 12-pixel cell blank,
// which is why ':' lands at 84 and nothing follows it; with x = −20, glyph 'a' covers columns
// −20..−9 and draws nothing.
const std::vector<TextCase> text_cases = {
    {"EmptyLength", "abc", 0, 0, 0, {}},
    {"LengthLimitsTheRun", "abc", 2, 0, 0, {{g('a'), 0, 0}, {g('b'), 12, 0}}},
    {"UnmappedBytesKeepTheirCell",
     std::string("saving :P\0", 10),
     10,
     0,
     0,
     {{g('s'), 0, 0},
      {g('a'), 12, 0},
      {g('v'), 24, 0},
      {g('i'), 36, 0},
      {g('n'), 48, 0},
      {g('g'), 60, 0},
      {g(':'), 84, 0}}},
    {"ZeroByteIsABlankNotAnEnd",
     std::string("ab\0cd", 5),
     5,
     0,
     0,
     {{g('a'), 0, 0}, {g('b'), 12, 0}, {g('c'), 36, 0}, {g('d'), 48, 0}}},
    {"OtherBytesAreBlank", "A #\x80\xff\ta", 7, 0, 0, {{g('a'), 72, 0}}},
    {"LeadingLineFeed", "\nab", 3, 4, 2, {{g('a'), 4, 18}, {g('b'), 16, 18}}},
    {"TwoLineFeedsLeaveAnEmptyLine",
     "ab\n\nc",
     5,
     0,
     0,
     {{g('a'), 0, 0}, {g('b'), 12, 0}, {g('c'), 0, 32}}},
    {"LeftEdgeCutsAndSkips", "abc", 3, -20, 0, {{g('a'), -20, 0}, {g('b'), -8, 0}, {g('c'), 4, 0}}},
    {"BottomEdgeCuts", "ab", 2, 10, 70, {{g('a'), 10, 70}, {g('b'), 22, 70}}},
    {"GlyphsBeyondTheStripAreNotRead", "az", 2, 0, 0, {{g('a'), 0, 0}}, 10},
    {"FarLeftDoesNotOverflow", "abc", 3, INT_MIN + 5, 0, {}},
    {"ManyLinesDoNotOverflow", "\n\na", 3, 0, INT_MAX - 20, {}},
};

// Lets googletest print a failing case by its name.
void PrintTo(const TextCase &c, std::ostream *os) {
    *os << c.name;
}

class DrawText : public testing::TestWithParam<TextCase> {};

TEST_P(DrawText, LeavesExactlyTheExpectedPicture) {
    const TextCase &c = GetParam();
    Bitmap font = make_font(c.font_cells);
    Bitmap target = make_bitmap(target_w, target_h, background);
    draw_text(target.get(), font.get(), glyph_w, glyph_h, c.text.data(), c.length, c.x, c.y);
    Bitmap expected = expected_picture(c.placed);
    for (int y = 0; y < target_h; ++y)
        for (int x = 0; x < target_w; ++x)
            ASSERT_EQ(pixel(target, x, y), pixel(expected, x, y))
                << "at (" << x << ", " << y << ")";
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawText, testing::ValuesIn(text_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// Every mapped character, ten to a line, lands on its own glyph in strip order.
TEST(DrawTextTable, EveryMappedCharacterShowsItsGlyph) {
    const std::string order = "abcdefghijklmnopqrstuvwxyz0123456789().;,':!?+-*/=|$_";
    ASSERT_EQ(order.size(), size_t{glyph_count});
    std::string text;
    std::vector<Placed> placed;
    for (int i = 0; i < glyph_count; ++i) {
        if (i > 0 && i % 10 == 0) text += '\n';
        text += order[i];
        placed.push_back({i, (i % 10) * glyph_w, (i / 10) * glyph_h});
    }
    Bitmap font = make_font(glyph_count);
    Bitmap target = make_bitmap(target_w, 6 * glyph_h, background);
    draw_text(target.get(), font.get(), glyph_w, glyph_h, text.data(),
              static_cast<uint32_t>(text.size()), 0, 0);
    for (const Placed &p : placed)
        EXPECT_EQ(pixel(target, p.left + 5, p.top + 5), glyph_colour(p.glyph))
            << "character '" << order[p.glyph] << "'";
}

} // namespace

/*
 * Tests the sprite drawers, wire outlines and polygon fillers through their visible effects:
 * sprite placement and depth scaling, mask transparency, blend opacity, the colour of each outline
 * edge, the rewriting of corners at the viewer's depth, and that random records and near-viewer
 * polygons never write outside the target. Targets start filled with kBack, and changed_box,
 * changed_run and pixel read the result. FramedTarget surrounds a sub-bitmap view with a sentinel
 * frame so that stray writes show up.
 */
#include "raster/raster.h"

#include "tests/support/bitmap.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

namespace {

constexpr uint16_t kBack = 0x0841;
constexpr uint16_t kInk = 0x7BEF;

// Builds a sprite record at a point with the given mode, opacity and picture.
MeshSprite sprite_at(BITMAP *picture, int x, int y, int z, SpriteMode mode = SpriteMode::scaled,
                     int opacity = 255) {
    MeshSprite s;
    s.point.x = x, s.point.y = y, s.point.z = z;
    s.mode = mode;
    s.opacity = opacity;
    s.picture = picture;
    return s;
}

// The changed box of an untouched 640×480 screen: left and top past the far edges, right and
// bottom -1.
constexpr Box kNothing{640, 480, -1, -1};

// Size follows the projection's 512 / (z + 512): at z 512 the 24-pixel picture halves to 12, at
// 11776 it is 24 × 512 / 12288 = 1 pixel, and at -512 the divisor is 0. Both drawers must agree.
TEST(DrawSprite, CentredOnTheProjectedPointAndScaledByDepth) {
    auto p24 = make_bitmap(24, 24, kInk);
    auto p15 = make_bitmap(15, 15, kInk);
    const struct {
        BITMAP *picture;
        int z;
        Box box;
    } cases[] = {
        {p24.get(), 0, {308, 228, 331, 251}},
        {p24.get(), 512, {314, 234, 325, 245}},
        {p15.get(), 0, {313, 233, 327, 247}},     // the half width 7 truncates
        {p24.get(), 11776, {320, 240, 320, 240}}, // still one pixel
        {p24.get(), 11777, kNothing},             // below one pixel
        {p24.get(), -512, kNothing},              // at the viewer
        {p24.get(), -600, kNothing},              // behind the viewer
    };
    for (auto draw : {draw_sprite_projected, draw_sprite_blended}) {
        for (const auto &c : cases) {
            auto target = make_screen(kBack);
            draw(target.get(), sprite_at(c.picture, 0, 0, c.z));
            EXPECT_EQ(changed_box(target.get(), kBack), c.box) << c.picture->w << " at " << c.z;
        }
    }
}

// The single ink texel at (5, 6) lands at 308 + 5, 228 + 6, since the picture's corner sits at
// 308, 228.
TEST(DrawSprite, MaskColourIsTransparent) {
    auto picture = make_bitmap(24, 24, kMaskColour);
    set_pixel(picture.get(), 5, 6, kInk);
    for (auto draw : {draw_sprite_projected, draw_sprite_blended}) {
        auto target = make_screen(kBack);
        draw(target.get(), sprite_at(picture.get(), 0, 0, 0));
        EXPECT_EQ(changed_box(target.get(), kBack), (Box{313, 234, 313, 234}));
    }
}

// Opacity 128 expects what weight 2056/4096 gives: 31 × 2056 >> 12 is 15 for red and blue, and 63
// × 2056 >> 12 is 31 for green.
TEST(DrawSpriteBlended, OpacityWeighsThePictureAgainstTheFrame) {
    auto picture = make_bitmap(24, 24, 0xFFFF);
    const struct {
        int opacity;
        uint16_t expected;
    } cases[] = {{255, 0xFFFF}, {0, 0x0000}, {128, rgb565(15, 31, 15)}};
    for (const auto &c : cases) {
        auto target = make_screen(0x0000);
        draw_sprite_blended(target.get(),
                            sprite_at(picture.get(), 0, 0, 0, SpriteMode::blended, c.opacity));
        EXPECT_EQ(pixel(target.get(), 320, 240), c.expected) << c.opacity;
    }
}

// Turns a screen position into point coordinates around the centre 320, 240, which projection at
// depth 0 maps straight back.
MeshPoint corner(int sx, int sy, int colour, int z = 0) {
    MeshPoint p;
    p.x = sx - 320, p.y = sy - 240, p.z = z, p.colour = colour;
    return p;
}

// Edge i runs from corner i to corner i + 1 in its start corner's colour; (150, 150) lies on the
// edge from corner 1 to corner 2.
TEST(DrawTriangleWire, EachEdgeTakesItsFirstCornersColour) {
    auto target = make_screen(kBack);
    MeshTriangle t;
    t.corners = {corner(100, 100, 0x1111), corner(200, 100, 0x2222), corner(100, 200, 0x3333)};
    draw_triangle_wire(target.get(), t);
    EXPECT_EQ(pixel(target.get(), 150, 100), 0x1111);
    EXPECT_EQ(pixel(target.get(), 150, 150), 0x2222);
    EXPECT_EQ(pixel(target.get(), 100, 150), 0x3333); // edge 2 back to 0
    EXPECT_EQ(pixel(target.get(), 130, 130), kBack);  // outline only
}

TEST(DrawWire, AQuadOnOneRowDrawsNothingATriangleDrawsItsLines) {
    auto target = make_screen(kBack);
    MeshQuad q;
    q.corners = {corner(10, 50, kInk), corner(90, 50, kInk), corner(60, 50, kInk),
                 corner(20, 50, kInk)};
    draw_quad_wire(target.get(), q);
    EXPECT_EQ(changed_box(target.get(), kBack), kNothing);
    MeshTriangle t;
    t.corners = {corner(10, 50, kInk), corner(90, 50, kInk), corner(60, 50, kInk)};
    draw_triangle_wire(target.get(), t);
    EXPECT_EQ(changed_box(target.get(), kBack), (Box{10, 50, 90, 50}));
}

// Depth -512 makes z + 512 zero; the drawers rewrite such corners in the record itself to -513 and
// leave the other corners as they were.
TEST(DrawWire, CornerAtTheViewerIsMovedToDepthMinus513) {
    auto target = make_screen(kBack);
    MeshQuad q;
    q.corners = {corner(10, 10, kInk, -512), corner(90, 10, kInk), corner(90, 90, kInk, -512),
                 corner(10, 90, kInk)};
    draw_quad_wire(target.get(), q);
    EXPECT_EQ(q.corners[0].z, -513);
    EXPECT_EQ(q.corners[1].z, 0);
    EXPECT_EQ(q.corners[2].z, -513);
    MeshTriangle t;
    t.corners = {corner(10, 10, kInk), corner(90, 10, kInk, -512), corner(90, 90, kInk)};
    draw_triangle_wire(target.get(), t);
    EXPECT_EQ(t.corners[1].z, -513);
}

// A view of a 640x480 (or 7x5) target inside a larger bitmap whose frame
// must stay untouched: a drawer that writes past its target's edge writes
// into the frame.
struct FramedTarget {
    Bitmap parent;
    Bitmap view;
    static constexpr uint16_t kFrame = 0xDEAD;
    static constexpr int kBorder = 12;

    // The parent is filled with kFrame and the view with kBack, so any changed pixel outside the
    // view is a stray write.
    FramedTarget(int w, int h)
        : parent(make_bitmap(w + 2 * kBorder, h + 2 * kBorder, kFrame)),
          view(create_sub_bitmap(parent.get(), kBorder, kBorder, w, h)) {
        clear_to_color(view.get(), kBack);
    }
    // Scans every parent pixel outside the view for the frame colour.
    bool frame_untouched() const {
        for (int y = 0; y < parent->h; ++y)
            for (int x = 0; x < parent->w; ++x) {
                const bool inside =
                    x >= kBorder && x < kBorder + view->w && y >= kBorder && y < kBorder + view->h;
                if (!inside && pixel(parent.get(), x, y) != kFrame) return false;
            }
        return true;
    }
};

// Any record: coordinates over the whole 32-bit range and depths near the
// viewer, where screen coordinates differ by far more than 32767.
TEST(Drawers, AnyRecordWritesOnlyInsideTheTarget) {
    std::mt19937 rng(42);
    // Each coordinate is either any 32-bit value or a near value within ±24000, and depths cluster
    // around -512, where projected coordinates grow largest.
    std::uniform_int_distribution<int> any(INT_MIN, INT_MAX), near(-600, 600), mode(0, 1);
    const int depths[] = {-513, -512, -511, -510, 0};
    auto texture = make_bitmap(3, 2, kInk);
    auto tiny = make_bitmap(1, 1, 0x1234);
    for (auto [w, h] : {std::pair{640, 480}, std::pair{7, 5}}) {
        FramedTarget target(w, h);
        BITMAP *view = target.view.get();
        for (int round = 0; round < 400; ++round) {
            const auto coordinate = [&] { return mode(rng) ? any(rng) : near(rng) * 40; };
            const auto depth = [&] { return mode(rng) ? depths[rng() % 5] : near(rng); };
            MeshQuad q;
            for (MeshPoint &p : q.corners)
                p.x = coordinate(), p.y = coordinate(), p.z = depth(), p.colour = kInk,
                p.u = any(rng), p.v = any(rng);
            q.texture = round % 2 ? texture.get() : tiny.get();
            MeshTriangle t;
            // The triangle shares the quad's first three corners and the sprite sits at the
            // fourth, so each round's drawers all see one random record.
            t.corners = {q.corners[0], q.corners[1], q.corners[2]};
            t.texture = q.texture;
            MeshSprite s = sprite_at(q.texture, q.corners[3].x, q.corners[3].y, q.corners[3].z,
                                     SpriteMode::blended, 200);
            // Rounds cycle through five drawer families, with two calls each.
            switch (round % 5) {
            case 0:
                fill_quad_flat(view, q), fill_triangle_flat(view, t);
                break;
            case 1:
                fill_quad_gouraud(view, q), fill_triangle_gouraud(view, t);
                break;
            case 2:
                fill_quad_textured(view, q), fill_triangle_textured(view, t);
                break;
            case 3:
                draw_quad_wire(view, q), draw_triangle_wire(view, t);
                break;
            case 4:
                draw_sprite_projected(view, s), draw_sprite_blended(view, s);
                break;
            }
        }
        EXPECT_TRUE(target.frame_untouched()) << w << "x" << h;
        // Guards against the frame check passing only because nothing was drawn.
        EXPECT_NE(changed_box(view, kBack).right, -1) << "some records were drawn";
    }
}

// The textured fillers and both sprite drawers get no bitmap, and all four must leave the screen
// untouched.
TEST(Drawers, RecordWithoutItsBitmapDrawsNothing) {
    auto target = make_screen(kBack);
    MeshQuad q;
    q.corners = {corner(10, 10, kInk), corner(90, 10, kInk), corner(90, 90, kInk),
                 corner(10, 90, kInk)};
    fill_quad_textured(target.get(), q);
    MeshTriangle t;
    t.corners = {q.corners[0], q.corners[1], q.corners[2]};
    fill_triangle_textured(target.get(), t);
    draw_sprite_projected(target.get(), sprite_at(nullptr, 0, 0, 0));
    draw_sprite_blended(target.get(), sprite_at(nullptr, 0, 0, 0));
    EXPECT_EQ(changed_box(target.get(), kBack), kNothing);
}

// Near the viewer the 32-bit steps would overflow; the 64-bit ones draw
// the polygon that the corners describe.
TEST(Fillers, HugeTriangleAtTheViewerCoversTheScreenCentre) {
    auto target = make_screen(kBack);
    MeshTriangle t;
    // At depth -511 z + 512 is 1, so the corner at point (-10000, -10000) projects to 320 -
    // 5120000. The triangle covers the screen, and rows 0, 240 and 478 each change 639 columns,
    // 0..638.
    t.corners = {corner(-9680, -9760, kInk, -511), corner(10320, -9760, kInk, -511),
                 corner(320, 10240, kInk, -511)};
    fill_triangle_flat(target.get(), t);
    for (int row : {0, 240, 478})
        EXPECT_EQ(changed_run(target.get(), row, kBack).count, 639);
}

} // namespace

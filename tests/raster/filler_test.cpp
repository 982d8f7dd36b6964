/*
 * Tests the polygon fillers from raster.h against exact pixels on a 640x480 screen. Points are
 * built with corner and gathered by triangle or screen_quad, which shifts screen coordinates by
 * the centre (320, 240). The expectations fix the rules the fillers keep. They cover which rows
 * and columns an edge covers, drawing nothing for a polygon on one row, and rewriting a corner at
 * depth -512 to -511 in the caller's data. They also cover how gouraud colours and texture
 * coordinates are interpolated and clamped, and how the screen's last row and column are handled.
 */
#include "raster/raster.h"

#include "tests/support/bitmap.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Both colours are non-zero, so a black gouraud pixel still differs from the background.
constexpr uint16_t kBack = 0x0841;
constexpr uint16_t kInk = 0x7BEF;

MeshPoint corner(int x, int y, int z, int colour = kInk, int u = 0, int v = 0) {
    MeshPoint p;
    p.x = x, p.y = y, p.z = z, p.u = u, p.v = v, p.colour = colour;
    return p;
}

MeshTriangle triangle(MeshPoint a, MeshPoint b, MeshPoint c, BITMAP *texture = nullptr) {
    MeshTriangle t;
    t.corners = {a, b, c};
    t.texture = texture;
    return t;
}

// A quad given by screen rectangle corners at depth 0 (top-left,
// top-right, bottom-right, bottom-left).
MeshQuad screen_quad(int left, int top, int right, int bottom, BITMAP *texture = nullptr) {
    // At depth 0 the point (x - 320, y - 240) lands on pixel (x, y), as the flat triangle test
    // shows for (-100, -100) at (220, 140).
    MeshQuad q;
    q.corners = {corner(left - 320, top - 240, 0), corner(right - 320, top - 240, 0),
                 corner(right - 320, bottom - 240, 0), corner(left - 320, bottom - 240, 0)};
    q.texture = texture;
    return q;
}

TEST(FillTriangleFlat, CoversEachRowFromTheLeftEdgeToBeforeTheRight) {
    auto target = make_screen(kBack);
    MeshTriangle t = triangle(corner(-100, -100, 0), corner(100, -100, 0), corner(0, 100, 0));
    fill_triangle_flat(target.get(), t);
    // Projected: (220, 140), (420, 140), (320, 340). The edges move half a
    // column a row; the left one rounds down, the right one too, and the
    // right end is excluded.
    for (int row = 0; row < 480; ++row) {
        const RowRun run = changed_run(target.get(), row, kBack);
        // The bottom corner's row 340 stays empty: rows run from the top edge to just before the
        // bottom corner.
        if (row < 140 || row > 339) {
            EXPECT_EQ(run.count, 0) << row;
            continue;
        }
        // Row 240 gives k 100: first 220 + 50 = 270 and last 420 - 50 - 1 = 369. At row 339, k 199
        // gives 319 for both ends, a single pixel.
        const int k = row - 140;
        EXPECT_EQ(run.first, 220 + k / 2) << row;
        EXPECT_EQ(run.last, 420 - (k + 1) / 2 - 1) << row;
        EXPECT_EQ(run.count, run.last - run.first + 1) << row;
        EXPECT_EQ(pixel(target.get(), run.first, row), kInk) << row;
    }
    EXPECT_EQ(changed_run(target.get(), 140, kBack).last, 419);
    EXPECT_EQ(changed_run(target.get(), 240, kBack).first, 270);
    EXPECT_EQ(changed_run(target.get(), 240, kBack).last, 369);
    EXPECT_EQ(changed_run(target.get(), 339, kBack).first, 319);
    EXPECT_EQ(changed_run(target.get(), 339, kBack).count, 1);

    // At depth 512 every offset from the centre halves, so (-100, -100) lands at (270, 190), and
    // the right and bottom ends stop one short of 370 and 290.
    auto far = make_screen(kBack);
    MeshTriangle t2 =
        triangle(corner(-100, -100, 512), corner(100, -100, 512), corner(0, 100, 512));
    fill_triangle_flat(far.get(), t2);
    EXPECT_EQ(changed_box(far.get(), kBack), (Box{270, 190, 369, 289}));
}

using TriangleFiller = void (*)(BITMAP *, MeshTriangle &);
using QuadFiller = void (*)(BITMAP *, MeshQuad &);
const TriangleFiller kTriangleFillers[] = {fill_triangle_flat, fill_triangle_gouraud,
                                           fill_triangle_textured};
const QuadFiller kQuadFillers[] = {fill_quad_flat, fill_quad_gouraud, fill_quad_textured};

TEST(Fillers, PolygonOnOneRowDrawsNothing) {
    auto texture = make_bitmap(4, 4, kInk);
    auto target = make_screen(kBack);
    for (TriangleFiller fill : kTriangleFillers) {
        // All three corners have y 0 and so project to row 240 whatever their depth, leaving no
        // rows to fill.
        MeshTriangle t =
            triangle(corner(-50, 0, 0), corner(50, 0, 0), corner(90, 0, 100), texture.get());
        fill(target.get(), t);
    }
    for (QuadFiller fill : kQuadFillers) {
        MeshQuad q = screen_quad(10, 100, 300, 100, texture.get());
        fill(target.get(), q);
    }
    // right stays -1 only when no pixel changed, so one check covers all six fillers.
    EXPECT_EQ(changed_box(target.get(), kBack).right, -1);
}

TEST(Fillers, CornerAtTheViewerIsMovedToDepthMinus511) {
    auto texture = make_bitmap(4, 4, kInk);
    auto target = make_screen(kBack);
    for (TriangleFiller fill : kTriangleFillers) {
        MeshTriangle t =
            triangle(corner(0, 0, -512), corner(1, 0, 0), corner(0, 1, -512), texture.get());
        fill(target.get(), t);
        EXPECT_EQ(t.corners[0].z, -511);
        EXPECT_EQ(t.corners[1].z, 0);
        EXPECT_EQ(t.corners[2].z, -511);
    }
    for (QuadFiller fill : kQuadFillers) {
        MeshQuad q = screen_quad(10, 10, 20, 20, texture.get());
        q.corners[3].z = -512;
        fill(target.get(), q);
        EXPECT_EQ(q.corners[3].z, -511);
    }
}

TEST(Fillers, OnlyFlatPolygonsLeaveTheLastRowAlone) {
    auto texture = make_bitmap(4, 4, kInk);
    const struct {
        QuadFiller fill;
        bool writes_last_row;
    } cases[] = {{fill_quad_flat, false}, {fill_quad_gouraud, true}, {fill_quad_textured, true}};
    for (const auto &c : cases) {
        auto target = make_screen(kBack);
        // The quad runs past the right and bottom edges of the screen; 539 pixels are columns 100
        // to 638.
        MeshQuad q = screen_quad(100, 400, 700, 560, texture.get());
        c.fill(target.get(), q);
        EXPECT_EQ(changed_run(target.get(), 478, kBack).count, 539);
        EXPECT_EQ(changed_run(target.get(), 479, kBack).count, c.writes_last_row ? 539 : 0);
        EXPECT_EQ(changed_box(target.get(), kBack).right, 638) << "column 639 is never written";
    }
}

TEST(FillTriangleGouraud, OneColourAtEveryCornerFillsWithExactlyThatColour) {
    auto target = make_screen(kBack);
    MeshTriangle t = triangle(corner(-90, -70, 0, 0x5AEB), corner(110, -30, 40, 0x5AEB),
                              corner(-20, 120, 10, 0x5AEB));
    fill_triangle_gouraud(target.get(), t);
    // Equal corner colours must interpolate with no rounding drift; the count makes sure a real
    // area was checked.
    int covered = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (pixel(target.get(), x, y) != kBack) {
                ASSERT_EQ(pixel(target.get(), x, y), 0x5AEB) << x << "," << y;
                ++covered;
            }
    EXPECT_GT(covered, 10000);
}

TEST(FillQuadGouraud, BlendsAcrossEachRowFromTheLeftEdgeColour) {
    auto target = make_screen(kBack);
    MeshQuad q = screen_quad(100, 100, 164, 164);
    q.corners[0].colour = q.corners[3].colour = 0x0000; // left edge black
    q.corners[1].colour = q.corners[2].colour = 0xFFFF; // right edge white
    fill_quad_gouraud(target.get(), q);
    // Same as one span from black to white: one step already at column 100.
    EXPECT_EQ(pixel(target.get(), 100, 130), rgb565(0, 0, 0)); // 31/64 of a step is 0
    EXPECT_EQ(pixel(target.get(), 131, 130), rgb565(15, 31, 15));
    EXPECT_EQ(pixel(target.get(), 163, 130), rgb565(31, 63, 31));
}

// An 8x8 texture of distinct texels with one mask texel, stretched over a
// 64x64 screen square: texel ((x-100)*7/64, (y-100)*8/64) at (x, y), since
// the far corners' coordinates (8, 8) clamp to 7 on the edges, and each row
// runs from u 0 to 7 with its right end excluded.
TEST(FillQuadTextured, SpreadsTheWholeTextureOverTheCornersInOrder) {
    auto texture = make_bitmap(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            set_pixel(texture.get(), x, y, uint16_t(y << 8 | x));
    // A texel in the mask colour is skipped, so the background shows at its place on screen.
    set_pixel(texture.get(), 2, 3, kMaskColour);
    auto target = make_screen(kBack);
    MeshQuad q = screen_quad(100, 100, 164, 164, texture.get());
    // Nonsense coordinates on corner 0 show that the textured quad takes its coordinates from the
    // texture size, not from the corners.
    q.corners[0].u = q.corners[0].v = 999; // the quad's own u, v are not used
    fill_quad_textured(target.get(), q);
    for (int y = 100; y < 164; ++y)
        for (int x = 100; x < 164; ++x) {
            // At x = 163, 63 * 7 * 65536 / 64 >> 16 = 6, so texture column 7 never appears; v
            // reaches 7 from y = 156 on.
            const int u = ((x - 100) * 7 * 65536 / 64) >> 16;
            const int v = ((y - 100) * 8 * 65536 / 64) >> 16;
            const uint16_t texel = pixel(texture.get(), u, v);
            ASSERT_EQ(pixel(target.get(), x, y), texel == kMaskColour ? kBack : texel)
                << x << "," << y;
        }
    // Row 164, one below the square, is also written, which is why the box's bottom is 164 while
    // its right is 163.
    EXPECT_EQ(changed_box(target.get(), kBack), (Box{100, 100, 163, 164}));
    EXPECT_EQ(pixel(target.get(), 100, 164), pixel(texture.get(), 0, 7)) << "bottom-left corner";
}

TEST(FillTriangleTextured, CoordinatesBeyondTheTextureReadItsBorder) {
    auto texture = make_bitmap(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            set_pixel(texture.get(), x, y, uint16_t(0x100 * y + x + 1));
    auto target = make_screen(kBack);
    // Every corner asks for u 100 and v -5, outside the 4x3 texture, so every pixel must read the
    // clamped texel (3, 0).
    MeshTriangle t = triangle(corner(0, 0, 0, 0, 100, -5), corner(80, 10, 0, 0, 100, -5),
                              corner(20, 90, 0, 0, 100, -5), texture.get());
    fill_triangle_textured(target.get(), t);
    const Box box = changed_box(target.get(), kBack);
    // Guards against an empty draw, where the loops below would check nothing.
    ASSERT_LT(box.left, box.right);
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x)
            if (pixel(target.get(), x, y) != kBack) {
                ASSERT_EQ(pixel(target.get(), x, y), pixel(texture.get(), 3, 0)) << x << "," << y;
            }
}

} // namespace

/*
 * Checks the point-cloud helpers and their hand-off to a mesh. points_from_bitmap turns the black
 * pixels of a 16-bit bitmap into points. It scans column by column, each column top to bottom,
 * starting over when there are fewer dots than points and stopping when there are more.
 * points_offset, points_scale, points_make_deltas and points_add then move the cloud axis by axis.
 * mesh_from_points replaces a mesh's contents with one scaled sprite per point at integer
 * coordinates. Each test frees the bitmaps it makes.
 */
#include "geometry/geometry.h"
#include "print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

using Dot = std::pair<int, int>; // column, row

// A white 16-bit bitmap with the given black dots. Owned by the caller.
BITMAP *dot_map(int w, int h, const std::vector<Dot> &dots) {
    // A 16-bit bitmap cleared to 0xFFFF; _putpixel16 writes each dot as a raw 0, the value read as
    // black.
    BITMAP *b = create_bitmap_ex(16, w, h);
    clear_to_color(b, 0xFFFF);
    for (const Dot &d : dots)
        _putpixel16(b, d.first, d.second, 0);
    return b;
}

// `n` distinct scattered dots, from a fixed sequence so that every run tests the same map.
std::vector<Dot> scattered_dots(int w, int h, int n) {
    std::vector<Dot> dots;
    unsigned state = 12345;
    // n must not exceed w × h, since repeats are skipped and the loop only ends on n distinct
    // dots.
    while (static_cast<int>(dots.size()) < n) {
        state = state * 1103515245u + 12345u;
        // A linear congruential step from the fixed seed 12345; the column comes from bits 8
        // upward and the row from bits 20 upward.
        const Dot d{static_cast<int>((state >> 8) % w), static_cast<int>((state >> 20) % h)};
        if (std::find(dots.begin(), dots.end(), d) == dots.end()) dots.push_back(d);
    }
    return dots;
}

CloudPoint point_at(Dot d) {
    return {static_cast<float>(d.first), static_cast<float>(d.second), 0};
}

TEST(PointsFromBitmap, ReadsDotsColumnByColumnTopToBottom) {
    // Column 1's dot comes after both of column 0's, and row 2 before row 7; then it repeats.
    BITMAP *b = dot_map(3, 8, {{1, 0}, {0, 7}, {0, 2}});
    CloudPoint cloud[5];
    points_from_bitmap(cloud, b, 5);
    const CloudPoint expected[5] = {{0, 2, 0}, {0, 7, 0}, {1, 0, 0}, {0, 2, 0}, {0, 7, 0}};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(cloud[i], expected[i]) << "point " << i;
    destroy_bitmap(b);
}

TEST(PointsFromBitmap, FewerDotsRepeatAndMoreDotsAreCut) {
    struct Case {
        int dots;
    };
    // The 28x10 map with 96 dots repeats dots 0..3 as points 96..99; 116 dots lose the last 16.
    for (const Case c : {Case{96}, Case{116}, Case{100}, Case{1}}) {
        std::vector<Dot> dots = scattered_dots(28, 10, c.dots);
        BITMAP *b = dot_map(28, 10, dots);
        // Pairs sort by column, then row, which is the scan order.
        std::sort(dots.begin(), dots.end()); // column, then row: the scan order
        CloudPoint cloud[100];
        points_from_bitmap(cloud, b, 100);
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(cloud[i], point_at(dots[i % dots.size()])) << c.dots << " dots, point " << i;
        destroy_bitmap(b);
    }
}

TEST(PointsFromBitmap, NothingToReadLeavesThePointsUnchanged) {
    const CloudPoint mark{-1, -2, -3};
    BITMAP *white = dot_map(5, 4, {});
    BITMAP *dotted = dot_map(5, 4, {{2, 2}});
    // A bitmap of another depth: its rows are too short to read as 16-bit pixels.
    BITMAP *eight_bit = create_bitmap_ex(8, 5, 4);
    clear_to_color(eight_bit, 0);
    struct Case {
        const char *name;
        BITMAP *b;
        std::int32_t count;
    };
    const Case cases[] = {
        {"no black pixel", white, 4},
        {"count 0", dotted, 0},
        {"count -3", dotted, -3},
        {"8-bit bitmap", eight_bit, 4},
    };
    for (const Case &c : cases) {
        CloudPoint cloud[4] = {mark, mark, mark, mark};
        points_from_bitmap(cloud, c.b, c.count);
        for (const CloudPoint &p : cloud)
            EXPECT_EQ(p, mark) << c.name;
    }
    destroy_bitmap(white);
    destroy_bitmap(dotted);
    destroy_bitmap(eight_bit);
}

TEST(CloudArithmetic, OffsetAndScaleWorkAxisByAxisOnCountPoints) {
    CloudPoint cloud[3] = {{1, 2, 3}, {-4, 5, 0.5f}, {7, 7, 7}};
    // Points 0 and 1 become (−12, 2.5, 4) and (−17, 5.5, 1.5), then scale to (−120, 25, −8) and
    // (−170, 55, −3); point 2 lies beyond the count.
    points_offset(cloud, 2, -13, 0.5f, 1);
    points_scale(cloud, 2, {10, 10, -2});
    EXPECT_EQ(cloud[0], (CloudPoint{-120, 25, -8}));
    EXPECT_EQ(cloud[1], (CloudPoint{-170, 55, -3}));
    EXPECT_EQ(cloud[2], (CloudPoint{7, 7, 7}));
    points_offset(cloud, -1, 100, 100, 100);
    points_scale(cloud, 0, {0, 0, 0});
    EXPECT_EQ(cloud[0], (CloudPoint{-120, 25, -8}));
}

TEST(Morphing, DeltasAreSinglePrecisionAndReachTheTarget) {
    CloudPoint from[2] = {{0, 0, 0}, {5, 5, 5}};
    const CloudPoint to[2] = {{10, -20, 5}, {5, 5, 5}};
    CloudPoint deltas[2];
    // Each delta is (to − from) / 100 in float, so (10, −20, 5) gives exactly 0.1f, −0.2f and
    // 0.05f.
    points_make_deltas(deltas, from, to, 100, 2);
    EXPECT_EQ(deltas[0], (CloudPoint{0.1f, -0.2f, 0.05f}));
    EXPECT_EQ(deltas[1], (CloudPoint{0, 0, 0}));
    for (int frame = 0; frame < 100; ++frame)
        points_add(from, deltas, 2);
    // A hundred float additions can miss the target by rounding, hence the tolerance.
    EXPECT_NEAR(from[0].x, 10, 1e-4);
    EXPECT_NEAR(from[0].y, -20, 1e-4);
    EXPECT_NEAR(from[0].z, 5, 1e-4);
    EXPECT_EQ(from[1], (CloudPoint{5, 5, 5}));
}

class MeshFromPointsTest : public testing::Test {
  protected:
    void SetUp() override {
        sprite = create_bitmap_ex(16, 4, 4);
        ASSERT_NE(sprite, nullptr);
        // The mesh starts with a quad, a triangle and a sprite, so the test sees them removed
        // rather than added to.
        mesh_add_quad(mesh, MeshQuad{});
        mesh.triangles.push_back(MeshTriangle{});
        MeshSprite old;
        old.opacity = 9;
        mesh_add_sprite(mesh, old);
    }
    void TearDown() override { destroy_bitmap(sprite); }

    BITMAP *sprite = nullptr;
    Mesh mesh;
};

TEST_F(MeshFromPointsTest, ReplacesTheMeshByTruncatedScaledSprites) {
    const CloudPoint cloud[3] = {{-0.5f, 2.9f, 7.99f}, {-13.7f, 0, -0.1f}, {400, -300, 5}};
    mesh_from_points(mesh, sprite, cloud, 3);
    EXPECT_EQ(mesh.quad_count(), 0u);
    EXPECT_EQ(mesh.triangle_count(), 0u);
    const MeshPoint expected[3] = {
        {0, 2, 7, 0, 0, 0}, {-13, 0, 0, 0, 0, 0}, {400, -300, 5, 0, 0, 0}};
    ASSERT_EQ(mesh.sprite_count(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(mesh.sprites[i].point, expected[i]) << "sprite " << i;
        EXPECT_EQ(mesh.sprites[i].mode, SpriteMode::scaled);
        EXPECT_EQ(mesh.sprites[i].picture, sprite);
    }
}

TEST_F(MeshFromPointsTest, NoPointsLeaveTheMeshEmpty) {
    const CloudPoint cloud[1] = {{1, 2, 3}};
    for (std::int32_t count : {0, -1}) {
        mesh_from_points(mesh, sprite, cloud, count);
        EXPECT_EQ(mesh.quad_count() + mesh.triangle_count() + mesh.sprite_count(), 0u) << count;
    }
}

TEST_F(MeshFromPointsTest, CoordinatesOutsideTheIntegerRangeClamp) {
    // A morph over 0 steps gives infinite and NaN deltas; their sprites land at the ends of the
    // range rather than at whatever an undefined conversion yields.
    CloudPoint from[1] = {{0, 1, -1}};
    const CloudPoint to[1] = {{0, 2, -2}};
    CloudPoint deltas[1];
    // With 0 steps, x gets 0 / 0, which is NaN, while y and z get +∞ and −∞ from 1 / 0 and −1 / 0.
    points_make_deltas(deltas, from, to, 0, 1);
    points_add(from, deltas, 1);
    const float inf = std::numeric_limits<float>::infinity();
    const CloudPoint cloud[2] = {from[0], {3e9f, -3e9f, -inf}};
    mesh_from_points(mesh, sprite, cloud, 2);
    ASSERT_EQ(mesh.sprite_count(), 2u);
    // NaN lands at 0, +∞ and 3e9 at INT_MAX, and −∞ and −3e9 at INT_MIN.
    EXPECT_EQ(mesh.sprites[0].point, (MeshPoint{0, INT_MAX, INT_MIN, 0, 0, 0}));
    EXPECT_EQ(mesh.sprites[1].point, (MeshPoint{INT_MAX, INT_MIN, INT_MIN, 0, 0, 0}));
}

} // namespace

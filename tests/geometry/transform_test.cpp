/*
 * Checks rotate_point and the mesh transforms built on it. rotate_point turns a point about X,
 * then Y, then Z, with 256 angle units to a full turn. It uses fixed-point sine and cosine, rounds
 * after each axis, and keeps u, v and colour. mesh_rotate, mesh_scale and mesh_translate apply one
 * change to every triangle corner, quad corner and sprite point, with 32-bit wrapping arithmetic.
 * The fixture builds a mesh of one triangle, one quad and one sprite and keeps a copy in `before`,
 * from which expect_each_point computes what the mesh should now hold.
 */
#include "geometry/geometry.h"
#include "print.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace {

// A point at the given position, with zero texture coordinates and colour.
MeshPoint at(std::int32_t x, std::int32_t y, std::int32_t z) {
    return {x, y, z, 0, 0, 0};
}

// A quarter turn is 64 units and a half turn 128; for example, about Z, (3, 5, 7) becomes (-5, 3,
// 7).
TEST(RotatePoint, KnownTurns) {
    struct Case {
        const char *name;
        MeshPoint from;
        double ax, ay, az;
        MeshPoint to;
    };
    const Case cases[] = {
        {"no turn", at(123, -45, 678), 0, 0, 0, at(123, -45, 678)},
        {"quarter about Z", at(3, 5, 7), 0, 0, 64, at(-5, 3, 7)},
        {"quarter about Y", at(3, 5, 7), 0, 64, 0, at(-7, 5, 3)},
        {"half about X", at(3, 5, 7), 128, 0, 0, at(3, -5, -7)},
        // Raw cosine and sine are both 46341; 100 * 46341 / 65536 = 70.7 rounds to 71.
        {"eighth about Z", at(100, 0, 0), 0, 0, 32, at(71, 71, 0)},
        {"eighth about Z, negative", at(-100, 0, 0), 0, 0, 32, at(-71, -71, 0)},
        // X first: (1, 2, 3) -> (1, -3, 2), then Z: (3, 1, 2). Z first would give (-2, -3, 1).
        {"X before Z", at(1, 2, 3), 64, 0, 64, at(3, 1, 2)},
        // 65536 * 40000 wraps at 32 bits; the result is the wrapped value, not a trap.
        {"beyond 32767 wraps", at(0, 40000, 0), 0, 0, 0, at(0, 40000 - 65536, 0)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(rotate_point(c.from, c.ax, c.ay, c.az), c.to) << c.name;
    }
}

// The last check makes sure the point really turned, so the kept fields went through a rotation
// rather than coming back from an unchanged copy.
TEST(RotatePoint, KeepsTextureAndColourFields) {
    const MeshPoint p{10, 20, 30, -4, 17, 0xF81F};
    const MeshPoint r = rotate_point(p, 12.5, -40, 100);
    EXPECT_EQ(r.u, -4);
    EXPECT_EQ(r.v, 17);
    EXPECT_EQ(r.colour, 0xF81F);
    EXPECT_NE(r, p);
}

// Worked remainders: 256 * 100 + 32 leaves 32; -32760 + 32768 = 8; -32767.2 + 32768 = 0.8; 40000 -
// 156 * 256 = 64. NaN and infinity act as no turn.
TEST(RotatePoint, AnglesThatActAlike) {
    // The library resolves angles to half units, ties upward, modulo a full turn. Angles far
    // outside the fix range must still turn by their remainder: the library alone would
    // saturate them, or overflow inside fixsin below -32704.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double angle, same_as;
    };
    const Case cases[] = {
        {0.2, 0},        {0.25, 0.5}, {10.2, 10.0},         {10.3, 10.5},
        {256, 0},        {-64, 192},  {256 * 100 + 32, 32}, {-32760, 8},
        {-32767.2, 0.8}, {40000, 64}, {-1e12, 0},           {nan, 0},
        {inf, 0},
    };
    // Every coordinate is non-zero, so a turn about any single axis moves the point.
    const MeshPoint p = at(1000, -700, 300);
    for (const Case &c : cases) {
        EXPECT_EQ(rotate_point(p, c.angle, 0, 0), rotate_point(p, c.same_as, 0, 0))
            << "X " << c.angle;
        EXPECT_EQ(rotate_point(p, 0, c.angle, 0), rotate_point(p, 0, c.same_as, 0))
            << "Y " << c.angle;
        EXPECT_EQ(rotate_point(p, 0, 0, c.angle), rotate_point(p, 0, 0, c.same_as))
            << "Z " << c.angle;
    }
    // The half-unit steps are real: 0.25 is not 0.
    EXPECT_NE(rotate_point(p, 0.25, 0, 0), p);
}

// The triangle's first corner carries non-zero u, v and colour, so the transforms can be seen to
// keep them.
class MeshTransformTest : public testing::Test {
  protected:
    void SetUp() override {
        picture = create_bitmap_ex(16, 4, 4);
        ASSERT_NE(picture, nullptr);
        MeshTriangle t;
        t.corners = {MeshPoint{1, 2, 3, 4, 5, 6}, at(-7, 8, -9), at(100, 0, 0)};
        t.mode = PolygonMode::gouraud;
        t.texture = picture;
        mesh.triangles.push_back(t);
        MeshQuad q;
        q.corners = {at(10, 20, 30), at(-10, 20, 30), at(-10, -20, 30), at(10, -20, -30)};
        q.mode = PolygonMode::textured;
        q.texture = picture;
        mesh_add_quad(mesh, q);
        MeshSprite s;
        s.point = {50, -60, 70, 1, 1, 0x1234};
        s.mode = SpriteMode::blended;
        s.opacity = 200;
        s.picture = picture;
        mesh_add_sprite(mesh, s);
        mesh_copy(before, mesh);
    }
    void TearDown() override { destroy_bitmap(picture); }

    // Applies f to every point of `before` and compares with `mesh`, record fields included.
    template <class F> void expect_each_point(F f) {
        // Expected values start from `before`, so a test that changed `mesh` several times must
        // pass f as the combined change.
        Mesh expected;
        mesh_copy(expected, before);
        for (MeshTriangle &t : expected.triangles)
            for (MeshPoint &p : t.corners)
                p = f(p);
        for (MeshQuad &q : expected.quads)
            for (MeshPoint &p : q.corners)
                p = f(p);
        for (MeshSprite &s : expected.sprites)
            s.point = f(s.point);
        EXPECT_EQ(mesh.triangles, expected.triangles);
        EXPECT_EQ(mesh.quads, expected.quads);
        EXPECT_EQ(mesh.sprites, expected.sprites);
    }

    BITMAP *picture = nullptr;
    Mesh mesh;
    Mesh before;
};

TEST_F(MeshTransformTest, RotateTurnsEveryPointAlike) {
    mesh_rotate(mesh, 64, 0, 64);
    expect_each_point([](MeshPoint p) { return rotate_point(p, 64, 0, 64); });
    // The X-before-Z case of rotate_point, here with the corner's u, v and colour of 4, 5 and 6
    // left as they were.
    EXPECT_EQ(mesh.triangles[0].corners[0], (MeshPoint{3, 1, 2, 4, 5, 6}));
}

TEST_F(MeshTransformTest, RotateThereAndBackCanLoseUnits) {
    // Rounding after every axis is part of the result; this pins that it is not skipped.
    mesh_rotate(mesh, 10, 20, 30);
    mesh_rotate(mesh, 0, 0, -30);
    mesh_rotate(mesh, 0, -20, 0);
    mesh_rotate(mesh, -10, 0, 0);
    bool any_moved = false;
    for (std::size_t i = 0; i < 4; ++i)
        any_moved |= mesh.quads[0].corners[i] != before.quads[0].corners[i];
    for (std::size_t i = 0; i < 3; ++i)
        any_moved |= mesh.triangles[0].corners[i] != before.triangles[0].corners[i];
    EXPECT_TRUE(any_moved);
}

TEST_F(MeshTransformTest, ScaleMultipliesEachAxis) {
    struct Case {
        std::int32_t fx, fy, fz;
    };
    // A zero factor flattens an axis, and a negative one mirrors it.
    const Case cases[] = {{1, 1, 1}, {0, 1, 1}, {1, -1, 1}, {2, 3, -4}};
    for (const Case &c : cases) {
        // Scaling accumulates, so each case starts again from the saved mesh.
        mesh_copy(mesh, before);
        // The factor's other fields are ignored.
        mesh_scale(mesh, MeshPoint{c.fx, c.fy, c.fz, 9, 9, 9});
        expect_each_point([&c](MeshPoint p) {
            p.x *= c.fx;
            p.y *= c.fy;
            p.z *= c.fz;
            return p;
        });
    }
}

TEST_F(MeshTransformTest, TranslateAddsUpExactly) {
    mesh_translate(mesh, 0, 0, 0);
    expect_each_point([](MeshPoint p) { return p; });
    // The offsets add up: 5 - 105 = -100, -6 + 16 = 10 and 7 + 993 = 1000.
    mesh_translate(mesh, 5, -6, 7);
    mesh_translate(mesh, -105, 16, 993);
    expect_each_point([](MeshPoint p) {
        p.x += -100;
        p.y += 10;
        p.z += 1000;
        return p;
    });
}

// INT_MAX + 1 gives INT_MIN and INT_MIN - 1 gives INT_MAX; then 65536 * 65536 = 2^32 gives 0, and
// INT_MAX * 2 gives -2.
TEST(MeshTransform, ScaleAndTranslateWrapAt32Bits) {
    Mesh m;
    MeshSprite s;
    s.point = at(INT_MAX, 65536, INT_MIN);
    mesh_add_sprite(m, s);
    mesh_translate(m, 1, 0, -1);
    EXPECT_EQ(m.sprites[0].point, at(INT_MIN, 65536, INT_MAX));
    mesh_scale(m, at(1, 65536, 2));
    EXPECT_EQ(m.sprites[0].point, at(INT_MIN, 0, -2));
}

// Transforms of a mesh with no parts must add none.
TEST(MeshTransform, EmptyMeshStaysEmpty) {
    Mesh m;
    mesh_rotate(m, 10, 20, 30);
    mesh_scale(m, at(2, 2, 2));
    mesh_translate(m, 1, 2, 3);
    EXPECT_EQ(m.triangle_count() + m.quad_count() + m.sprite_count(), 0u);
}

} // namespace

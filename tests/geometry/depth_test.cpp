/*
 * Checks the mesh record types and the depth keys used to order them. Fresh records are zeroed,
 * and points and mode enums are 32-bit words. A triangle's key is the mean of its corner z values
 * truncated toward zero, a quad's is the mean of four rounded toward minus infinity, and a
 * sprite's is its point's z. Both means sum in 32 bits and wrap before dividing.
 */
#include "geometry/geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <type_traits>

namespace {

// Only the z values are set; the rest keep the zeroes construction gives them.
MeshTriangle triangle_at(std::int32_t z0, std::int32_t z1, std::int32_t z2) {
    MeshTriangle t;
    t.corners[0].z = z0;
    t.corners[1].z = z1;
    t.corners[2].z = z2;
    return t;
}

MeshQuad quad_at(std::int32_t z0, std::int32_t z1, std::int32_t z2, std::int32_t z3) {
    MeshQuad q;
    q.corners[0].z = z0;
    q.corners[1].z = z1;
    q.corners[2].z = z2;
    q.corners[3].z = z3;
    return q;
}

TEST(Records, ConstructionClearsEveryField) {
    const MeshPoint p;
    EXPECT_EQ(p, (MeshPoint{0, 0, 0, 0, 0, 0}));
    const MeshSprite s;
    EXPECT_EQ(s.point, MeshPoint{});
    EXPECT_EQ(s.picture, nullptr);
    const MeshQuad q;
    for (const MeshPoint &c : q.corners)
        EXPECT_EQ(c, MeshPoint{});
    EXPECT_EQ(q.texture, nullptr);
}

TEST(Records, FieldsAreSigned32BitWords) {
    static_assert(sizeof(MeshPoint) == 6 * 4);
    static_assert(sizeof(PolygonMode) == 4 && sizeof(SpriteMode) == 4);
    static_assert(std::is_signed_v<std::underlying_type_t<PolygonMode>>);
    EXPECT_EQ(static_cast<int>(PolygonMode::wire), 4);
    EXPECT_EQ(static_cast<int>(SpriteMode::blended), 3);
}

TEST(DepthKeys, TriangleTruncatesTowardZero) {
    struct Case {
        std::int32_t z0, z1, z2, key;
    };
    // Traced: 3 + 4 + 4 = 11 gives 3, −11 gives −3, and 300 − 600 = −300 gives −100; INT_MAX + 1
    // wraps to INT_MIN before the division by 3.
    const Case cases[] = {
        {3, 4, 4, 3},
        {-3, -4, -4, -3},
        {-1, 0, 0, 0},
        {300, -600, 0, -100},
        // The sum wraps to INT_MIN before dividing.
        {INT_MAX, 1, 0, INT_MIN / 3},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(triangle_depth(triangle_at(c.z0, c.z1, c.z2)), c.key)
            << c.z0 << ", " << c.z1 << ", " << c.z2;
    }
}

TEST(DepthKeys, QuadRoundsTowardMinusInfinity) {
    struct Case {
        std::int32_t z0, z1, z2, z3, key;
    };
    // Traced: a sum of −5 gives −2, not −1; INT_MIN − 1 wraps to INT_MAX, giving INT_MAX / 4.
    const Case cases[] = {
        {1, 1, 1, 2, 1},
        {-1, -1, -1, -2, -2},
        {-1, 0, 0, 0, -1},
        {4, 4, 4, 4, 4},
        {INT_MAX, 1, 0, 0, INT_MIN / 4},
        {INT_MIN, -1, 0, 0, INT_MAX / 4},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(quad_depth(quad_at(c.z0, c.z1, c.z2, c.z3)), c.key)
            << c.z0 << ", " << c.z1 << ", " << c.z2 << ", " << c.z3;
    }
}

TEST(DepthKeys, SpriteIsItsPointZWhateverElseItHolds) {
    MeshSprite s;
    // The third field is z, so the key is −123; mode and opacity play no part.
    s.point = {7, -8, -123, 9, 10, 0xF81F};
    s.mode = static_cast<SpriteMode>(1);
    s.opacity = 255;
    EXPECT_EQ(sprite_depth(s), -123);
}

} // namespace

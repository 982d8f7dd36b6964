/*
 * Checks the Mesh container, which keeps separate lists of triangles, quads and sprites.
 * mesh_add_quad and mesh_add_sprite append a copy and return the mesh, so calls can chain.
 * mesh_clear empties all three lists, mesh_copy replaces every list of the destination with copies
 * of the source's, and mesh_append adds the source's records after the destination's. The fixture
 * builds records with distinct fields from seeds plus one texture bitmap, and expect_lists
 * compares both the counts and the contents of all three lists.
 */
#include "geometry/geometry.h"
#include "print.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

MeshQuad make_quad(std::int32_t seed, PolygonMode mode, BITMAP *texture) {
    MeshQuad q;
    for (int i = 0; i < 4; ++i)
        q.corners[i] = {seed + i, seed * 2 - i, seed * 3 + i, i, -i, 0x07E0 + i};
    q.mode = mode;
    q.texture = texture;
    return q;
}

MeshSprite make_sprite(std::int32_t seed, SpriteMode mode, BITMAP *picture) {
    MeshSprite s;
    s.point = {seed, -seed, seed * 5, 1, 2, 0x001F};
    s.mode = mode;
    // The low byte of the seed: 30 stays 30 and −40 becomes 216.
    s.opacity = seed & 0xFF;
    s.picture = picture;
    return s;
}

MeshTriangle make_triangle(std::int32_t seed) {
    MeshTriangle t;
    for (int i = 0; i < 3; ++i)
        t.corners[i] = {seed, seed + i, -seed, 4 * i, 5 * i, 0xF800};
    t.mode = PolygonMode::gouraud;
    return t;
}

class MeshTest : public testing::Test {
  protected:
    void SetUp() override {
        texture = create_bitmap_ex(16, 8, 8);
        ASSERT_NE(texture, nullptr);
        // Mode 3 is not a polygon mode and 1 not a sprite mode: stored and copied all the same.
        a = make_quad(10, PolygonMode::textured, texture);
        b = make_quad(-20, static_cast<PolygonMode>(3), nullptr);
        s1 = make_sprite(30, SpriteMode::blended, texture);
        s2 = make_sprite(-40, static_cast<SpriteMode>(1), nullptr);
        t1 = make_triangle(50);
    }
    void TearDown() override { destroy_bitmap(texture); }

    // A mesh of triangle t1, quads a, b and sprites s1, s2.
    void fill(Mesh &m) {
        // Triangles are pushed onto the vector directly; these tests use no add call for them.
        m.triangles.push_back(t1);
        mesh_add_quad(m, a);
        mesh_add_quad(m, b);
        mesh_add_sprite(m, s1);
        mesh_add_sprite(m, s2);
    }

    static void expect_lists(const Mesh &m, const std::vector<MeshTriangle> &triangles,
                             const std::vector<MeshQuad> &quads,
                             const std::vector<MeshSprite> &sprites) {
        EXPECT_EQ(m.triangle_count(), triangles.size());
        EXPECT_EQ(m.quad_count(), quads.size());
        EXPECT_EQ(m.sprite_count(), sprites.size());
        EXPECT_EQ(m.triangles, triangles);
        EXPECT_EQ(m.quads, quads);
        EXPECT_EQ(m.sprites, sprites);
    }

    BITMAP *texture = nullptr;
    MeshQuad a, b;
    MeshSprite s1, s2;
    MeshTriangle t1;
};

TEST_F(MeshTest, NewAndClearedMeshesAreEmpty) {
    Mesh fresh;
    expect_lists(fresh, {}, {}, {});

    Mesh m;
    fill(m);
    mesh_clear(m);
    expect_lists(m, {}, {}, {});
    mesh_add_quad(m, b);
    expect_lists(m, {}, {b}, {});
}

TEST_F(MeshTest, AddsCopyRecordsWholeInOrder) {
    Mesh m;
    MeshQuad q = a;
    mesh_add_quad(m, q);
    expect_lists(m, {}, {a}, {});
    q.corners[0].x = 999; // the mesh holds its own copy
    // The add returns the mesh it was given, so the second add lands in the same mesh after b.
    mesh_add_quad(mesh_add_quad(m, b), q);
    expect_lists(m, {}, {a, b, q}, {});

    mesh_add_sprite(mesh_add_sprite(m, s2), s1);
    expect_lists(m, {}, {a, b, q}, {s2, s1});
}

TEST_F(MeshTest, AddingTheMeshsOwnRecordCopiesIt) {
    // Enough adds that the lists move in memory while the argument lives in the old storage.
    Mesh m;
    mesh_add_quad(m, a);
    mesh_add_sprite(m, s1);
    // Each add passes a reference into the mesh's own list while that list grows, and every copy
    // must still equal the first record, 41 in all.
    for (int i = 0; i < 40; ++i) {
        mesh_add_quad(m, m.quads.back());
        mesh_add_sprite(m, m.sprites.back());
    }
    expect_lists(m, {}, std::vector<MeshQuad>(41, a), std::vector<MeshSprite>(41, s1));
}

TEST_F(MeshTest, CopyIsDeepAndReplacesTheDestination) {
    Mesh source;
    fill(source);
    Mesh destination;
    mesh_add_quad(destination, make_quad(77, PolygonMode::wire, nullptr));
    mesh_add_sprite(destination, s2);
    destination.triangles.push_back(make_triangle(1));
    destination.triangles.push_back(make_triangle(2));

    // The destination's quad, sprite and two triangles are all gone afterwards, and later writes
    // to its copies leave the source unchanged.
    mesh_copy(destination, source);
    expect_lists(destination, {t1}, {a, b}, {s1, s2});

    destination.quads[0].corners[2].z = -5;
    destination.sprites[1].opacity = 0;
    destination.triangles[0].mode = PolygonMode::flat;
    expect_lists(source, {t1}, {a, b}, {s1, s2});
}

TEST_F(MeshTest, CopyOntoItselfLeavesTheMeshUnchanged) {
    Mesh m;
    fill(m);
    mesh_copy(m, m);
    expect_lists(m, {t1}, {a, b}, {s1, s2});
}

TEST_F(MeshTest, AppendJoinsEachList) {
    Mesh filled;
    fill(filled);
    Mesh empty;

    mesh_append(filled, empty);
    expect_lists(filled, {t1}, {a, b}, {s1, s2});

    mesh_append(empty, filled);
    expect_lists(empty, {t1}, {a, b}, {s1, s2});

    Mesh other;
    mesh_add_quad(other, b);
    mesh_add_sprite(other, s1);
    // mesh_append returns the destination, whose own records stay in front: b before a and b, and
    // s1 before s1 and s2.
    EXPECT_EQ(&mesh_append(other, filled), &other);
    expect_lists(other, {t1}, {b, a, b}, {s1, s1, s2});
    expect_lists(filled, {t1}, {a, b}, {s1, s2});
}

TEST_F(MeshTest, AppendingAMeshToItselfDoublesIt) {
    Mesh m;
    fill(m);
    // Each list is followed by a copy of what it held before the call, so every length doubles
    // rather than growing without end.
    mesh_append(m, m);
    expect_lists(m, {t1, t1}, {a, b, a, b}, {s1, s2, s1, s2});
}

} // namespace

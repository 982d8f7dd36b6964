#include "render/render.h"

#include "raster/raster.h"
#include "tests/support/bitmap.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr uint16_t background = 0x0841;

MeshTriangle flat_triangle(std::int32_t half, std::int32_t z, std::int32_t colour) {
    MeshTriangle t;
    t.corners[0] = {-half, -half, z, 0, 0, colour};
    t.corners[1] = {half, -half, z, 0, 0, colour};
    t.corners[2] = {0, half, z, 0, 0, colour};
    t.mode = PolygonMode::flat;
    return t;
}

MeshQuad flat_square(std::int32_t half, std::int32_t z, std::int32_t colour) {
    MeshQuad q;
    q.corners[0] = {-half, -half, z, 0, 0, colour};
    q.corners[1] = {half, -half, z, 0, 0, colour};
    q.corners[2] = {half, half, z, 0, 0, colour};
    q.corners[3] = {-half, half, z, 0, 0, colour};
    q.mode = PolygonMode::flat;
    return q;
}

MeshSprite sprite_at(std::int32_t z, BITMAP *picture, SpriteMode mode = SpriteMode::scaled) {
    MeshSprite s;
    s.point.z = z;
    s.mode = mode;
    s.opacity = 128;
    s.picture = picture;
    return s;
}

// The worked example of the drawing order, with each record smaller than the one drawn
// before it and centred on the screen: every record keeps a visible ring only if it was
// drawn after all the larger ones. Each sample pixel lies in one record's ring.
TEST(RenderMesh, WorkedExampleLeavesEveryRecordItsRing) {
    Bitmap frame = make_bitmap(640, 480, background);
    Bitmap far_picture = make_bitmap(200, 200, 0x2222); // 126x126 on screen at depth 300
    Bitmap near_picture = make_bitmap(20, 20, 0x5555);  // 18x18 at depth 50
    Mesh m;
    m.triangles.push_back(flat_triangle(400, 300, 0x1111));
    m.triangles.push_back(flat_triangle(40, 100, 0x4444)); // rows 207 and below
    mesh_add_sprite(m, sprite_at(300, far_picture.get())); // rows 177 to 302
    mesh_add_sprite(m, sprite_at(50, near_picture.get())); // rows 231 to 248
    mesh_add_quad(m, flat_square(70, 200, 0x3333));        // rows 190 to 290
    render_mesh(frame.get(), m, -400, 1500);

    EXPECT_EQ(pixel(frame, 320, 130), 0x1111) << "triangle 300";
    EXPECT_EQ(pixel(frame, 320, 182), 0x2222) << "sprite 300";
    EXPECT_EQ(pixel(frame, 320, 198), 0x3333) << "quad 200";
    EXPECT_EQ(pixel(frame, 320, 215), 0x4444) << "triangle 100";
    EXPECT_EQ(pixel(frame, 320, 240), 0x5555) << "sprite 50";
    EXPECT_EQ(pixel(frame, 5, 470), background);
}

// Equal keys across kinds go triangle, sprite, quad, so the quad ends on top; the sprite at
// key -1 goes before the quad whose key rounds down to -2.
TEST(RenderMesh, QuadEndsOnTopOfEqualAndRoundedKeys) {
    Bitmap picture = make_bitmap(100, 100, 0x2222);
    const struct {
        const char *name;
        std::array<std::int32_t, 4> quad_z;
        std::int32_t other_z;
    } cases[] = {{"equal keys", {0, 0, 0, 0}, 0}, {"quad key -2", {-1, -1, -1, -2}, -1}};
    for (const auto &c : cases) {
        Bitmap frame = make_bitmap(640, 480, background);
        Mesh m;
        MeshQuad q = flat_square(40, 0, 0x3333);
        for (int i = 0; i < 4; ++i)
            q.corners[i].z = c.quad_z[i];
        mesh_add_quad(m, q);
        mesh_add_sprite(m, sprite_at(c.other_z, picture.get()));
        m.triangles.push_back(flat_triangle(60, c.other_z, 0x1111));
        render_mesh(frame.get(), m, -400, 1500);
        EXPECT_EQ(pixel(frame, 320, 240), 0x3333) << c.name;
    }
}

// A mesh is only read: the fillers' and outlines' depth guards change their copies.
TEST(RenderMesh, MeshIsUnchangedAfterItsCornersAtTheViewerAreDrawn) {
    Bitmap frame = make_bitmap(640, 480, background);
    Mesh m;
    MeshQuad q = flat_square(100, 0, 0x3333);
    q.corners[0] = {-1, -1, -512, 0, 0, 0x3333};
    mesh_add_quad(m, q);
    MeshTriangle t = flat_triangle(100, 0, 0x7777);
    t.mode = PolygonMode::wire;
    t.corners[1].z = -512;
    m.triangles.push_back(t);
    const MeshQuad quad_before = m.quads[0];
    const MeshTriangle triangle_before = m.triangles[0];

    render_mesh(frame.get(), m, -400, 1500);

    EXPECT_EQ(m.quads[0], quad_before);
    EXPECT_EQ(m.triangles[0], triangle_before);
    EXPECT_EQ(m.quad_count(), 1u);
    EXPECT_EQ(pixel(frame, 330, 250), 0x3333) << "the quad was drawn";
}

// Records whose mode names no drawer leave the frame exactly as the mesh without them does.
TEST(RenderMesh, RecordsWithoutADrawerChangeNothing) {
    Bitmap picture = make_bitmap(64, 64, 0x2222);
    Mesh with, without;
    mesh_add_quad(without, flat_square(50, 100, 0x3333));
    mesh_add_quad(with, flat_square(50, 100, 0x3333));
    for (std::int32_t mode : {3, 5, -1}) {
        MeshQuad q = flat_square(80, 0, 0x6666);
        q.mode = static_cast<PolygonMode>(mode);
        mesh_add_quad(with, q);
        MeshTriangle t = flat_triangle(80, 0, 0x6666);
        t.mode = static_cast<PolygonMode>(mode);
        with.triangles.push_back(t);
    }
    for (std::int32_t mode : {1, 2, 4, 7})
        mesh_add_sprite(with, sprite_at(0, picture.get(), static_cast<SpriteMode>(mode)));

    Bitmap frame_with = make_bitmap(640, 480, background);
    Bitmap frame_without = make_bitmap(640, 480, background);
    render_mesh(frame_with.get(), with, -400, 1500);
    render_mesh(frame_without.get(), without, -400, 1500);
    EXPECT_TRUE(same_pixels(frame_with.get(), frame_without.get()));
    EXPECT_EQ(pixel(frame_with, 320, 240), 0x3333);
}

// Each mode reaches its own drawer: rendering a one-record mesh leaves the same frame as
// calling the drawer on a copy of the record.
struct DispatchCase {
    const char *name;
    std::function<void(Mesh &, BITMAP *texture)> build;
    std::function<void(BITMAP *target, const Mesh &)> draw_directly;
};

MeshTriangle shaded_triangle(PolygonMode mode) {
    MeshTriangle t;
    t.corners[0] = {-120, -90, 40, 0, 0, 0xF800};
    t.corners[1] = {130, -60, 0, 63, 0, 0x07E0};
    t.corners[2] = {-20, 110, 90, 20, 63, 0x001F};
    t.mode = mode;
    return t;
}

MeshQuad shaded_quad(PolygonMode mode) {
    MeshQuad q;
    q.corners[0] = {-100, -80, 0, 0, 0, 0xF800};
    q.corners[1] = {110, -90, 50, 0, 0, 0x07E0};
    q.corners[2] = {90, 100, 20, 0, 0, 0x001F};
    q.corners[3] = {-110, 70, 0, 0, 0, 0xFFE0};
    q.mode = mode;
    return q;
}

DispatchCase triangle_case(const char *name, PolygonMode mode,
                           void (*drawer)(BITMAP *, MeshTriangle &)) {
    return {name,
            [mode](Mesh &m, BITMAP *texture) {
                MeshTriangle t = shaded_triangle(mode);
                t.texture = texture;
                m.triangles.push_back(t);
            },
            [drawer](BITMAP *target, const Mesh &m) {
                MeshTriangle copy = m.triangles[0];
                drawer(target, copy);
            }};
}

DispatchCase quad_case(const char *name, PolygonMode mode, void (*drawer)(BITMAP *, MeshQuad &)) {
    return {name,
            [mode](Mesh &m, BITMAP *texture) {
                MeshQuad q = shaded_quad(mode);
                q.texture = texture;
                mesh_add_quad(m, q);
            },
            [drawer](BITMAP *target, const Mesh &m) {
                MeshQuad copy = m.quads[0];
                drawer(target, copy);
            }};
}

DispatchCase sprite_case(const char *name, SpriteMode mode,
                         void (*drawer)(BITMAP *, const MeshSprite &)) {
    return {
        name,
        [mode](Mesh &m, BITMAP *texture) { mesh_add_sprite(m, sprite_at(-100, texture, mode)); },
        [drawer](BITMAP *target, const Mesh &m) { drawer(target, m.sprites[0]); }};
}

const std::vector<DispatchCase> dispatch_cases = {
    triangle_case("TriangleFlat", PolygonMode::flat, fill_triangle_flat),
    triangle_case("TriangleGouraud", PolygonMode::gouraud, fill_triangle_gouraud),
    triangle_case("TriangleTextured", PolygonMode::textured, fill_triangle_textured),
    triangle_case("TriangleWire", PolygonMode::wire, draw_triangle_wire),
    quad_case("QuadFlat", PolygonMode::flat, fill_quad_flat),
    quad_case("QuadGouraud", PolygonMode::gouraud, fill_quad_gouraud),
    quad_case("QuadTextured", PolygonMode::textured, fill_quad_textured),
    quad_case("QuadWire", PolygonMode::wire, draw_quad_wire),
    sprite_case("SpriteScaled", SpriteMode::scaled, draw_sprite_projected),
    sprite_case("SpriteBlended", SpriteMode::blended, draw_sprite_blended),
};

void PrintTo(const DispatchCase &c, std::ostream *os) {
    *os << c.name;
}

class RenderDispatch : public testing::TestWithParam<DispatchCase> {};

TEST_P(RenderDispatch, ModeReachesItsDrawer) {
    const DispatchCase &c = GetParam();
    // A texture whose every texel differs from its neighbours, with some mask texels, so that
    // the textured drawers and the sprites leave a picture no other drawer would.
    Bitmap texture = make_bitmap(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            putpixel(texture.get(), x, y, (x + y) % 9 == 0 ? 0xF81F : (x * 997 + y * 131) & 0xFFFF);
    Mesh m;
    c.build(m, texture.get());
    Bitmap rendered = make_bitmap(640, 480, background);
    Bitmap direct = make_bitmap(640, 480, background);
    render_mesh(rendered.get(), m, -400, 1500);
    c.draw_directly(direct.get(), m);
    EXPECT_TRUE(same_pixels(rendered.get(), direct.get()));
    EXPECT_GT(pixels_not(rendered.get(), background), 100) << "the record drew something";
}

INSTANTIATE_TEST_SUITE_P(Modes, RenderDispatch, testing::ValuesIn(dispatch_cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(RenderMesh, EmptyMeshDrawsNothing) {
    Bitmap frame = make_bitmap(640, 480, background);
    Bitmap untouched = make_bitmap(640, 480, background);
    Mesh m;
    render_mesh(frame.get(), m, -400, 1500);
    EXPECT_TRUE(same_pixels(frame.get(), untouched.get()));
}

} // namespace

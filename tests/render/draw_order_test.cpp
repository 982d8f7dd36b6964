/*
 * Checks that draw_order returns mesh records far to near, keeping only depths strictly inside the
 * near/far window. Each OrderCase gives per-kind depth lists; build turns them into a mesh, and
 * describe turns the actual and expected orders into strings such as "T0 S0 Q0 ", so a failure
 * prints both. The parameterised suite runs each case under its own name. A separate test uses
 * many equal keys to check that ties keep mesh order.
 */
#include "render/draw_order.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using Kind = RecordKind;

// Each depth list's position is that record's index within its kind; expected lists the references
// in the order they should be drawn.
struct OrderCase {
    const char *name;
    std::vector<std::array<std::int32_t, 3>> triangles; // corner depths
    std::vector<std::int32_t> sprites;                  // point depths
    std::vector<std::array<std::int32_t, 4>> quads;     // corner depths
    std::int32_t near;
    std::int32_t far;
    std::vector<RecordRef> expected;
};

// Only depths are set and every other field keeps its default. Triangles are pushed straight into
// m.triangles, while sprites and quads go through the mesh_add helpers.
void build(Mesh &m, const OrderCase &c) {
    for (const auto &zs : c.triangles) {
        MeshTriangle t;
        for (int i = 0; i < 3; ++i)
            t.corners[i].z = zs[i];
        m.triangles.push_back(t);
    }
    for (std::int32_t z : c.sprites) {
        MeshSprite s;
        s.point.z = z;
        mesh_add_sprite(m, s);
    }
    for (const auto &zs : c.quads) {
        MeshQuad q;
        for (int i = 0; i < 4; ++i)
            q.corners[i].z = zs[i];
        mesh_add_quad(m, q);
    }
}

// The kind's value picks a letter from "TSQ", followed by the index and a space; for example
// {quad, 0}, {triangle, 1} becomes "Q0 T1 ".
std::string describe(const std::vector<RecordRef> &order) {
    std::string s;
    for (const RecordRef &r : order)
        s += "TSQ"[static_cast<int>(r.kind)] + std::to_string(r.index) + " ";
    return s;
}

// Keys descend, and equal keys go triangle, sprite, quad. In WorkedExample the keys are T0 300, S0
// 300, Q0 200, T1 100 and S1 50. A quad's corners -1, -1, -1, -2 average -1.25, which rounds down
// to -2, so the sprite at -1 goes first. A triangle's corners -1, 0, 0 average -0.33, which
// truncates to 0 and ties with the sprite at 0.
const std::vector<OrderCase> order_cases = {
    {"EmptyMesh", {}, {}, {}, -400, 1500, {}},
    {"WorkedExample",
     {{300, 300, 300}, {100, 100, 100}},
     {300, 50},
     {{200, 200, 200, 200}},
     -400,
     1500,
     {{Kind::triangle, 0},
      {Kind::sprite, 0},
      {Kind::quad, 0},
      {Kind::triangle, 1},
      {Kind::sprite, 1}}},
    {"BoundsAreExclusive",
     {{-100, -100, -100}},
     {1000, 999},
     {{-99, -99, -99, -99}, {-100, -100, -100, -100}},
     -100,
     1000,
     {{Kind::sprite, 1}, {Kind::quad, 0}}},
    {"WindowTakingNothing", {{5, 5, 5}}, {5}, {{5, 5, 5, 5}}, 5, 6, {}},
    {"EqualKeysAcrossKindsPutTheQuadLast",
     {{7, 7, 7}},
     {7},
     {{7, 7, 7, 7}},
     -100,
     100,
     {{Kind::triangle, 0}, {Kind::sprite, 0}, {Kind::quad, 0}}},
    {"SpriteBeatsQuadOnlyOnStrictlyGreaterTriangle",
     {{3, 3, 3}},
     {7},
     {{7, 7, 7, 7}},
     -100,
     100,
     {{Kind::sprite, 0}, {Kind::quad, 0}, {Kind::triangle, 0}}},
    {"EqualQuadsKeepMeshOrder",
     {},
     {},
     {{7, 7, 7, 7}, {7, 7, 7, 7}, {9, 9, 9, 9}, {7, 7, 7, 7}},
     -100,
     100,
     {{Kind::quad, 2}, {Kind::quad, 0}, {Kind::quad, 1}, {Kind::quad, 3}}},
    {"QuadKeyRoundsDownSoTheSpriteGoesFirst",
     {},
     {-1},
     {{-1, -1, -1, -2}},
     -100,
     100,
     {{Kind::sprite, 0}, {Kind::quad, 0}}},
    {"TriangleKeyTruncatesTowardZero",
     {{-1, 0, 0}},
     {0},
     {{-1, 0, 0, 0}},
     -100,
     100,
     {{Kind::triangle, 0}, {Kind::sprite, 0}, {Kind::quad, 0}}},
    {"OneKindSortedStably",
     {},
     {1, 5, 3, 5, 2},
     {},
     -100,
     100,
     {{Kind::sprite, 1},
      {Kind::sprite, 3},
      {Kind::sprite, 2},
      {Kind::sprite, 4},
      {Kind::sprite, 0}}},
    {"ExhaustedListsDropOut",
     {{10, 10, 10}},
     {},
     {{20, 20, 20, 20}, {5, 5, 5, 5}, {1, 1, 1, 1}},
     -100,
     100,
     {{Kind::quad, 0}, {Kind::triangle, 0}, {Kind::quad, 1}, {Kind::quad, 2}}},
    {"ExtremeKeysInsideTheWidestWindow",
     {},
     {INT_MAX - 1, INT_MIN + 1, INT_MAX, INT_MIN},
     {},
     INT_MIN,
     INT_MAX,
     {{Kind::sprite, 0}, {Kind::sprite, 1}}},
};

// Found by argument-dependent lookup, so gtest prints a failing case by its name instead of its
// raw bytes.
void PrintTo(const OrderCase &c, std::ostream *os) {
    *os << c.name;
}

class DrawOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(DrawOrder, DrawsFarToNearInsideTheWindow) {
    const OrderCase &c = GetParam();
    Mesh m;
    build(m, c);
    EXPECT_EQ(describe(draw_order(m, c.near, c.far)), describe(c.expected));
}

// Generated test names must be valid identifiers, which is why every case name has no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, DrawOrder, testing::ValuesIn(order_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// Enough records that a sort which is not stable shows it: within each key, mesh order.
TEST(DrawOrderSort, ManyEqualKeysKeepMeshOrder) {
    Mesh m;
    for (int i = 0; i < 60; ++i) {
        MeshSprite s;
        // (i * 7) % 5 cycles through 0, 2, 4, 1, 3, so each key from 0 to 4 occurs twelve times,
        // interleaved. The window from -1 to 5 excludes none of them.
        s.point.z = (i * 7) % 5;
        mesh_add_sprite(m, s);
    }
    const std::vector<RecordRef> order = draw_order(m, -1, 5);
    ASSERT_EQ(order.size(), 60u);
    for (std::size_t i = 1; i < order.size(); ++i) {
        const std::int32_t before = m.sprites[order[i - 1].index].point.z;
        const std::int32_t after = m.sprites[order[i].index].point.z;
        // Neighbours must have strictly falling depth, or equal depth with rising mesh index.
        ASSERT_TRUE(before > after || (before == after && order[i - 1].index < order[i].index))
            << "position " << i;
    }
}

} // namespace

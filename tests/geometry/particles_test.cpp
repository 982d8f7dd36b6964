/*
 * Checks the particle step and the sorting of particles into two meshes. particles_update adds
 * gravity to each particle's vertical speed, moves the particle by its speeds, and lowers its life
 * by a fixed amount. A falling particle that would reach or pass the floor height bounces, but
 * only when its rounded horizontal distance from the vertical axis lies within the disc.
 * particles_to_meshes turns each particle into a blended sprite and appends it to one of two
 * meshes by comparing its height with a limit. The fixture owns one small picture, and every
 * sprite test points its particles at it.
 */
#include "geometry/geometry.h"
#include "print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace {

// Added to vy once per step; every case that does not bounce expects vy + 0.02, so 2 becomes 2.02.
constexpr float gravity = 0.02f;

// The floor passed to particles_update; its y is the height the bounce cases cross, and x and z
// stay at -100 throughout.
MeshPoint floor_at(std::int32_t y) {
    return {-100, y, -100, 0, 0, 0};
}

// A bounce sets vy to -0.8 times the old speed, with no gravity added, and then moves by it: vy 2
// at y 99 gives -1.6 and 97.4. Without a bounce, gravity is added first and then the particle
// moves: 2.02 and 101.02.
TEST(ParticlesUpdate, BouncesOnlyWhenFallingOntoTheDisc) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char *name;
        float x, z, y, vy;
        float new_vy, new_y;
    };
    // Floor at height 100; the disc has radius 99 around the vertical axis.
    const Case cases[] = {
        {"falls onto the disc", 50, 0, 99, 2, -1.6f, 97.4f},
        {"just off the disc", 100, 0, 99, 2, 2.02f, 101.02f},
        {"distance 99.4 rounds to 99", 99.4f, 0, 99, 2, -1.6f, 97.4f},
        {"distance 99.5 rounds to 100", 99.5f, 0, 99, 2, 2.02f, 101.02f},
        {"diagonal 99.0", 70, -70, 99, 2, -1.6f, 97.4f},
        {"diagonal 100.4", -71, 71, 99, 2, 2.02f, 101.02f},
        {"far off, distance saturates", 1000, 0, 99, 2, 2.02f, 101.02f},
        {"lands exactly on the floor", 0, 0, 98, 2, -1.6f, 96.4f},
        {"still above the floor", 0, 0, 90, 2, 2.02f, 92.02f},
        {"rising never bounces", 0, 0, 100, -1, -0.98f, 99.02f},
        {"rising below the floor", 0, 0, 150, -1, -0.98f, 149.02f},
        {"position not a number is off the disc", nan, 0, 99, 2, 2.02f, 101.02f},
        // Bounced in double precision: single precision would give -0.16000001.
        {"slow bounce", 0, 0, 99.9f, 0.2f, -0.16f, 99.74f},
    };
    for (const Case &c : cases) {
        Particle p;
        p.x = c.x;
        p.z = c.z;
        p.y = c.y;
        p.vy = c.vy;
        p.life = 196;
        particles_update(&p, 1, gravity, floor_at(100));
        // Speeds are compared exactly, so the double-precision bounce is pinned to the last bit,
        // not just approximated.
        EXPECT_EQ(p.vy, c.new_vy) << c.name;
        EXPECT_FLOAT_EQ(p.y, c.new_y) << c.name;
    }
}

// Life drops by 0.392 each step whatever its value: 196 gives 195.608 and 1 gives 0.608, so the
// fade is a subtraction, not a scaling.
TEST(ParticlesUpdate, MovesAndFadesEveryParticle) {
    Particle ps[2];
    ps[0].vx = 1.5f;
    ps[0].vz = -2;
    ps[0].life = 196;
    ps[1].x = 300;
    ps[1].life = 1;
    particles_update(ps, 2, gravity, floor_at(100));
    EXPECT_EQ(ps[0].x, 1.5f);
    EXPECT_EQ(ps[0].z, -2);
    EXPECT_EQ(ps[0].life, 195.608f);
    EXPECT_EQ(ps[1].x, 300);
    // From rest, y becomes 0.02, so gravity reaches vy before vy moves y.
    EXPECT_FLOAT_EQ(ps[1].y, 0.02f);
    // Faded in double precision: single precision would give 0.60800004.
    EXPECT_EQ(ps[1].life, 0.608f);

    const Particle before = ps[0];
    // Counts of zero and below must leave every particle untouched.
    particles_update(ps, 0, gravity, floor_at(100));
    particles_update(ps, -1, gravity, floor_at(100));
    EXPECT_EQ(ps[0].life, before.life);
    EXPECT_EQ(ps[0].x, before.x);
}

// 500 steps of 0.392 take 196 to zero, so a full life lasts 500 steps.
TEST(ParticlesUpdate, LifeRunsOutOverOneLifetime) {
    Particle p;
    p.life = 196;
    for (int i = 0; i < 500; ++i)
        particles_update(&p, 1, gravity, floor_at(100));
    EXPECT_NEAR(p.life, 0, 0.01);
}

TEST(ParticlesUpdate, DroppedBallComesBackUpOnlyOverTheDisc) {
    // Two balls dropped from rest at height 50, one over the disc and one beyond its edge.
    Particle ps[2];
    ps[0].x = 30;
    ps[1].x = 150;
    ps[0].y = ps[1].y = 50;
    float lowest_after_bounce = 1000;
    bool reached_floor = false;
    // In 200 steps from rest, the ball beyond the disc falls 0.02 * 200 * 201 / 2 = 402, to about
    // 452, which is past 400.
    for (int i = 0; i < 200; ++i) {
        particles_update(ps, 2, gravity, floor_at(100));
        reached_floor |= ps[0].y > 98;
        // The minimum is taken only once the floor was reached, so the starting height of 50 is
        // not counted.
        if (reached_floor) lowest_after_bounce = std::min(lowest_after_bounce, ps[0].y);
    }
    EXPECT_TRUE(reached_floor);
    // Four fifths of the speed brings it back to about 100 - 0.64 * 50.
    EXPECT_NEAR(lowest_after_bounce, 68, 2);
    EXPECT_GT(ps[1].y, 400);
}

// Each test gets a fresh 4x4 16-bit bitmap, which is freed afterwards; the sprites are checked to
// point at it.
class ParticlesToMeshesTest : public testing::Test {
  protected:
    void SetUp() override {
        ball = create_bitmap_ex(16, 4, 4);
        ASSERT_NE(ball, nullptr);
    }
    void TearDown() override { destroy_bitmap(ball); }
    BITMAP *ball = nullptr;
};

// With a limit of 100, heights 99.9, -5 and 0 go to the first mesh, and 100.0 and 150.5 go to the
// second. Each is appended in particle order after what the mesh already holds.
TEST_F(ParticlesToMeshesTest, SplitsByHeightInParticleOrder) {
    const float ys[] = {99.9f, 100.0f, -5, 150.5f, 0};
    Particle ps[5];
    for (int i = 0; i < 5; ++i) {
        ps[i].y = ys[i];
        ps[i].x = static_cast<float>(i);
        ps[i].picture = ball;
    }
    Mesh above, below;
    MeshSprite kept;
    kept.opacity = 77;
    mesh_add_sprite(above, kept); // not cleared: the caller does that
    particles_to_meshes(above, below, ps, 5, 100);

    ASSERT_EQ(above.sprite_count(), 4u);
    EXPECT_EQ(above.sprites[0], kept);
    EXPECT_EQ(above.sprites[1].point.x, 0);
    EXPECT_EQ(above.sprites[2].point.x, 2);
    EXPECT_EQ(above.sprites[3].point.x, 4);
    ASSERT_EQ(below.sprite_count(), 2u);
    EXPECT_EQ(below.sprites[0].point.x, 1);
    EXPECT_EQ(below.sprites[1].point.x, 3);
    EXPECT_EQ(above.quad_count() + below.quad_count(), 0u);
}

TEST_F(ParticlesToMeshesTest, MakesBlendedSpritesTruncatedTowardZero) {
    Particle p;
    p.picture = ball;
    p.x = -2.7f;
    p.y = 3.9f;
    p.z = -0.5f;
    p.life = 196;
    // Zero gravity and a floor far away leave the speeds at zero, so this step only fades life to
    // 195.608, which the opacity truncates to 195.
    particles_update(&p, 1, 0, floor_at(1000)); // life 195.608
    p.x = -2.7f;
    p.y = 3.9f;
    Mesh above, below;
    particles_to_meshes(above, below, &p, 1, 100);
    ASSERT_EQ(above.sprite_count(), 1u);
    const MeshSprite &s = above.sprites[0];
    EXPECT_EQ(s.mode, SpriteMode::blended);
    EXPECT_EQ(s.opacity, 195);
    // Coordinates are truncated toward zero (-2.7 to -2, 3.9 to 3, -0.5 to 0), and u, v and colour
    // are zero.
    EXPECT_EQ(s.point, (MeshPoint{-2, 3, 0, 0, 0, 0}));
    EXPECT_EQ(s.picture, ball);
    EXPECT_EQ(below.sprite_count(), 0u);
}

TEST_F(ParticlesToMeshesTest, LifeLongRunOutClampsOpacity) {
    // A particle nobody restarts fades below any int; its sprite must still be well defined.
    Particle p;
    // Out-of-range values saturate: life -3e9 gives an opacity of INT_MIN, and height 5e9 gives
    // INT_MAX and sends the sprite to the second mesh.
    p.life = -3e9f;
    p.y = 5e9f;
    Mesh above, below;
    particles_to_meshes(above, below, &p, 1, 100);
    ASSERT_EQ(below.sprite_count(), 1u);
    EXPECT_EQ(below.sprites[0].opacity, INT_MIN);
    EXPECT_EQ(below.sprites[0].point.y, INT_MAX);
}

} // namespace

// Bouncing particles and their conversion to blended sprites.
#include "geometry/geometry.h"
#include "geometry/truncate.h"

#include <cmath>

namespace {

constexpr std::int32_t disc_radius = 99;
// The constants are doubles on purpose: the products are taken in double precision and then
// stored as floats, which is what makes 2 * -0.8 give exactly the float nearest -1.6.
constexpr double bounce = -0.8;
// 196 / 500: a particle starts with life 196 and is restarted every 500 updates.
constexpr double fade = 0.392;

// Whether a point at horizontal distance sqrt(s) from the vertical axis is over the disc. The
// distance goes through the library's fix square root, so s above 32767 saturates to a distance
// of about 181. A NaN has no distance, and ftofix of it would be undefined: it is off the disc.
bool over_disc(float s) {
    if (std::isnan(s)) return false;
    return fixtoi(fixsqrt(ftofix(s))) <= disc_radius;
}

} // namespace

void particles_update(Particle *particles, std::int32_t count, float gravity,
                      const MeshPoint &floor_point) {
    const float floor_y = static_cast<float>(floor_point.y);
    for (std::int32_t i = 0; i < count; ++i) {
        Particle &p = particles[i];
        const float s = p.x * p.x + p.z * p.z;
        // vy >= 0 is false for a NaN, which therefore falls on under gravity.
        if (p.vy >= 0.0f && p.y + p.vy >= floor_y && over_disc(s))
            p.vy = static_cast<float>(p.vy * bounce); // no gravity on the bouncing step
        else
            p.vy += gravity;
        p.x += p.vx;
        p.y += p.vy;
        p.z += p.vz;
        p.life = static_cast<float>(p.life - fade);
    }
}

void particles_to_meshes(Mesh &above, Mesh &below, const Particle *particles, std::int32_t count,
                         std::int32_t split_height) {
    const float split = static_cast<float>(split_height);
    MeshSprite s;
    s.mode = SpriteMode::blended;
    for (std::int32_t i = 0; i < count; ++i) {
        const Particle &p = particles[i];
        s.opacity = truncate_to_int(p.life);
        s.point.x = truncate_to_int(p.x);
        s.point.y = truncate_to_int(p.y);
        s.point.z = truncate_to_int(p.z);
        s.picture = p.picture;
        // Compared unconverted: y = 99.9 is above a split at 100.
        mesh_add_sprite(p.y < split ? above : below, s);
    }
}

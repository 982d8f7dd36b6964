// Point records, meshes, transforms, point clouds and particles.
//
// Coordinates: x right, y down, z away from the viewer; one unit is one pixel at z = 0.
// Angles are in the library's unit: 256 per full turn (64 is a quarter turn).
#pragma once

#include <allegro.h>

#include <array>
#include <cstdint>
#include <vector>

// ---- Records -------------------------------------------------------------------------------
// Plain values, copied whole; == compares every field.

// One corner of a triangle or quad, or the position of a sprite. Every field is cleared on
// construction, so a record nobody filled still reads as zeros rather than garbage.
struct MeshPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;
    std::int32_t u = 0;      // texel column, read only by the textured triangle drawer
    std::int32_t v = 0;      // texel row, read only by the textured triangle drawer
    std::int32_t colour = 0; // 5-6-5 in the low 16 bits, high 16 bits zero

    bool operator==(const MeshPoint &) const = default;
};

// Any other value is a valid record that no drawer draws (3 is not a polygon mode).
enum class PolygonMode : std::int32_t { flat = 0, gouraud = 1, textured = 2, wire = 4 };

// Sprites have no modes 1, 2 or 4; those values are stored but never drawn.
enum class SpriteMode : std::int32_t { scaled = 0, blended = 3 };

struct MeshTriangle {
    std::array<MeshPoint, 3> corners{};
    PolygonMode mode = PolygonMode::flat;
    BITMAP *texture = nullptr; // not owned; read by the textured mode only

    bool operator==(const MeshTriangle &) const = default;
};

// For the textured mode the corners are the texture's top-left, top-right, bottom-right and
// bottom-left, in that order.
struct MeshQuad {
    std::array<MeshPoint, 4> corners{};
    PolygonMode mode = PolygonMode::flat;
    BITMAP *texture = nullptr; // not owned

    bool operator==(const MeshQuad &) const = default;
};

// A camera-facing bitmap centred on the projection of `point` (only its x, y, z are used).
struct MeshSprite {
    MeshPoint point{};
    SpriteMode mode = SpriteMode::scaled;
    std::int32_t opacity = 0;  // 0..255, read by the blended mode only
    BITMAP *picture = nullptr; // not owned

    bool operator==(const MeshSprite &) const = default;
};

// Depth keys for the renderer's window and far-to-near order. Sums wrap at 32 bits.
// (z0 + z1 + z2) / 3, truncated toward zero.
std::int32_t triangle_depth(const MeshTriangle &t);
// (z0 + z1 + z2 + z3) >> 2, rounded toward minus infinity: -1, 0, 0, 0 gives -1.
std::int32_t quad_depth(const MeshQuad &q);
// The sprite point's z.
std::int32_t sprite_depth(const MeshSprite &s);

// ---- Mesh ----------------------------------------------------------------------------------

// Three ordered lists of records, each exactly as long as its count. Scene code may write
// single records in place (m.quads[i] = ...) but grows or shrinks the lists only through the
// operations below. A mesh is never copied by value: use mesh_copy.
struct Mesh {
    std::vector<MeshTriangle> triangles;
    std::vector<MeshSprite> sprites;
    std::vector<MeshQuad> quads;

    Mesh() = default;
    Mesh(const Mesh &) = delete;
    Mesh &operator=(const Mesh &) = delete;

    std::uint32_t triangle_count() const { return static_cast<std::uint32_t>(triangles.size()); }
    std::uint32_t sprite_count() const { return static_cast<std::uint32_t>(sprites.size()); }
    std::uint32_t quad_count() const { return static_cast<std::uint32_t>(quads.size()); }
};

void mesh_clear(Mesh &m);
// Deep copy; copying a mesh onto itself leaves it unchanged.
void mesh_copy(Mesh &destination, const Mesh &source);
// The record is copied before the list grows, so it may be one of m's own records.
Mesh &mesh_add_quad(Mesh &m, const MeshQuad &q);
Mesh &mesh_add_sprite(Mesh &m, const MeshSprite &s);
// Appends source's records after destination's, list by list; mesh_append(m, m) doubles m.
Mesh &mesh_append(Mesh &destination, const Mesh &source);

// ---- Transforms ----------------------------------------------------------------------------

// Rotates about X, then Y, then Z, rounding to whole units after each axis with the library's
// fix trigonometry (angles resolve to half units). u, v and colour are kept.
MeshPoint rotate_point(const MeshPoint &p, double ax, double ay, double az);
// The transforms change only x, y, z of every corner and sprite point, in place.
void mesh_rotate(Mesh &m, double ax, double ay, double az);
// Multiplies axis by axis by factor.x, factor.y, factor.z; products wrap at 32 bits.
void mesh_scale(Mesh &m, MeshPoint factor);
// Sums wrap at 32 bits.
void mesh_translate(Mesh &m, std::int32_t dx, std::int32_t dy, std::int32_t dz);

// ---- Point clouds --------------------------------------------------------------------------

// Clouds are caller-owned arrays with the count beside them. A count of 0 or less does nothing.
struct CloudPoint {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    bool operator==(const CloudPoint &) const = default;
};

// Point i takes the position (column, row, 0) of black pixel number i modulo the number of
// black pixels, scanning column by column, top to bottom. A 16-bit bitmap with no black pixel
// leaves the points unchanged.
void points_from_bitmap(CloudPoint *cloud, const BITMAP *dots, std::int32_t count);
void points_offset(CloudPoint *cloud, std::int32_t count, float dx, float dy, float dz);
void points_scale(CloudPoint *cloud, std::int32_t count, CloudPoint factor);
// deltas[i] = (to[i] - from[i]) / steps, in single precision.
void points_make_deltas(CloudPoint *deltas, const CloudPoint *from, const CloudPoint *to,
                        std::int32_t steps, std::int32_t count);
void points_add(CloudPoint *cloud, const CloudPoint *deltas, std::int32_t count);
// Replaces m's contents by one scaled sprite of `sprite` per point (coordinates truncated
// toward zero); with a count of 0 or less the mesh is left empty.
void mesh_from_points(Mesh &m, BITMAP *sprite, const CloudPoint *cloud, std::int32_t count);

// ---- Particles -----------------------------------------------------------------------------

struct Particle {
    BITMAP *picture = nullptr; // not owned
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float vx = 0.0f; // units per update
    float vy = 0.0f;
    float vz = 0.0f;
    float life = 0.0f; // remaining opacity
};

// One physics step: a falling particle about to reach floor_point.y within 99 units of the
// vertical axis bounces with four fifths of its speed; otherwise gravity is added. Then it
// moves and fades by 0.392.
void particles_update(Particle *particles, std::int32_t count, float gravity,
                      const MeshPoint &floor_point);
// Appends one blended sprite per particle: to `above` when y < split_height, else to `below`.
// Neither mesh is cleared first.
void particles_to_meshes(Mesh &above, Mesh &below, const Particle *particles, std::int32_t count,
                         std::int32_t split_height);

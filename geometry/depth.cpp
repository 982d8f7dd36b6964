// Depth keys by which the renderer windows and orders records.
#include "geometry/geometry.h"
#include "geometry/wrap32.h"

std::int32_t triangle_depth(const MeshTriangle &t) {
    const std::int32_t sum = wrap_add(wrap_add(t.corners[0].z, t.corners[1].z), t.corners[2].z);
    return sum / 3; // truncates toward zero, unlike the quad key
}

std::int32_t quad_depth(const MeshQuad &q) {
    const std::int32_t sum = wrap_add(wrap_add(q.corners[0].z, q.corners[1].z),
                                      wrap_add(q.corners[2].z, q.corners[3].z));
    return sum >> 2; // arithmetic shift: rounds toward minus infinity, unlike the triangle key
}

std::int32_t sprite_depth(const MeshSprite &s) {
    return s.point.z;
}

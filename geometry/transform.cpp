// In-place mesh transforms: rotation on the library's fix trigonometry, scale and translation.
#include "geometry/geometry.h"
#include "geometry/wrap32.h"

#include <cmath>

namespace {

// Raw 16.16 cosine and sine of one angle.
struct Turn {
    fixed cos;
    fixed sin;
};

Turn look_up(double angle) {
    // fixcos and fixsin offset the raw angle in signed arithmetic, which overflows near the ends
    // of the fix range (fixsin already below -32704 units), and ftofix saturates beyond 32767
    // units, which would turn a large angle into an unrelated one. Angles repeat every 256
    // units and fmod is exact, so reducing first picks the same table entry for every angle
    // the library handles and the right one for the rest. A NaN or infinite angle is no turn.
    const double reduced = std::isfinite(angle) ? std::fmod(angle, 256.0) : 0.0;
    const fixed a = ftofix(reduced);
    return {fixcos(a), fixsin(a)};
}

struct Turns {
    Turn x;
    Turn y;
    Turn z;
};

// fixtoi(cos * a - sin * b) and fixtoi(sin * a + cos * b): the raw products and their sum wrap
// at 32 bits before fixtoi rounds the 16.16 result to the nearest unit, halves upward.
std::int32_t turned_first(Turn t, std::int32_t a, std::int32_t b) {
    return fixtoi(wrap_sub(wrap_mul(t.cos, a), wrap_mul(t.sin, b)));
}

std::int32_t turned_second(Turn t, std::int32_t a, std::int32_t b) {
    return fixtoi(wrap_add(wrap_mul(t.sin, a), wrap_mul(t.cos, b)));
}

// Each axis works on the rounded results of the one before: the order X, Y, Z and the rounding
// in between are part of the result, so the steps are not merged into one matrix.
MeshPoint rotate_with(const MeshPoint &p, const Turns &t) {
    const std::int32_t y1 = turned_first(t.x, p.y, p.z);
    const std::int32_t z1 = turned_second(t.x, p.y, p.z);
    const std::int32_t x2 = turned_first(t.y, p.x, z1);
    const std::int32_t z2 = turned_second(t.y, p.x, z1);
    MeshPoint r = p;
    r.x = turned_first(t.z, x2, y1);
    r.y = turned_second(t.z, x2, y1);
    r.z = z2;
    return r;
}

Turns look_up_all(double ax, double ay, double az) {
    return {look_up(ax), look_up(ay), look_up(az)};
}

// Calls f on every triangle corner, quad corner and sprite point of m.
template <class F> void for_each_point(Mesh &m, F f) {
    for (MeshTriangle &t : m.triangles)
        for (MeshPoint &p : t.corners)
            f(p);
    for (MeshQuad &q : m.quads)
        for (MeshPoint &p : q.corners)
            f(p);
    for (MeshSprite &s : m.sprites)
        f(s.point);
}

} // namespace

MeshPoint rotate_point(const MeshPoint &p, double ax, double ay, double az) {
    return rotate_with(p, look_up_all(ax, ay, az));
}

void mesh_rotate(Mesh &m, double ax, double ay, double az) {
    const Turns t = look_up_all(ax, ay, az);
    for_each_point(m, [&t](MeshPoint &p) { p = rotate_with(p, t); });
}

void mesh_scale(Mesh &m, MeshPoint factor) {
    for_each_point(m, [&factor](MeshPoint &p) {
        p.x = wrap_mul(p.x, factor.x);
        p.y = wrap_mul(p.y, factor.y);
        p.z = wrap_mul(p.z, factor.z);
    });
}

void mesh_translate(Mesh &m, std::int32_t dx, std::int32_t dy, std::int32_t dz) {
    for_each_point(m, [=](MeshPoint &p) {
        p.x = wrap_add(p.x, dx);
        p.y = wrap_add(p.y, dy);
        p.z = wrap_add(p.z, dz);
    });
}

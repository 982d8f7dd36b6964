// Point clouds: read from dot bitmaps, placed, scaled, morphed and turned into sprite meshes.
#include "geometry/geometry.h"
#include "geometry/truncate.h"

namespace {

bool is_black(const BITMAP *b, int column, int row) {
    return reinterpret_cast<const std::uint16_t *>(b->line[row])[column] == 0;
}

// One column-major pass over the bitmap, filling points from `next` on. Returns the index after
// the last point written.
std::int32_t fill_pass(CloudPoint *cloud, const BITMAP *dots, std::int32_t next,
                       std::int32_t count) {
    for (int c = 0; c < dots->w; ++c) {
        for (int r = 0; r < dots->h; ++r) {
            if (next == count) return next;
            if (is_black(dots, c, r))
                cloud[next++] = {static_cast<float>(c), static_cast<float>(r), 0.0f};
        }
    }
    return next;
}

} // namespace

void points_from_bitmap(CloudPoint *cloud, const BITMAP *dots, std::int32_t count) {
    // The rows are read as 16-bit pixels; any other depth would read past their ends.
    if (dots->vtable->color_depth != 16) return;
    std::int32_t next = 0;
    while (next < count) {
        const std::int32_t before = next;
        next = fill_pass(cloud, dots, next, count);
        // A pass that found no black pixel would find none on any later pass either.
        if (next == before) return;
    }
}

void points_offset(CloudPoint *cloud, std::int32_t count, float dx, float dy, float dz) {
    for (std::int32_t i = 0; i < count; ++i) {
        cloud[i].x += dx;
        cloud[i].y += dy;
        cloud[i].z += dz;
    }
}

void points_scale(CloudPoint *cloud, std::int32_t count, CloudPoint factor) {
    for (std::int32_t i = 0; i < count; ++i) {
        cloud[i].x *= factor.x;
        cloud[i].y *= factor.y;
        cloud[i].z *= factor.z;
    }
}

void points_make_deltas(CloudPoint *deltas, const CloudPoint *from, const CloudPoint *to,
                        std::int32_t steps, std::int32_t count) {
    // Single precision throughout: 10 / 100 must give the float nearest 0.1. Zero steps give
    // infinite or NaN deltas, which mesh_from_points later clamps.
    const float n = static_cast<float>(steps);
    for (std::int32_t i = 0; i < count; ++i) {
        deltas[i] = {(to[i].x - from[i].x) / n, (to[i].y - from[i].y) / n,
                     (to[i].z - from[i].z) / n};
    }
}

void points_add(CloudPoint *cloud, const CloudPoint *deltas, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) {
        cloud[i].x += deltas[i].x;
        cloud[i].y += deltas[i].y;
        cloud[i].z += deltas[i].z;
    }
}

void mesh_from_points(Mesh &m, BITMAP *sprite, const CloudPoint *cloud, std::int32_t count) {
    mesh_clear(m);
    MeshSprite s;
    s.mode = SpriteMode::scaled;
    s.picture = sprite;
    for (std::int32_t i = 0; i < count; ++i) {
        s.point.x = truncate_to_int(cloud[i].x);
        s.point.y = truncate_to_int(cloud[i].y);
        s.point.z = truncate_to_int(cloud[i].z);
        mesh_add_sprite(m, s);
    }
}

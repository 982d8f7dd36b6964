// The mesh renderer: painter's algorithm over one mesh, farthest record first.
#pragma once

#include "geometry/geometry.h"

#include <allegro.h>

#include <cstdint>

// Draws every record of `mesh` whose depth key k satisfies near < k < far into the 640x480
// 16-bit `target`, far to near. Equal keys keep mesh order within a kind and go triangle,
// sprite, quad across kinds, so the quad ends on top. Records whose mode names no drawer
// are passed over. The drawers get copies of the records, so the mesh is left as it was.
void render_mesh(BITMAP *target, const Mesh &mesh, std::int32_t near, std::int32_t far);

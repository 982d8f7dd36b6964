// The renderer's depth window and far-to-near order, apart from the drawing (private to
// render/; the tests use it to check the order record by record).
#pragma once

#include "geometry/geometry.h"

#include <cstdint>
#include <vector>

// Declared in the order that breaks ties between kinds of equal depth.
enum class RecordKind { triangle, sprite, quad };

struct RecordRef {
    RecordKind kind;
    std::uint32_t index; // into the mesh's list of that kind
};

// The records inside the window (near < key < far), in the order they are drawn.
std::vector<RecordRef> draw_order(const Mesh &mesh, std::int32_t near, std::int32_t far);

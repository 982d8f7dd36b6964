// The mesh container: three ordered lists of records, each exactly as long as its count.
#include "geometry/geometry.h"

namespace {

// The joined list is built whole before it replaces the old one, so `source` may be
// `destination` itself (mesh_append(m, m)): vector::insert of a range from the same vector
// would be undefined.
template <class Record>
void append_records(std::vector<Record> &destination, const std::vector<Record> &source) {
    std::vector<Record> joined;
    joined.reserve(destination.size() + source.size());
    joined.insert(joined.end(), destination.begin(), destination.end());
    joined.insert(joined.end(), source.begin(), source.end());
    destination.swap(joined);
}

} // namespace

void mesh_clear(Mesh &m) {
    // clear() keeps the storage: the sprite meshes are emptied and refilled every frame.
    m.triangles.clear();
    m.sprites.clear();
    m.quads.clear();
}

void mesh_copy(Mesh &destination, const Mesh &source) {
    if (&destination == &source) return;
    destination.triangles = source.triangles;
    destination.sprites = source.sprites;
    destination.quads = source.quads;
}

// push_back copies its argument before it reallocates, so a record of m itself is safe to add.
Mesh &mesh_add_quad(Mesh &m, const MeshQuad &q) {
    m.quads.push_back(q);
    return m;
}

Mesh &mesh_add_sprite(Mesh &m, const MeshSprite &s) {
    m.sprites.push_back(s);
    return m;
}

Mesh &mesh_append(Mesh &destination, const Mesh &source) {
    append_records(destination.triangles, source.triangles);
    append_records(destination.sprites, source.sprites);
    append_records(destination.quads, source.quads);
    return destination;
}

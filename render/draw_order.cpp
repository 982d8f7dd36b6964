#include "render/draw_order.h"

#include <algorithm>
#include <array>

namespace {

struct KeyedIndex {
    std::int32_t key;
    std::uint32_t index;
};

// The window's bounds are both exclusive; records keep mesh order until the sort, which
// is stable so that equal keys stay in mesh order.
template <class Record, class DepthKey>
std::vector<KeyedIndex> select_far_to_near(const std::vector<Record> &records, std::int32_t near,
                                           std::int32_t far, DepthKey depth_key) {
    std::vector<KeyedIndex> list;
    list.reserve(records.size());
    for (std::uint32_t i = 0; i < records.size(); ++i) {
        const std::int32_t key = depth_key(records[i]);
        if (near < key && key < far) list.push_back({key, i});
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const KeyedIndex &a, const KeyedIndex &b) { return a.key > b.key; });
    return list;
}

} // namespace

std::vector<RecordRef> draw_order(const Mesh &mesh, std::int32_t near, std::int32_t far) {
    // Indexed by RecordKind, so that scanning the kinds in order and taking only a strictly
    // larger key breaks ties triangle, sprite, quad.
    const std::array<std::vector<KeyedIndex>, 3> lists = {
        select_far_to_near(mesh.triangles, near, far,
                           [](const MeshTriangle &t) { return triangle_depth(t); }),
        select_far_to_near(mesh.sprites, near, far,
                           [](const MeshSprite &s) { return sprite_depth(s); }),
        select_far_to_near(mesh.quads, near, far, [](const MeshQuad &q) { return quad_depth(q); }),
    };
    std::array<std::size_t, 3> heads{};
    std::vector<RecordRef> order;
    order.reserve(lists[0].size() + lists[1].size() + lists[2].size());
    for (;;) {
        int farthest = -1;
        for (int kind = 0; kind < 3; ++kind) {
            if (heads[kind] == lists[kind].size()) continue;
            if (farthest < 0 || lists[kind][heads[kind]].key > lists[farthest][heads[farthest]].key)
                farthest = kind;
        }
        if (farthest < 0) break;
        order.push_back(
            {static_cast<RecordKind>(farthest), lists[farthest][heads[farthest]++].index});
    }
    return order;
}

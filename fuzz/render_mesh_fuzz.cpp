// render_mesh over meshes of arbitrary records: any coordinates, modes and opacities, pictures
// and textures from 1x1 to 300x300. The target and every picture are guarded, and the mesh must
// come back exactly as it went in.
#include "fuzz/guarded_bitmap.h"
#include "fuzz/input.h"
#include "render/render.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Mostly the modes that draw, sometimes any value at all.
template <typename Mode> Mode consume_mode(FuzzedDataProvider &in, std::int32_t last_valid) {
    // One call in eight takes any 32-bit value, usually no enumerator. Otherwise the value is 0 to
    // last_valid, which still includes undrawn values such as 3 for polygons.
    if (in.ConsumeIntegralInRange(0, 7) == 0)
        return static_cast<Mode>(in.ConsumeIntegral<int32_t>());
    return static_cast<Mode>(in.ConsumeIntegralInRange<std::int32_t>(0, last_valid));
}

// Every field, u and v included, is a coordinate. The colour fits in 16 bits, keeping the high
// half zero as MeshPoint expects.
MeshPoint consume_point(FuzzedDataProvider &in) {
    MeshPoint p;
    p.x = consume_coordinate(in);
    p.y = consume_coordinate(in);
    p.z = consume_coordinate(in);
    p.u = consume_coordinate(in);
    p.v = consume_coordinate(in);
    p.colour = in.ConsumeIntegral<std::uint16_t>();
    return p;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    start_allegro();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // The provider hands out bytes in call order, so reordering any Consume call changes what
    // every stored input means.
    FuzzedDataProvider in(data, size);

    // The renderer's target is the 640x480 frame; the drawers also promise to stay inside a
    // smaller one.
    const bool full_frame = in.ConsumeIntegralInRange(0, 3) != 0;
    // A quarter of runs use a smaller target, which the drawers must also stay inside.
    const int target_w = full_frame ? 640 : in.ConsumeIntegralInRange(1, 640);
    const int target_h = full_frame ? 480 : in.ConsumeIntegralInRange(1, 480);
    GuardedBitmap target(target_w, target_h, in.ConsumeIntegral<std::uint32_t>());

    // Held through unique_ptr because GuardedBitmap can be neither copied nor moved, and each must
    // keep its address.
    std::vector<std::unique_ptr<GuardedBitmap>> pictures;
    const int picture_count = in.ConsumeIntegralInRange(1, 3);
    for (int i = 0; i < picture_count; ++i) {
        const int w = consume_side(in);
        const int h = consume_side(in);
        pictures.push_back(
            std::make_unique<GuardedBitmap>(w, h, in.ConsumeIntegral<std::uint32_t>()));
    }
    const auto consume_picture = [&] {
        // pictures always holds 1 to 3 entries, so size() - 1 cannot wrap.
        return pictures[in.ConsumeIntegralInRange<std::size_t>(0, pictures.size() - 1)]->get();
    };

    // Half the runs use the viewer's depth -512 as near, and half any value; far is likewise
    // 100000 or any value.
    const std::int32_t near = in.ConsumeBool() ? -512 : in.ConsumeIntegral<std::int32_t>();
    const std::int32_t far = in.ConsumeBool() ? 100000 : in.ConsumeIntegral<std::int32_t>();

    Mesh mesh;
    // At most 6 of each kind, so a mesh has up to 18 records.
    const int triangles = in.ConsumeIntegralInRange(0, 6);
    const int sprites = in.ConsumeIntegralInRange(0, 6);
    const int quads = in.ConsumeIntegralInRange(0, 6);
    for (int i = 0; i < triangles; ++i) {
        MeshTriangle t;
        for (MeshPoint &c : t.corners)
            c = consume_point(in);
        t.mode = consume_mode<PolygonMode>(in, 4);
        // Every record gets a texture, including those whose mode never reads it.
        t.texture = consume_picture();
        mesh.triangles.push_back(t);
    }
    for (int i = 0; i < sprites; ++i) {
        MeshSprite s;
        s.point = consume_point(in);
        s.mode = consume_mode<SpriteMode>(in, 3);
        s.opacity = in.ConsumeBool() ? in.ConsumeIntegralInRange(0, 255)
                                     : in.ConsumeIntegral<std::int32_t>();
        s.picture = consume_picture();
        mesh.sprites.push_back(s);
    }
    for (int i = 0; i < quads; ++i) {
        MeshQuad q;
        for (MeshPoint &c : q.corners)
            c = consume_point(in);
        q.mode = consume_mode<PolygonMode>(in, 4);
        q.texture = consume_picture();
        mesh.quads.push_back(q);
    }

    // Snapshots compared afterwards with the records' defaulted ==, which includes the bitmap
    // pointers.
    const std::vector<MeshTriangle> triangles_before = mesh.triangles;
    const std::vector<MeshSprite> sprites_before = mesh.sprites;
    const std::vector<MeshQuad> quads_before = mesh.quads;

    render_mesh(target.get(), mesh, near, far);

    target.check_border("render_mesh");
    // Pictures are only sources, but a stray write into their surround is still caught here.
    for (const auto &p : pictures)
        p->check_border("render_mesh (a picture)");
    if (mesh.triangles != triangles_before || mesh.sprites != sprites_before ||
        mesh.quads != quads_before) {
        std::fputs("render_mesh changed the mesh it was given\n", stderr);
        std::abort();
    }
    return 0;
}

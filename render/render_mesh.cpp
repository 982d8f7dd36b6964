#include "render/render.h"

#include "raster/raster.h"
#include "render/draw_order.h"

namespace {

// Each drawer gets a copy: the fillers and outlines move a corner off depth -512 in the
// record they are given, and that must not reach the mesh.
void draw_triangle(BITMAP *target, MeshTriangle triangle) {
    switch (triangle.mode) {
    case PolygonMode::flat:
        fill_triangle_flat(target, triangle);
        break;
    case PolygonMode::gouraud:
        fill_triangle_gouraud(target, triangle);
        break;
    case PolygonMode::textured:
        fill_triangle_textured(target, triangle);
        break;
    case PolygonMode::wire:
        draw_triangle_wire(target, triangle);
        break;
    default:
        break; // any other value is a record that is not drawn
    }
}

void draw_quad(BITMAP *target, MeshQuad quad) {
    switch (quad.mode) {
    case PolygonMode::flat:
        fill_quad_flat(target, quad);
        break;
    case PolygonMode::gouraud:
        fill_quad_gouraud(target, quad);
        break;
    case PolygonMode::textured:
        fill_quad_textured(target, quad);
        break;
    case PolygonMode::wire:
        draw_quad_wire(target, quad);
        break;
    default:
        break;
    }
}

void draw_sprite(BITMAP *target, const MeshSprite &sprite) {
    switch (sprite.mode) {
    case SpriteMode::scaled:
        draw_sprite_projected(target, sprite);
        break;
    case SpriteMode::blended:
        draw_sprite_blended(target, sprite);
        break;
    default:
        break;
    }
}

} // namespace

void render_mesh(BITMAP *target, const Mesh &mesh, std::int32_t near, std::int32_t far) {
    for (const RecordRef &r : draw_order(mesh, near, far)) {
        switch (r.kind) {
        case RecordKind::triangle:
            draw_triangle(target, mesh.triangles[r.index]);
            break;
        case RecordKind::sprite:
            draw_sprite(target, mesh.sprites[r.index]);
            break;
        case RecordKind::quad:
            draw_quad(target, mesh.quads[r.index]);
            break;
        }
    }
}

// Flat, gouraud and textured polygon fillers for triangles and quads.
//
// Each filler projects its corners, walks every edge into a scan table and
// writes one span per covered row. There is no depth buffer: the order of
// the calls decides what is in front.
#include "raster/raster_math.h"

namespace {

constexpr int32_t kFillerSafeDepth = -kFocalLength + 1;

template <size_t N> struct ScreenPolygon {
    std::array<ScreenPoint, N> corners;
    int32_t top;    // first row to fill, clipped to the screen
    int32_t bottom; // last row to fill, clipped to the screen
};

// Moves corners at depth -512 to -511 (in the record) and projects them.
// Returns false when nothing is to be drawn: all corners on one row, or no
// covered row on the screen.
template <size_t N>
bool project_polygon(std::array<MeshPoint, N> &corners, ScreenPolygon<N> &polygon) {
    for (MeshPoint &corner : corners)
        if (corner.z == -kFocalLength) corner.z = kFillerSafeDepth;
    for (size_t i = 0; i < N; ++i)
        polygon.corners[i] = project_point(corners[i].x, corners[i].y, corners[i].z);
    int32_t top = polygon.corners[0].y;
    int32_t bottom = top;
    for (const ScreenPoint &p : polygon.corners) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    if (top == bottom) return false;
    polygon.top = std::max(top, 0);
    polygon.bottom = std::min(bottom, kScreenHeight - 1);
    return polygon.top <= polygon.bottom;
}

// The shared shape of all six fillers. Every row between the top and bottom
// corner is crossed by the closed outline, so every row handed to a span has
// been reached by an edge; only those rows need a reset.
template <size_t N, typename WalkEdge, typename DrawSpan>
void fill_polygon(std::array<MeshPoint, N> &corners, WalkEdge walk_one_edge, DrawSpan draw_row) {
    ScreenPolygon<N> polygon;
    if (!project_polygon(corners, polygon)) return;
    ScanTable table;
    reset_scan_table(table, polygon.top, polygon.bottom);
    for (size_t i = 0; i < N; ++i) {
        const size_t j = (i + 1) % N;
        walk_one_edge(table, polygon.corners[i], polygon.corners[j], i, j);
    }
    for (int32_t row = polygon.top; row <= polygon.bottom; ++row)
        draw_row(table, row);
}

template <size_t N> void fill_flat(BITMAP *target, std::array<MeshPoint, N> &corners) {
    const int32_t colour = corners[0].colour;
    fill_polygon(
        corners,
        [](ScanTable &t, ScreenPoint a, ScreenPoint b, size_t, size_t) {
            walk_edge(t, a.x, a.y, b.x, b.y);
        },
        [&](const ScanTable &t, int32_t row) {
            draw_span_flat(target, t.min_x[row], t.max_x[row], row, colour);
        });
}

template <size_t N> void fill_gouraud(BITMAP *target, std::array<MeshPoint, N> &corners) {
    fill_polygon(
        corners,
        [&](ScanTable &t, ScreenPoint a, ScreenPoint b, size_t i, size_t j) {
            walk_edge_gouraud(t, a.x, a.y, b.x, b.y, corners[i].colour, corners[j].colour);
        },
        [&](const ScanTable &t, int32_t row) {
            draw_span_gouraud(target, t.min_x[row], t.max_x[row], row, t.min_colour[row],
                              t.max_colour[row]);
        });
}

struct Texel {
    int32_t u;
    int32_t v;
};

template <size_t N>
void fill_textured(BITMAP *target, BITMAP *texture, std::array<MeshPoint, N> &corners,
                   const std::array<Texel, N> &texels) {
    fill_polygon(
        corners,
        [&](ScanTable &t, ScreenPoint a, ScreenPoint b, size_t i, size_t j) {
            walk_edge_textured(t, a.x, a.y, b.x, b.y, texels[i].u, texels[i].v, texels[j].u,
                               texels[j].v, texture->w, texture->h);
        },
        [&](const ScanTable &t, int32_t row) {
            draw_span_textured(target, texture, t.min_x[row], t.max_x[row], row, t.min_u[row],
                               t.min_v[row], t.max_u[row], t.max_v[row]);
        });
}

} // namespace

void fill_triangle_flat(BITMAP *target, MeshTriangle &triangle) {
    fill_flat(target, triangle.corners);
}

void fill_triangle_gouraud(BITMAP *target, MeshTriangle &triangle) {
    fill_gouraud(target, triangle.corners);
}

void fill_triangle_textured(BITMAP *target, MeshTriangle &triangle) {
    if (triangle.texture == nullptr) return; // nothing to spread
    const auto &c = triangle.corners;
    fill_textured<3>(target, triangle.texture, triangle.corners,
                     {{{c[0].u, c[0].v}, {c[1].u, c[1].v}, {c[2].u, c[2].v}}});
}

void fill_quad_flat(BITMAP *target, MeshQuad &quad) {
    fill_flat(target, quad.corners);
}

void fill_quad_gouraud(BITMAP *target, MeshQuad &quad) {
    fill_gouraud(target, quad.corners);
}

void fill_quad_textured(BITMAP *target, MeshQuad &quad) {
    if (quad.texture == nullptr) return;
    // The whole texture over the quad. (w, h) is one past the last texel; the
    // walker clamps it, so the far corners show the last column and row.
    const int32_t w = quad.texture->w;
    const int32_t h = quad.texture->h;
    fill_textured<4>(target, quad.texture, quad.corners, {{{0, 0}, {w, 0}, {w, h}, {0, h}}});
}
